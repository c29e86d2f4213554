// The step-by-step request of the HTTP service: the status callback on the table's thread, and on the menu's
// thread the starts, the polls and the state machine that issues one WinINet call after another until one
// pends.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "forms/HttpService.h"
#include "forms/HttpStatusChannel.h"
#include "foundation/LocalizedString.h"
#include "front/LibraryFolders.h"
#include "platform/trusted_address.h"

namespace {

// Each format is filled by CString::Format: %s takes text that WinINet reports and %u takes a byte
// count.
LocalizedString ResolvingNameText("Resolving name %s", nullptr, 0);
LocalizedString ResolvedNameText("Resolved name %s", nullptr, 0);
LocalizedString ConnectingText("Connecting to Server %s", nullptr, 0);
LocalizedString ConnectedText("Connected to Server %s", nullptr, 0);
LocalizedString SendingText("Sending Request", nullptr, 0);
LocalizedString SentText("Request Sent", nullptr, 0);
LocalizedString ReceivingText("Receiving Response", nullptr, 0);
LocalizedString ReceivedText("Response Received ( %u Bytes )", nullptr, 0);
LocalizedString ClosingConnectionText("Closing Connection to Server", nullptr, 0);
LocalizedString ConnectionClosedText("Connection Closed", nullptr, 0);
LocalizedString CreatingHandleText("Creating Handle %s", nullptr, 0);
LocalizedString HandleClosingText("Handle Closing", nullptr, 0);
LocalizedString RedirectedText("Redirected to %s", nullptr, 0);

// The text format of each status that sets one, with what it is told: the record's text, its number, or nothing.
enum class Shown {
    Text,
    Number,
    Nothing
};
struct StatusText {
    DWORD code;
    const LocalizedString* format;
    Shown shown;
};
// The first entry with the status's code gives the text. A status that is in neither this table
// nor the handle-created case leaves the text as it was. Request-complete reuses the "Request
// Sent" text.
const StatusText kStatusTexts[] = {
    {INTERNET_STATUS_RESOLVING_NAME, &ResolvingNameText, Shown::Text},
    {INTERNET_STATUS_NAME_RESOLVED, &ResolvedNameText, Shown::Text},
    {INTERNET_STATUS_CONNECTING_TO_SERVER, &ConnectingText, Shown::Text},
    {INTERNET_STATUS_CONNECTED_TO_SERVER, &ConnectedText, Shown::Text},
    {INTERNET_STATUS_REDIRECT, &RedirectedText, Shown::Text},
    {INTERNET_STATUS_SENDING_REQUEST, &SendingText, Shown::Nothing},
    {INTERNET_STATUS_REQUEST_SENT, &SentText, Shown::Nothing},
    {INTERNET_STATUS_RECEIVING_RESPONSE, &ReceivingText, Shown::Nothing},
    {INTERNET_STATUS_RESPONSE_RECEIVED, &ReceivedText, Shown::Number},
    {INTERNET_STATUS_CLOSING_CONNECTION, &ClosingConnectionText, Shown::Nothing},
    {INTERNET_STATUS_CONNECTION_CLOSED, &ConnectionClosedText, Shown::Nothing},
    {INTERNET_STATUS_HANDLE_CLOSING, &HandleClosingText, Shown::Nothing},
    {INTERNET_STATUS_REQUEST_COMPLETE, &SentText, Shown::Nothing},
};

void SetStatusText(const HttpStatusRecord& record, CString& text)
{
    // A created handle is shown by its value: the record's number, printed with %p inside
    // parentheses, goes into the Creating Handle format.
    if (record.code == INTERNET_STATUS_HANDLE_CREATED) {
        CString handle;
        handle.Format("(%p)", reinterpret_cast<void*>(record.Number()));
        text.Format(CreatingHandleText.GetText().GetText(), handle.GetText());
        return;
    }
    for (const StatusText& entry : kStatusTexts) {
        if (entry.code != record.code) continue;
        const char* format = entry.format->GetText().GetText();
        if (entry.shown == Shown::Text)
            text.Format(format, record.information);
        else if (entry.shown == Shown::Number)
            text.Format(format, static_cast<unsigned>(record.Number()));
        else
            text = format;
        return;
    }
}

// A content length of 0 is treated as unknown.
std::int64_t UsableContentLength(long long length) { return length > 0 ? length : -1; }

}  // namespace

// A context of 0, and any status that MakeStatusRecord refuses, are dropped before the lock is
// taken. Under the lock, a record whose context is no longer channel.runningTag is dropped, so
// statuses from an ended or replaced request never reach the queue.
void HttpService::OnInternetStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                                   DWORD informationLength)
{
    HttpStatusRecord record;
    if (context == 0 || !MakeStatusRecord(status, information, informationLength, &record)) return;
    HttpStatusChannel& channel = GetHttpStatusChannel();
    MutexHold hold(channel.lock);
    if (context != channel.runningTag) return;
    // strnlen stops at the first NUL or at the smaller of informationLength and kRedirectRoom. For
    // example, 40 bytes of information with a NUL at byte 20 copies 20 bytes and then terminates
    // them.
    if (status == INTERNET_STATUS_REDIRECT && information) {
        // The target keeps up to the buffer's room, more than the record's text does.
        const std::size_t size = strnlen(static_cast<const char*>(information),
                                         std::min<DWORD>(informationLength, HttpStatusChannel::kRedirectRoom));
        std::memcpy(channel.redirect, information, size);
        channel.redirect[size] = 0;
        // Every redirect is counted, and each new target overwrites the last one; EndRequest reads
        // both the count and the last target.
        ++channel.redirectCount;
    }
    channel.queue.push_back(record);
}

// When the header cannot be read, the length stays as it was. A length of 0 or below becomes -1,
// meaning unknown.
void HttpService::QueryContentLength()
{
    long long length = -1;
    if (QueryNumber(m_request, HTTP_QUERY_CONTENT_LENGTH, &length)) m_contentLength = UsableContentLength(length);
}

// The worker holds the lock only to append a record; a poll that finds it held leaves the records for the next
// poll rather than sleep until the worker lets go (a sleeping thread takes tens of microseconds to wake).
void HttpService::DrainStatusQueue()
{
    HttpStatusChannel& channel = GetHttpStatusChannel();
    if (!channel.lock.TryLock()) return;
    // Swapping takes the whole queue under the lock and leaves it empty for the callback; the
    // records are then handled without the lock. drained is empty on entry because every drain
    // clears it at the end.
    channel.drained.swap(channel.queue);
    channel.lock.Unlock();
    for (const HttpStatusRecord& record : channel.drained) {
        SetStatusText(record, m_statusText);
        // The slot is the one PendingOrFailed left for a pending call that makes a handle. Only
        // the first handle-created record after that call fills it, and the slot is then cleared.
        if (record.code == INTERNET_STATUS_HANDLE_CREATED && m_handleSlot) {
            *m_handleSlot = reinterpret_cast<HINTERNET>(record.Number());
            m_handleSlot = nullptr;
        }
        if (record.code == INTERNET_STATUS_REQUEST_COMPLETE) {
            QueryContentLength();
            // A completion without information counts as success. m_ready lets the next step go on
            // with the state that pended.
            m_completionResult = record.hasInformation ? record.Number() : TRUE;
            m_ready = true;
        }
    }
    channel.drained.clear();
}

// The redirect count is reset under the lock because the callback writes it. A session whose
// status callback cannot be set is closed again.
bool HttpService::OpenSession()
{
    {
        HttpStatusChannel& channel = GetHttpStatusChannel();
        MutexHold hold(channel.lock);
        channel.redirectCount = 0;
    }
    m_session = m_api->InternetOpenA(GetDLLVersionText().GetText(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                     INTERNET_FLAG_ASYNC);
    if (!m_session) return false;
    if (m_api->InternetSetStatusCallback(m_session, OnInternetStatus) == INTERNET_INVALID_STATUS_CALLBACK) {
        CloseHandle(m_session);
        return false;
    }
    m_connection = nullptr;
    m_request = nullptr;
    m_handleSlot = nullptr;
    m_statusText.Empty();
    // Ready from the start, so the first state runs in the same step that opened the session.
    m_ready = true;
    return true;
}

// Called from each poll. The first step of a request opens its session, and with no service
// available or a failed open the request ends as failed at once. While a pending call has not
// completed, a step without cancel does nothing more.
void HttpService::StepHttpRequest(bool cancel)
{
    DrainStatusQueue();
    if (!m_begun && !m_readRecord) {
        if (!m_available || !OpenSession()) {
            m_lastResult = false;
            EndRequest(true);
            return;
        }
    }
    if (!m_ready && !cancel) return;
    if (!m_readRecord) {
        // The read record is made on the first step and lives until EndRequest, because a pending
        // read fills its buffer later.
        m_readRecord = std::make_unique<ReadRecord>();
        m_lastResult = true;
    }
    if (cancel) {
        m_lastResult = false;
        EndRequest(true);
        return;
    }
    RunStates();
}

void HttpService::RunStates()
{
    // completed is true only for the first state run after a pend that the drain reported as
    // completed; every later state in the loop issues a fresh call.
    bool completed = m_callPending;
    m_callPending = false;
    const std::int64_t startBytes = m_bytesReceived;
    for (;;) {
        const std::int32_t state = m_state;
        const Outcome outcome = RunState(completed);
        completed = false;
        if (outcome == Outcome::Pending) {
            m_callPending = true;
            m_ready = false;
            return;
        }
        if (outcome == Outcome::Failed) m_lastResult = false;
        // A failure ends the request, and so does the read state leaving StateRead after a
        // zero-byte chunk.
        if (outcome == Outcome::Failed || (state == StateRead && m_state != StateRead)) {
            EndRequest(false);
            return;
        }
        // A poll that has taken in kMaxBytesPerPoll bytes returns with m_ready still true, so the
        // next poll continues reading without waiting.
        if (m_bytesReceived - startBytes >= kMaxBytesPerPoll) return;
    }
}

HttpService::Outcome HttpService::RunState(bool completed)
{
    switch (m_state) {
    case StateOpenUrl: return OpenUrlState(completed);
    case StateConnect: return ConnectState(completed);
    case StateOpenRequest: return OpenRequestState(completed);
    case StateSendRequest: return SendRequestState(completed);
    case StateKeySize: return KeySizeState(completed);
    case StateCertificate: return CertificateState(completed);
    // StateRead, like any other state, reaches the read here.
    default: return ReadState(completed);
    }
}

// Only ERROR_IO_PENDING counts as pending. handleSlot is null for calls that make no handle;
// otherwise the drain stores the created handle there.
HttpService::Outcome HttpService::PendingOrFailed(HINTERNET* handleSlot)
{
    if (m_api->GetLastError() != ERROR_IO_PENDING) return Outcome::Failed;
    m_handleSlot = handleSlot;
    return Outcome::Pending;
}

// The queries need the query entry point and a place for their answers. With secureOnly set, they
// also need a secure post.
bool HttpService::HasSecurityQueries(bool secureOnly) const
{
    return m_api->InternetQueryOptionA && m_security && (!secureOnly || m_secure);
}

// A call that makes a handle: issued, or, when it went pending, its completion with the handle status 60 gave.
template <typename Issue>
HttpService::Outcome HttpService::HandleCall(bool completed, HINTERNET& handle, Issue issue)
{
    // After a pend, success needs both a true completion result and a handle already stored by the
    // drain.
    if (completed) return m_completionResult && handle ? Outcome::Done : Outcome::Failed;
    handle = issue();
    return handle ? Outcome::Done : PendingOrFailed(&handle);
}

HttpService::Outcome HttpService::OpenUrlState(bool completed)
{
    // m_begun is set when the call is issued, so later steps do not open the session again.
    if (!completed) m_begun = true;
    const Outcome outcome = HandleCall(completed, m_request, [this] {
        return m_api->InternetOpenUrlA(m_session, m_url.GetText(), nullptr, 0, m_openUrlFlags, m_tag);
    });
    if (outcome != Outcome::Done) return outcome;
    m_state = HasSecurityQueries(false) ? StateKeySize : StateRead;
    // The request counts as succeeded only once a read has written bytes to the file; a body with
    // no bytes therefore ends it as failed.
    if (m_state == StateRead) m_lastResult = false;
    return Outcome::Done;
}

// A post starts here: the connection, then the request, then the send, each of which may pend on
// its own.
HttpService::Outcome HttpService::ConnectState(bool completed)
{
    if (!completed) m_begun = true;
    const Outcome outcome = HandleCall(completed, m_connection, [this] {
        return m_api->InternetConnectA(m_session, m_server.GetText(), m_port, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                       m_secure ? INTERNET_FLAG_SECURE : 0, m_tag);
    });
    if (outcome == Outcome::Done) m_state = StateOpenRequest;
    return outcome;
}

HttpService::Outcome HttpService::OpenRequestState(bool completed)
{
    const Outcome outcome = HandleCall(completed, m_request, [this] {
        return m_api->HttpOpenRequestA(m_connection, "POST", m_path.GetText(), nullptr, nullptr, kAcceptTypes,
                                       m_secure ? INTERNET_FLAG_SECURE : 0, m_tag);
    });
    if (outcome == Outcome::Done) m_state = StateSendRequest;
    return outcome;
}

HttpService::Outcome HttpService::SendRequestState(bool completed)
{
    if (!completed) {
        if (!m_api->HttpSendRequestA(m_request, kFormContentType, static_cast<DWORD>(std::strlen(kFormContentType)),
                                     const_cast<char*>(m_formData.GetText()),
                                     static_cast<DWORD>(m_formData.GetByteLength())))
            return PendingOrFailed(nullptr);
    } else if (!m_completionResult) {
        return Outcome::Failed;
    }
    m_state = HasSecurityQueries(true) ? StateKeySize : StateRead;
    if (m_state == StateRead) m_lastResult = false;
    return Outcome::Done;
}

// The security queries go on after a failure: the request does not need them.
HttpService::Outcome HttpService::KeySizeState(bool completed)
{
    DWORD length = sizeof m_keySize;
    const bool answered = completed ? m_completionResult != 0
                                    : m_api->InternetQueryOptionA(m_request, INTERNET_OPTION_SECURITY_KEY_BITNESS,
                                                                  &m_keySize, &length) != 0;
    // Only a pending query waits. Any other failure leaves the security record untouched and moves
    // on; after a pend, the completion result tells whether m_keySize was filled.
    if (!completed && !answered && m_api->GetLastError() == ERROR_IO_PENDING) return PendingOrFailed(nullptr);
    if (answered) m_security->keySize = m_keySize;
    m_state = StateCertificate;
    return Outcome::Done;
}

HttpService::Outcome HttpService::CertificateState(bool completed)
{
    // As with the key size, a refused certificate query still moves on to the read.
    DWORD length = sizeof m_certificate;
    const bool answered = completed
                              ? m_completionResult != 0
                              : m_api->InternetQueryOptionA(m_request, INTERNET_OPTION_SECURITY_CERTIFICATE_STRUCT,
                                                            &m_certificate, &length) != 0;
    if (!completed && !answered && m_api->GetLastError() == ERROR_IO_PENDING) return PendingOrFailed(nullptr);
    if (answered) {
        m_security->subject = m_certificate.subject;
        m_security->issuer = m_certificate.issuer;
    }
    m_state = StateRead;
    m_lastResult = false;
    return Outcome::Done;
}

// One chunk: n > 0 bytes go to the file and the state stays; 0 bytes end the request. The reply's head is looked at
// with its first chunk (or its end), and the body must stay within the size limit and end at its announced length.
HttpService::Outcome HttpService::ReadState(bool completed)
{
    if (!completed) {
        // The count is cleared before the call because a pending read fills it in later, when it
        // completes.
        m_readRecord->bufferLength = 0;
        if (!m_api->InternetReadFile(m_request, m_readRecord->buffer, kReadChunk, &m_readRecord->bufferLength))
            return PendingOrFailed(nullptr);
    } else if (!m_completionResult) {
        return Outcome::Failed;
    }
    const DWORD count = m_readRecord->bufferLength;
    // The reply's head is checked only while no bytes have been taken, that is, with the first
    // chunk or with the end of an empty body. AcceptsReply may set m_contentLength.
    if (count > kReadChunk || (m_bytesReceived == 0 && !AcceptsReply(m_request, &m_contentLength)))
        return Outcome::Failed;
    if (count == 0) {
        m_state = StateOpenUrl;
        // For example, a content length of 1000 with 900 bytes read before the zero-byte chunk
        // fails. An unknown length (-1) skips this check.
        if (m_contentLength >= 0 && m_bytesReceived != m_contentLength) return Outcome::Failed;
        QueryFinalURL(m_request);
        return Outcome::Done;
    }
    if (m_bytesReceived + count > BodyLimit(m_contentLength)) return Outcome::Failed;
    if (m_file->Write(m_readRecord->buffer, static_cast<int>(count)) != static_cast<int>(count)) {
        // An errno of 0 becomes EIO, so a failed write always leaves a non-zero error.
        m_fileWriteError = errno != 0 ? errno : EIO;
        return Outcome::Failed;
    }
    m_bytesReceived += count;
    m_lastResult = true;
    return Outcome::Done;
}

void HttpService::EndRequest(bool cancelled)
{
    // The handles close first: until then the table may still complete a read into the read record.
    CloseHandle(m_request);
    CloseHandle(m_connection);
    CloseHandle(m_session);
    m_readRecord.reset();
    m_begun = false;
    m_callPending = false;
    m_handleSlot = nullptr;
    HttpStatusChannel& channel = GetHttpStatusChannel();
    CString target;
    int redirects = 0;
    {
        MutexHold hold(channel.lock);
        // A running tag of 0 matches no live request: callbacks from the closing handles are
        // dropped, and the queue is emptied.
        channel.runningTag = 0;
        channel.queue.clear();
        redirects = channel.redirectCount;
        target = channel.redirect;
    }
    // A request is not retried at a target the table would not have followed it to (a request begun over https at
    // plain http, one begun at a trusted address anywhere else), so that the retry fetches nothing the redirect
    // policy keeps out.
    const bool refusedTarget = !platform::inet::MayRedirect(m_url.GetText(), target.GetText());
    // The end is recorded at once after a success, a cancel, a retry (so at most one retry
    // happens), no redirect, no file, or a refused target.
    if (m_lastResult || cancelled || m_isRetry || redirects == 0 || !m_file || refusedTarget) {
        RememberEnd(m_requestId, m_lastResult);
        return;
    }
    // A redirected request that failed is fetched once more, straight from where it was sent, from the start.
    if (m_bytesReceived > 0) {
        // The file is emptied so that the retry writes its body from the start.
        m_file->Seek(0);
        m_file->SetSize(0);
    }
    m_isRetry = true;
    // m_requestId is left as it is, so the retry ends under the same id its caller holds.
    BeginGet(target, m_file, m_security);
}

void HttpService::BeginRequest()
{
    m_begun = false;
    m_callPending = false;
    m_bytesReceived = 0;
    m_contentLength = -1;
    m_fileWriteError = 0;
    m_finalUrl.Empty();
    HttpStatusChannel& channel = GetHttpStatusChannel();
    {
        MutexHold hold(channel.lock);
        channel.queue.clear();
        // Each request gets a new tag under the lock, so statuses still arriving from the previous
        // request no longer match and are dropped.
        channel.runningTag = ++channel.lastTag;
        m_tag = channel.runningTag;
    }
    // The first step runs at once, opening the session and issuing the first call.
    StepHttpRequest(false);
}

void HttpService::BeginGet(const CString& url, CFile* file, HttpSecurityInfo* security)
{
    m_url = url;
    m_file = file;
    m_security = security;
    m_state = StateOpenUrl;
    // The post-only fields are cleared, and a get starts at StateOpenUrl.
    m_server.Empty();
    m_path.Empty();
    m_port = 0;
    m_secure = false;
    m_formData.Empty();
    BeginRequest();
}

void HttpService::BeginPost(const char* server, int port, bool secure, const char* path, const CString& data,
                            CFile* file, HttpSecurityInfo* security)
{
    m_server = server;
    m_path = path;
    m_formData = data;
    // HttpPortOrDefault picks the port from the given port and the secure flag.
    m_port = static_cast<std::uint16_t>(HttpPortOrDefault(port, secure));
    m_secure = secure;
    m_security = security;
    m_file = file;
    m_state = StateConnect;
    m_url.Empty();
    BeginRequest();
}

bool HttpService::StartGet(const char* url, CFile* file, bool direct, HttpSecurityInfo* security)
{
    CString target(url);
    if (!direct) BuildRedirectURL(target, url);
    // In synchronous mode, the fetch runs here and its end is recorded at once. The answer is true
    // even when the fetch fails; the outcome is read through HasEnded.
    if (!m_asynchronous) {
        ++m_requestId;
        m_lastResult = FetchURL(target.GetText(), file, true, security);
        RememberEnd(m_requestId, m_lastResult);
        return true;
    }
    // An asynchronous start is refused without a file, or while a request is still running.
    if (!file || !Poll()) return false;
    ++m_requestId;
    m_isRetry = false;
    BeginGet(target, file, security);
    return true;
}

bool HttpService::StartPost(const char* server, int port, bool secure, const char* path, const CString& data,
                            CFile* file, HttpSecurityInfo* security)
{
    if (!m_asynchronous) {
        ++m_requestId;
        m_lastResult = PostForm(server, port, secure, path, data, file, security);
        RememberEnd(m_requestId, m_lastResult);
        return true;
    }
    if (!file || !Poll()) return false;
    ++m_requestId;
    m_isRetry = false;
    BeginPost(server, port, secure, path, data, file, security);
    return true;
}

// Steps the running request once, and answers whether no request is running afterwards.
bool HttpService::Poll()
{
    if (m_readRecord) StepHttpRequest(false);
    return !m_readRecord;
}

void HttpService::StatusText(CString& text) { text = Poll() ? CString("Transfer Complete") : m_statusText; }

void HttpService::Cancel()
{
    // Only a request still running after this poll is stepped with cancel.
    if (!Poll()) StepHttpRequest(true);
}

HttpRequestId HttpService::LastRequest() { return m_requestId; }

bool HttpService::HasEnded(HttpRequestId request, bool* succeeded)
{
    *succeeded = false;
    // The current id is still running while its read record exists. Any other id counts as ended,
    // and as failed unless a remembered end for it says otherwise; the last matching entry wins.
    if (request == m_requestId && m_readRecord) return false;
    for (const EndedRequest& ended : m_endedRequests)
        if (ended.request == request) *succeeded = ended.succeeded;
    return true;
}

int HttpService::GetFileWriteError(HttpRequestId request)
{
    for (const EndedRequest& ended : m_endedRequests)
        if (ended.request == request) return ended.fileWriteError;
    return 0;
}

bool HttpService::GetFinalURL(HttpRequestId request, CString* url)
{
    for (const EndedRequest& ended : m_endedRequests) {
        // A final URL is stored only for requests that succeeded.
        if (ended.request != request || ended.finalUrl.IsEmpty()) continue;
        *url = ended.finalUrl;
        return true;
    }
    return false;
}

void HttpService::CancelRequest(HttpRequestId request)
{
    if (request == m_requestId) Cancel();
}

void HttpService::RememberEnd(HttpRequestId request, bool succeeded)
{
    // At most kRememberedEnds ends are kept; the oldest goes first, and its id then reads as ended
    // and failed.
    if (m_endedRequests.size() == kRememberedEnds) m_endedRequests.pop_front();
    m_endedRequests.push_back({request, succeeded, succeeded ? m_finalUrl : CString(), m_fileWriteError});
}
