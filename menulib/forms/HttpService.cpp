/*
 * Implements the blocking side of the HTTP service: binding the WinINet table, one-shot GET and
 * form POST into a caller's file, checks on the reply's head and body, form escaping, and the
 * process-wide instance. FetchURL and PostForm each open their own session and request handles,
 * fill the caller's security record, then hand the request to ReadResponse. ReadResponse reads in
 * chunks, checks the head through AcceptsReply after the first read, holds the body to BodyLimit,
 * and on success records the final address in m_finalUrl. Each start clears m_finalUrl first, and
 * m_sizeLimit bounds every body.
 */
#include "forms/HttpService.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "forms/HttpStatusChannel.h"
#include "forms/WebFileRemoval.h"
#include "foundation/HostWindow.h"
#include "foundation/LocalizedString.h"
#include "foundation/ProcessWide.h"
#include "front/LibraryFolders.h"

namespace {

// The base of redirect URLs: the portal's redirect script, which the deployment sets through the translation.
LocalizedString RedirectUrlBase("http://arcade.tollarine.example/cgi-bin/redirect?", "ReDirect Url", 1);

struct ConnectionWord {
    DWORD flag;
    const char* text;
};
// Maps connection-state flag bits to words that GetConnectedState appends in table order.
const ConnectionWord kConnectionWords[] = {
    {INTERNET_CONNECTION_MODEM, "Modem Connection "},
    {INTERNET_CONNECTION_LAN, "LAN Connection "},
    {INTERNET_CONNECTION_PROXY, "Proxy Connection "},
    {INTERNET_CONNECTION_MODEM_BUSY, "Modem Busy "},
};

// Every entry the blocking paths call must be bound, or the service stays unavailable.
bool HasRequiredEntries(const platform::inet::Api& api)
{
    return api.InternetOpenA && api.InternetOpenUrlA && api.InternetReadFile && api.InternetCloseHandle &&
           api.InternetConnectA && api.HttpOpenRequestA && api.HttpSendRequestA && api.InternetCanonicalizeUrlA &&
           api.InternetSetStatusCallback && api.GetLastError;
}

// Bytes EscapeBytes copies unchanged: ASCII letters, digits and underscore.
bool IsKeptByEscape(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '_';
}

// The single slot behind GetHttpService and ReplaceHttpService; a function-local static is
// initialised on first call.
HttpService*& ProcessService()
{
    static HttpService* service = nullptr;
    return service;
}

}  // namespace

const char* const HttpService::kFormContentType = "Content-Type: application/x-www-form-urlencoded";
// One accepted type, which the table sends as the header "Accept: */*".
LPCSTR HttpService::kAcceptTypes[] = {"*/*", nullptr};

// For example, (-1, true) gives 443 and (-1, false) gives 80; any other port, including 0, is
// returned as given.
int HttpPortOrDefault(int port, bool secure)
{
    if (port != -1) return port;
    return secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
}

HttpService::HttpService(const platform::inet::Api* api) : m_api(api)
{
    // With no table, m_available stays false, so every public call that checks it fails early.
    if (!api) return;
    m_available = HasRequiredEntries(*api);
    m_readEx = api->hasReadFileEx;
    m_asynchronous = true;
    m_openUrlFlags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (m_readEx ? INTERNET_FLAG_PRAGMA_NOCACHE : 0);
}

HttpService::~HttpService() { ShutDown(); }

// Cancel comes first so that no request is still running while the table's worker is joined.
void HttpService::ShutDown()
{
    Cancel();
    if (m_api && m_api->JoinStoppedWorker) m_api->JoinStoppedWorker();
}

bool HttpService::IsAvailable() { return m_available; }

bool HttpService::GetConnectedState(bool* connected, CString* description)
{
    if (!m_available || !m_api->InternetGetConnectedState) return false;
    DWORD flags = 0;
    *connected = m_api->InternetGetConnectedState(&flags, 0) != 0;
    if (!description) return true;
    description->Empty();
    // For flags LAN|PROXY, the description becomes "LAN Connection Proxy Connection ".
    for (const ConnectionWord& word : kConnectionWords)
        if (flags & word.flag) description->Append(word.text);
    return true;
}

bool HttpService::NeedsDial()
{
    if (!m_available || !m_api->InternetAutodial) return false;
    bool connected = false;
    // A state that cannot be read counts as needing a dial, the same as a disconnected state.
    return !GetConnectedState(&connected, nullptr) || !connected;
}

bool HttpService::AutoDial()
{
    if (!m_available || !m_api->InternetAutodial) return false;
    ActivateDesktop();
    return m_api->InternetAutodial(0, nullptr) != 0;
}

// Nulling the handle makes a second close of the same variable do nothing.
void HttpService::CloseHandle(HINTERNET& handle)
{
    if (handle) m_api->InternetCloseHandle(handle);
    handle = nullptr;
}

namespace {

// A text the table answers in two calls, ask(buffer, length): the first, without room, fails with
// ERROR_INSUFFICIENT_BUFFER and tells the length; false for a text of more than mostBytes.
template <typename Ask>
bool AskText(const platform::inet::Api& api, Ask ask, DWORD mostBytes, std::string* text)
{
    // The first call has no buffer; only a failure with ERROR_INSUFFICIENT_BUFFER and a length
    // within mostBytes goes on to the second call.
    DWORD length = 0;
    if (ask(nullptr, &length) || api.GetLastError() != ERROR_INSUFFICIENT_BUFFER || length > mostBytes) return false;
    // One byte more than told leaves room for a terminator even if the length excludes it.
    std::string answer(length + 1, '\0');
    DWORD room = length + 1;
    if (!ask(answer.data(), &room)) return false;
    // Trims to the first NUL, dropping the terminator and any unused room.
    answer.resize(std::strlen(answer.c_str()));
    *text = std::move(answer);
    return true;
}

// The longest number text and the longest final address taken from the table.
constexpr DWORD kMostNumberBytes = 64;
constexpr DWORD kMostUrlBytes = 64 * 1024;

}  // namespace

bool HttpService::QueryNumber(HINTERNET request, DWORD level, long long* value)
{
    if (!m_api->HttpQueryInfoA || !request) return false;
    std::string text;
    const auto ask = [&](LPVOID buffer, LPDWORD length) {
        return m_api->HttpQueryInfoA(request, level, buffer, length, nullptr);
    };
    if (!AskText(*m_api, ask, kMostNumberBytes, &text)) return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE from strtoll on an out-of-range number is seen below.
    errno = 0;
    *value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be digits: "200" gives 200, while "" or "20x" fails.
    return end != text.c_str() && *end == 0 && errno == 0;
}

void HttpService::QueryFinalURL(HINTERNET request)
{
    m_finalUrl.Empty();
    if (!m_api->InternetQueryOptionA || !request) return;
    std::string url;
    const auto ask = [&](LPVOID buffer, LPDWORD length) {
        return m_api->InternetQueryOptionA(request, INTERNET_OPTION_URL, buffer, length);
    };
    if (AskText(*m_api, ask, kMostUrlBytes, &url)) m_finalUrl = url.c_str();
}

bool HttpService::AcceptsReply(HINTERNET request, std::int64_t* length)
{
    long long status = 0;
    // A status that cannot be read does not reject the reply; only a known status outside 200–299
    // does.
    if (QueryNumber(request, HTTP_QUERY_STATUS_CODE, &status) && (status < 200 || status > 299)) return false;
    long long announced = -1;
    *length = QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, &announced) && announced > 0 ? announced : -1;
    return *length <= m_sizeLimit;
}

// For example, announced 500 gives 500; announced -1 gives the full size limit.
std::int64_t HttpService::BodyLimit(std::int64_t announced) const
{
    return announced >= 0 ? std::min(announced, m_sizeLimit) : m_sizeLimit;
}

// The body goes to the file in reads of one chunk, up to the size limit, and must be as long as its head said.
bool HttpService::ReadResponse(HINTERNET request, CFile* file)
{
    char buffer[kReadChunk];
    std::int64_t length = -1;
    for (std::int64_t received = 0;;) {
        DWORD read = 0;
        if (!m_api->InternetReadFile(request, buffer, kReadChunk, &read)) return false;
        // The head is checked only after the first read, so that the reply's headers have arrived
        // before the request is queried.
        if (received == 0 && !AcceptsReply(request, &length)) return false;
        if (read == 0) {
            // Announced 1500: reads of 1024 and 476 bring received to 1500, and the empty read
            // then succeeds; stopping at 1024 would fail.
            if (length >= 0 && received != length) return false;
            QueryFinalURL(request);
            return true;
        }
        // A read beyond the chunk, or one that would pass the limit, fails the whole fetch; bytes
        // already written stay in the file.
        if (read > kReadChunk || received + read > BodyLimit(length)) return false;
        if (file->Write(buffer, static_cast<int>(read)) != static_cast<int>(read)) return false;
        received += read;
    }
}

// The fields are reset first, so a query the table cannot answer leaves zero and empty texts, not
// stale ones.
void HttpService::QuerySecurity(HINTERNET request, HttpSecurityInfo* security)
{
    if (!security) return;
    security->keySize = 0;
    security->subject.Empty();
    security->issuer.Empty();
    if (!m_api->InternetQueryOptionA) return;
    DWORD keySize = 0;
    DWORD length = sizeof keySize;
    if (m_api->InternetQueryOptionA(request, INTERNET_OPTION_SECURITY_KEY_BITNESS, &keySize, &length))
        security->keySize = keySize;
    HttpCertificateInfo certificate{};
    length = sizeof certificate;
    if (m_api->InternetQueryOptionA(request, INTERNET_OPTION_SECURITY_CERTIFICATE_STRUCT, &certificate, &length)) {
        security->subject = certificate.subject;
        security->issuer = certificate.issuer;
    }
}

// The final address is cleared before the availability check, so a failed call never leaves the
// previous one behind.
bool HttpService::FetchURL(const char* url, CFile* file, bool direct, HttpSecurityInfo* security)
{
    CString target(url);
    // Unless direct, the address requested is the redirect script with url escaped into it.
    if (!direct) BuildRedirectURL(target, url);
    m_finalUrl.Empty();
    if (!m_available || !file) return false;
    // A new session for each fetch, with the DLL version text as its agent; its handle is closed
    // here on every path.
    HINTERNET session =
        m_api->InternetOpenA(GetDLLVersionText().GetText(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return false;
    HINTERNET request = m_api->InternetOpenUrlA(session, target.GetText(), nullptr, 0, 0, 0);
    bool result = false;
    if (request) {
        QuerySecurity(request, security);
        result = ReadResponse(request, file);
    }
    // Handles are closed child first: the request, then the session.
    CloseHandle(request);
    CloseHandle(session);
    return result;
}

bool HttpService::PostForm(const char* server, int port, bool secure, const char* path, const CString& data,
                           CFile* file, HttpSecurityInfo* security)
{
    port = HttpPortOrDefault(port, secure);
    m_finalUrl.Empty();
    if (!m_available || !file) return false;
    HINTERNET session =
        m_api->InternetOpenA(GetDLLVersionText().GetText(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // Each handle is opened only when its parent was; a null anywhere leaves the request null and
    // the result false.
    HINTERNET connection = session ? m_api->InternetConnectA(session, server, static_cast<INTERNET_PORT>(port), nullptr,
                                                             nullptr, INTERNET_SERVICE_HTTP, 0, 1)
                                   : nullptr;
    HINTERNET request = connection ? m_api->HttpOpenRequestA(connection, "POST", path, nullptr, nullptr, kAcceptTypes,
                                                             secure ? INTERNET_FLAG_SECURE : 0, 0)
                                   : nullptr;
    bool result = false;
    if (request &&
        m_api->HttpSendRequestA(request, kFormContentType, static_cast<DWORD>(std::strlen(kFormContentType)),
                                const_cast<char*>(data.GetText()), static_cast<DWORD>(data.GetByteLength()))) {
        QuerySecurity(request, security);
        result = ReadResponse(request, file);
    }
    CloseHandle(request);
    CloseHandle(connection);
    CloseHandle(session);
    return result;
}

bool HttpService::LastResult() { return m_lastResult; }
bool HttpService::HasReadFileEx() { return m_readEx; }
std::int64_t HttpService::GetContentLength() { return m_contentLength; }
std::int64_t HttpService::GetBytesReceived() { return m_bytesReceived; }

// A null name becomes empty, so the field reads "=value".
void HttpService::AppendFormField(CString& form, const char* name, const char* value)
{
    if (!m_api || !m_api->InternetCanonicalizeUrlA) return;
    if (form.IsNotEmpty()) form.Append('&');
    form.Append(name ? name : "");
    form.Append('=');
    CString escaped;
    EscapeText(escaped, value);
    form.Append(escaped);
}

void HttpService::DecodeURL(CString& out, const char* text)
{
    out.Empty();
    if (!m_api || !m_api->InternetCanonicalizeUrlA || !text) return;
    // A decoded text is never longer than the text itself.
    DWORD room = static_cast<DWORD>(std::strlen(text) * 3 + 1);
    // The buffer keeps three bytes for each input byte plus one, and room reports the decoded
    // length that ReleaseBuffer keeps; a failure leaves out empty.
    char* buffer = out.GetBufferDiscard(static_cast<int>(room));
    const bool decoded = m_api->InternetCanonicalizeUrlA(text, buffer, &room, ICU_DECODE | ICU_NO_ENCODE);
    out.ReleaseBuffer(decoded ? static_cast<int>(room) : 0);
}

// Letters, digits and '_' stay as they are, a space becomes '+', and every other byte becomes %XY
// in upper-case hex, so '/' gives "%2F".
void HttpService::EscapeBytes(CString& out, const void* bytes, int length)
{
    static const char kHex[] = "0123456789ABCDEF";
    out.Empty();
    out.Reserve(length * 3);
    const auto* input = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) {
        const unsigned char byte = input[i];
        if (IsKeptByEscape(byte)) {
            out.Append(static_cast<char>(byte));
        } else if (byte == ' ') {
            out.Append('+');
        } else {
            const char escaped[] = {'%', kHex[byte >> 4], kHex[byte & 15], 0};
            out.Append(escaped);
        }
    }
}

// A null text escapes as empty.
void HttpService::EscapeText(CString& out, const char* text)
{
    EscapeBytes(out, text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
}

// The result is the localized redirect base followed by dest_url= with the escaped address, and
// then handel=.
void HttpService::BuildRedirectURL(CString& out, const char* url)
{
    CString escaped;
    EscapeText(escaped, url);
    CString result;
    result.Format("%sdest_url=%s&handel=%s", RedirectUrlBase.GetText().GetText(), escaped.GetText(), "");
    out = result;
}

// Creation happens under the status channel's lock, so two threads asking at once make only one
// service.
HttpService* GetHttpService()
{
    HttpStatusChannel& channel = GetHttpStatusChannel();
    MutexHold hold(channel.lock);
    HttpService*& service = ProcessService();
    if (!service) {
        service = new HttpService(platform::inet::Load());
        // At the Objects unload stage the service is replaced by null, which deletes it.
        KeepUntilUnload(
            ReleaseStage::Objects, [](void*) { ReplaceHttpService(nullptr); }, nullptr);
    }
    return service;
}

// The old service is deleted before the new one is put in; a null replacement leaves no service
// until GetHttpService makes one again.
void ReplaceHttpService(std::unique_ptr<HttpService> replacement)
{
    HttpService*& service = ProcessService();
    delete service;
    service = replacement.release();
}

// File removals are finished even when no service was ever made.
void ShutDownHttpService()
{
    if (HttpService* service = ProcessService()) service->ShutDown();
    FinishFileRemovals();
}
