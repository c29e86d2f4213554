// The WinINet table over libcurl. Handles are records of this file, checked against the set of open ones before
// use, so a stale or foreign handle is refused rather than followed. Opening a URL and sending a request start
// the transfer at once and succeed; what goes wrong on the way shows at the read, the one call that pends.
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "internet/transfer_engine.h"
#include "platform/internet_requests.h"
#include "platform/wininet_async.h"

namespace platform::inet {

namespace {

// Only failing calls write it, so after a success it still holds the code of this thread's last
// failure, and a failure on one thread never shows through LastError on another.
thread_local DWORD lastError = 0;

// Lets a BOOL entry point record its error and return FALSE in one statement, as in `return
// Fail(ERROR_INVALID_HANDLE)`.
BOOL Fail(DWORD error)
{
    lastError = error;
    return FALSE;
}

// The same for the entry points that return a handle, where failure is a null HINTERNET.
std::nullptr_t FailHandle(DWORD error)
{
    lastError = error;
    return nullptr;
}

// Find compares the kind stored in the record. A session handle passed to ReadFile, or a request
// handle passed to Connect, is therefore refused as invalid rather than cast to the wrong type.
enum class HandleKind {
    Session,
    Connection,
    Request
};

// Every handle keeps the worker running while it is open.
struct Handle {
    explicit Handle(HandleKind k) : kind(k) { TransferEngine::Instance().Retain(); }
    // Virtual because CloseHandle deletes through a Handle pointer, and the derived members
    // (settings, the request's transfer) must be destroyed too. The Release here runs only when
    // that owner goes out of scope.
    virtual ~Handle() { TransferEngine::Instance().Release(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HandleKind kind;
};

// What a session passes on to the handles made under it.
struct SessionSettings {
    std::string agent;
    bool asynchronous = false;
    bool direct = false;
    INTERNET_STATUS_CALLBACK callback = nullptr;
};

struct Session : Handle {
    Session() : Handle(HandleKind::Session) {}
    SessionSettings settings;
};

struct Connection : Handle {
    Connection() : Handle(HandleKind::Connection) {}
    // A copy of the session's settings taken by Connect. A callback set on the session later does
    // not reach this connection or the requests opened on it.
    SessionSettings settings;
    std::string server;
    INTERNET_PORT port = 0;
    bool secure = false;
};

struct Request : Handle {
    Request() : Handle(HandleKind::Request) {}
    bool asynchronous = false;
    TransferRequest request;
    StatusSink sink;
    // Null until Start succeeds. SendRequest uses it to refuse a second send, and ReadFile uses it
    // to refuse a read before any send.
    std::shared_ptr<Transfer> transfer;
};

// Guards the set of open handles and the timeouts.
std::mutex handleLock;
std::set<Handle*>& OpenHandles()
{
    // Allocated and never destroyed, so a close made while static objects are being torn down
    // still finds a live set.
    static auto* handles = new std::set<Handle*>;
    return *handles;
}
// Copied into each transfer when Start builds it, so a change by SetTimeouts applies only to
// transfers started afterwards.
Timeouts timeouts;

// The record is in the open set before its pointer is handed out as the HINTERNET, so any call
// made with the returned value finds it.
HINTERNET Adopt(std::unique_ptr<Handle> handle)
{
    std::lock_guard<std::mutex> hold(handleLock);
    OpenHandles().insert(handle.get());
    return handle.release();
}

template <typename T>
T* Find(HINTERNET handle, HandleKind kind)
{
    std::lock_guard<std::mutex> hold(handleLock);
    // The handle is used only as a key and is not dereferenced unless it is in the set. A stale or
    // foreign value yields null instead of a read through it.
    const auto found = OpenHandles().find(static_cast<Handle*>(handle));
    if (found == OpenHandles().end() || (*found)->kind != kind) return nullptr;
    return static_cast<T*>(*found);
}

Timeouts CurrentTimeouts()
{
    std::lock_guard<std::mutex> hold(handleLock);
    return timeouts;
}

// The status 60 of a new handle, told to the session's callback in asynchronous mode.
HINTERNET Created(std::unique_ptr<Handle> handle, const SessionSettings& settings, DWORD_PTR context)
{
    // Adopted before the creation status is posted, so a callback that uses the handle at once
    // finds it open.
    HINTERNET made = Adopt(std::move(handle));
    if (settings.asynchronous)
        StatusSink{settings.callback, made, context}.PostResult(INTERNET_STATUS_HANDLE_CREATED,
                                                                reinterpret_cast<DWORD_PTR>(made), 0);
    return made;
}

// Extra header lines, separated by CR LF; length -1 means up to the terminator.
void AddHeaderLines(LPCSTR headers, DWORD length, std::vector<std::string>* lines)
{
    // Example: "A: 1\r\n\r\nB: 2" gives the two lines "A: 1" and "B: 2". The empty piece between
    // the CR LF pairs is skipped, and a last line without CR LF is kept.
    if (!headers) return;
    const std::string text = length == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, length);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines->push_back(text.substr(start, end - start));
        // When no CR LF was found, end equals the size, so start jumps past it and the loop ends.
        start = end + 2;
    }
}

// strncasecmp stops at the string's terminator, so a URL shorter than the prefix simply fails to
// match.
bool IsHttpUrl(const char* url) { return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0; }

BOOL Start(Request* request)
{
    // The transfer gets the timeouts as they stand at this moment.
    auto transfer =
        std::make_shared<Transfer>(request->request, request->sink, request->asynchronous, CurrentTimeouts());
    // The request keeps a null transfer, so the handle stays in the state before sending.
    if (!transfer->IsValid()) return Fail(ERROR_INTERNET_CANNOT_CONNECT);
    // Stored before the engine gets the transfer, so a read or close on the handle reaches the
    // transfer once it can run.
    request->transfer = transfer;
    TransferEngine::Instance().Add(transfer);
    return TRUE;
}

// The record leaves the open set under the lock, but it is destroyed only when closed goes out of
// scope at return. That is after Abandon and Remove, so the engine's retain count drops last.
BOOL CloseHandle(HINTERNET handle)
{
    std::unique_ptr<Handle> closed;
    {
        std::lock_guard<std::mutex> hold(handleLock);
        const auto found = OpenHandles().find(static_cast<Handle*>(handle));
        if (found == OpenHandles().end()) return Fail(ERROR_INVALID_HANDLE);
        closed.reset(*found);
        OpenHandles().erase(found);
    }
    // Closing a session or connection does not close the handles made under it; they keep their
    // own copies of the settings.
    if (closed->kind != HandleKind::Request) return TRUE;
    const auto* request = static_cast<Request*>(closed.get());
    if (request->transfer) {
        // Abandoned before removal, so a waiting read is dropped and no further status is posted
        // for a handle that no longer exists.
        request->transfer->Abandon();
        TransferEngine::Instance().Remove(request->transfer);
    }
    return TRUE;
}

// Uses Adopt rather than Created: no callback can be set before the handle exists, so no creation
// status is posted. The proxy arguments are ignored, and only "direct" access is kept.
HINTERNET OpenSession(LPCSTR agent, DWORD accessType, LPCSTR, LPCSTR, DWORD flags)
{
    auto session = std::make_unique<Session>();
    session->settings.agent = agent ? agent : "";
    session->settings.asynchronous = (flags & INTERNET_FLAG_ASYNC) != 0;
    session->settings.direct = accessType == INTERNET_OPEN_TYPE_DIRECT;
    return Adopt(std::move(session));
}

INTERNET_STATUS_CALLBACK SetStatusCallback(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    // A previous value equal to INTERNET_INVALID_STATUS_CALLBACK is how the caller tells failure
    // apart from an earlier null callback.
    auto* session = Find<Session>(handle, HandleKind::Session);
    if (!session) {
        lastError = ERROR_INVALID_HANDLE;
        return INTERNET_INVALID_STATUS_CALLBACK;
    }
    const INTERNET_STATUS_CALLBACK previous = session->settings.callback;
    session->settings.callback = callback;
    return previous;
}

HINTERNET OpenUrl(HINTERNET handle, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD, DWORD_PTR context)
{
    const auto* session = Find<Session>(handle, HandleKind::Session);
    if (!session) return FailHandle(ERROR_INVALID_HANDLE);
    if (!url || !IsHttpUrl(url)) return FailHandle(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    auto request = std::make_unique<Request>();
    request->asynchronous = session->settings.asynchronous;
    request->request.url = url;
    request->request.agent = session->settings.agent;
    request->request.direct = session->settings.direct;
    AddHeaderLines(headers, headersLength, &request->request.headers);
    Request* made = request.get();
    HINTERNET file = Created(std::move(request), session->settings, context);
    // Set after Created because the sink carries the handle value, which exists only once the
    // record is adopted. In synchronous mode the callback is null, so the transfer posts nothing.
    made->sink = {session->settings.asynchronous ? session->settings.callback : nullptr, file, context};
    if (Start(made)) return file;
    // The handle has no transfer yet, so this only frees it. CloseHandle succeeds without writing
    // lastError, so the caller still sees ERROR_INTERNET_CANNOT_CONNECT.
    CloseHandle(file);
    return nullptr;
}

HINTERNET Connect(HINTERNET handle, LPCSTR server, INTERNET_PORT port, LPCSTR, LPCSTR, DWORD service, DWORD flags,
                  DWORD_PTR context)
{
    const auto* session = Find<Session>(handle, HandleKind::Session);
    if (!session) return FailHandle(ERROR_INVALID_HANDLE);
    // Only the HTTP service is accepted, and a null or empty server name is refused.
    if (!server || !*server || service != INTERNET_SERVICE_HTTP) return FailHandle(ERROR_INVALID_PARAMETER);
    auto connection = std::make_unique<Connection>();
    connection->settings = session->settings;
    connection->server = server;
    connection->port = port;
    connection->secure = (flags & INTERNET_FLAG_SECURE) != 0;
    return Created(std::move(connection), session->settings, context);
}

std::string AcceptHeader(LPCSTR* types)
{
    std::string header;
    for (; types && *types; ++types) header += (header.empty() ? "Accept: " : ", ") + std::string(*types);
    return header;
}

HINTERNET OpenRequest(HINTERNET handle, LPCSTR verb, LPCSTR path, LPCSTR, LPCSTR referrer, LPCSTR* acceptTypes,
                      DWORD flags, DWORD_PTR context)
{
    const auto* connection = Find<Connection>(handle, HandleKind::Connection);
    if (!connection) return FailHandle(ERROR_INVALID_HANDLE);
    const std::string method = verb && *verb ? verb : "GET";
    // A blank or line break would split the method token in the request line, so such a verb is
    // refused.
    if (method.find_first_of(" \r\n") != std::string::npos) return FailHandle(ERROR_INVALID_PARAMETER);
    const bool secure = connection->secure || (flags & INTERNET_FLAG_SECURE) != 0;
    const std::string given = path && *path ? path : "/";
    const std::string object = given[0] == '/' ? given : std::string("/").append(given);
    auto request = std::make_unique<Request>();
    request->asynchronous = connection->settings.asynchronous;
    request->request.url = std::string(secure ? "https://" : "http://") + connection->server + ":" +
                           std::to_string(connection->port) + object;
    request->request.method = method;
    request->request.agent = connection->settings.agent;
    request->request.direct = connection->settings.direct;
    if (const std::string accept = AcceptHeader(acceptTypes); !accept.empty())
        request->request.headers.push_back(accept);
    if (referrer && *referrer) request->request.headers.push_back(std::string("Referer: ") + referrer);
    Request* made = request.get();
    HINTERNET file = Created(std::move(request), connection->settings, context);
    made->sink = {connection->settings.asynchronous ? connection->settings.callback : nullptr, file, context};
    // No transfer starts here; SendRequest starts it after adding its headers and body.
    return file;
}

BOOL SendRequest(HINTERNET handle, LPCSTR headers, DWORD headersLength, LPVOID data, DWORD dataLength)
{
    auto* request = Find<Request>(handle, HandleKind::Request);
    if (!request) return Fail(ERROR_INVALID_HANDLE);
    // A handle that has already been sent has a transfer, so a second send is refused. A null data
    // pointer is allowed only with a length of zero.
    if (request->transfer || (!data && dataLength)) return Fail(ERROR_INVALID_PARAMETER);
    AddHeaderLines(headers, headersLength, &request->request.headers);
    // The body is copied, so the caller's buffer may be reused as soon as the call returns.
    if (data) request->request.body.assign(static_cast<const char*>(data), dataLength);
    return Start(request);
}

BOOL ReadFile(HINTERNET handle, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    auto* request = Find<Request>(handle, HandleKind::Request);
    if (!request || !request->transfer) return Fail(ERROR_INVALID_HANDLE);
    if (!read || (!buffer && toRead)) return Fail(ERROR_INVALID_PARAMETER);
    *read = 0;
    DWORD error = 0;
    bool resume = false;
    const BOOL done = request->transfer->Read(buffer, toRead, read, &error, &resume);
    // The worker is woken after Read has returned, outside the transfer's lock, and only when the
    // read ended a pause.
    if (resume) TransferEngine::Instance().Wake();
    return done ? TRUE : Fail(error);
}

// A text into the caller's buffer, with WinINet's two-call protocol: a buffer that is too small is told the length
// the text needs.
BOOL AnswerText(const std::string& text, LPVOID buffer, LPDWORD length)
{
    // The required length reported does not count the terminator, while the check does. A success
    // writes the text with its NUL and reports the length without it.
    if (!buffer || *length < text.size() + 1) {
        *length = static_cast<DWORD>(text.size());
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<DWORD>(text.size());
    return TRUE;
}

BOOL QueryInfo(HINTERNET handle, DWORD level, LPVOID buffer, LPDWORD length, LPDWORD)
{
    auto* request = Find<Request>(handle, HandleKind::Request);
    if (!request) return Fail(ERROR_INVALID_HANDLE);
    if (!length) return Fail(ERROR_INVALID_PARAMETER);
    long status = 0;
    long long contentLength = 0;
    // The level is compared exactly, so a modifier such as HTTP_QUERY_FLAG_NUMBER makes the query
    // "not found". Before the reply's head arrives, both queries fail the same way.
    if (level == HTTP_QUERY_STATUS_CODE && request->transfer && request->transfer->StatusCode(&status))
        return AnswerText(std::to_string(status), buffer, length);
    if (level == HTTP_QUERY_CONTENT_LENGTH && request->transfer && request->transfer->ContentLength(&contentLength))
        return AnswerText(std::to_string(contentLength), buffer, length);
    return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
}

BOOL QueryOption(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD length)
{
    auto* request = Find<Request>(handle, HandleKind::Request);
    if (!request) return Fail(ERROR_INVALID_HANDLE);
    if (!length) return Fail(ERROR_INVALID_PARAMETER);
    if (option != INTERNET_OPTION_URL) return Fail(ERROR_INTERNET_INVALID_OPTION);
    std::string url;
    // Before the final reply's head has arrived there is no address yet, and the handle's state is
    // reported as wrong.
    if (!request->transfer || !request->transfer->FinalUrl(&url)) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return AnswerText(url, buffer, length);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // A NUL also gives -1, which is what stops Canonicalize from looking past the end.
    return -1;
}

// Decoding only: each "%XX" becomes its byte; a "%" without two hexadecimal digits stays as it is.
BOOL Canonicalize(LPCSTR url, LPSTR buffer, LPDWORD length, DWORD flags)
{
    if (!url || !length || !(flags & ICU_DECODE)) return Fail(ERROR_INVALID_PARAMETER);
    std::string decoded;
    for (std::size_t i = 0; url[i]; ++i) {
        // When url[i+1] is the terminator, high is -1 and url[i+2] is never read. Example:
        // "a%41%4" decodes to "aA%4".
        const int high = url[i] == '%' ? HexValue(url[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(url[i + 2]) : -1;
        if (low < 0) {
            decoded += url[i];
            continue;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!buffer || *length < decoded.size() + 1) {
        *length = static_cast<DWORD>(decoded.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, decoded.c_str(), decoded.size() + 1);
    *length = static_cast<DWORD>(decoded.size());
    return TRUE;
}

// A network interface other than loopback that is up and running, with an address, is a LAN connection.
BOOL ConnectedState(LPDWORD flags, DWORD)
{
    ifaddrs* interfaces = nullptr;
    bool connected = false;
    // When getifaddrs fails, the answer is "not connected".
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* entry = interfaces; entry && !connected; entry = entry->ifa_next)
            connected = entry->ifa_addr && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
                        !(entry->ifa_flags & IFF_LOOPBACK);
        freeifaddrs(interfaces);
    }
    // The flags pointer is optional.
    if (flags) *flags = connected ? INTERNET_CONNECTION_LAN : 0;
    return connected ? TRUE : FALSE;
}

DWORD LastError() { return lastError; }

void JoinStoppedWorker() { TransferEngine::Instance().JoinStopped(); }

// Autodial has no entry, and hasReadFileEx is false, so callers must use InternetReadFile.
const Api kCurlApi = {
    .InternetOpenA = OpenSession,
    .InternetOpenUrlA = OpenUrl,
    .InternetReadFile = ReadFile,
    .InternetCloseHandle = CloseHandle,
    .InternetGetConnectedState = ConnectedState,
    .InternetAutodial = nullptr,
    .InternetConnectA = Connect,
    .HttpOpenRequestA = OpenRequest,
    .HttpSendRequestA = SendRequest,
    .HttpQueryInfoA = QueryInfo,
    .InternetCanonicalizeUrlA = Canonicalize,
    .InternetQueryOptionA = QueryOption,
    .InternetSetStatusCallback = SetStatusCallback,
    .hasReadFileEx = false,
    .GetLastError = LastError,
    .JoinStoppedWorker = JoinStoppedWorker,
};

}  // namespace

// The table is a static object, valid for the life of the program.
const Api* Load() { return &kCurlApi; }

void SetTimeouts(const Timeouts& limits)
{
    std::lock_guard<std::mutex> hold(handleLock);
    timeouts = limits;
}

}  // namespace platform::inet

namespace platform {

// True while any request handle is open, whatever its transfer's state. Sessions and connections
// do not count.
bool InternetRequestsOpen()
{
    std::lock_guard<std::mutex> hold(inet::handleLock);
    const std::set<inet::Handle*>& open = inet::OpenHandles();
    return std::any_of(open.begin(), open.end(),
                       [](const inet::Handle* h) { return h->kind == inet::HandleKind::Request; });
}

}  // namespace platform
