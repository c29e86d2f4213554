// The synchronous WinINet calls on libcurl's easy interface. Handles are records of this file, checked against
// the set of open ones before use, so a stale or foreign handle is refused rather than followed.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "internet/curl_options.h"
#include "platform/wininet.h"

namespace {

struct InternetHandle {
    bool isSession = false;
    long status = 0;  // the final reply's
    std::string reply;
    std::size_t readPosition = 0;
    // Set when the handle is closed; a request running on a session sees it on its own thread and ends there.
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
};

std::mutex handleLock;
std::set<InternetHandle*>& OpenHandles()
{
    static std::set<InternetHandle*> handles;
    return handles;
}
platform::InternetTimeouts timeouts;

HINTERNET Adopt(std::unique_ptr<InternetHandle> handle)
{
    std::lock_guard<std::mutex> hold(handleLock);
    OpenHandles().insert(handle.get());
    return handle.release();
}

// The closed flag of an open session, shared with the request that runs on it; none for any other handle.
std::shared_ptr<const std::atomic<bool>> SessionClosedFlag(HINTERNET handle)
{
    std::lock_guard<std::mutex> hold(handleLock);
    const auto found = OpenHandles().find(static_cast<InternetHandle*>(handle));
    if (found == OpenHandles().end() || !(*found)->isSession) return nullptr;
    return (*found)->closed;
}

void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyCloser {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct MultiCloser {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// How often a running request looks whether its session was closed.
constexpr int kClosedCheckMs = 50;

// curl_easy_perform, except that a close of the session on another thread ends the transfer within
// kClosedCheckMs: the way a program abandons a request it no longer waits for.
CURLcode PerformUnlessClosed(CURL* easy, const std::atomic<bool>& closed)
{
    const std::unique_ptr<CURLM, MultiCloser> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    int running = 1;
    while (running && !closed.load() && curl_multi_perform(multi.get(), &running) == CURLM_OK)
        if (running) curl_multi_poll(multi.get(), nullptr, 0, kClosedCheckMs, nullptr);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

// Keeps the reply up to the cap; returning less than offered ends the transfer there.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* reply = static_cast<std::string*>(target);
    const std::size_t offered = size * count;
    const std::size_t room =
        platform::kInternetMaxReplyBytes - std::min<std::size_t>(reply->size(), platform::kInternetMaxReplyBytes);
    reply->append(data, std::min(offered, room));
    return offered <= room ? offered : 0;
}

bool IsHttpUrl(const char* url)
{
    return std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0;
}

// The whole GET; false when no reply came (the reply cut at the cap still counts as one) or the session was closed.
bool Fetch(const char* url, const std::atomic<bool>& closed, std::string* reply, long* status)
{
    EnsureCurl();
    std::unique_ptr<CURL, EasyCloser> easy(curl_easy_init());
    if (!easy) return false;
    platform::InternetTimeouts limits;
    {
        std::lock_guard<std::mutex> hold(handleLock);
        limits = timeouts;
    }
    CURL* e = easy.get();
    platform::inet::SetRequestBasics(e, url, limits.connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, reply);
    const CURLcode result = PerformUnlessClosed(e, closed);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, status);
    return result == CURLE_OK || (result == CURLE_WRITE_ERROR && reply->size() == platform::kInternetMaxReplyBytes);
}

}  // namespace

DWORD InternetAttemptConnect(DWORD) { return 0; }

HINTERNET InternetOpenA(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD)
{
    auto session = std::make_unique<InternetHandle>();
    session->isSession = true;
    return Adopt(std::move(session));
}

HINTERNET InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR, DWORD, DWORD, DWORD_PTR)
{
    const std::shared_ptr<const std::atomic<bool>> closed = SessionClosedFlag(session);
    if (!closed || !url || !IsHttpUrl(url)) return nullptr;
    auto file = std::make_unique<InternetHandle>();
    if (!Fetch(url, *closed, &file->reply, &file->status)) return nullptr;
    return Adopt(std::move(file));
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    std::lock_guard<std::mutex> hold(handleLock);
    const auto found = OpenHandles().find(static_cast<InternetHandle*>(handle));
    const InternetHandle* file = found == OpenHandles().end() ? nullptr : *found;
    if (!file || file->isSession || infoLevel != (HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER) || !buffer ||
        !bufferLength || *bufferLength < sizeof(DWORD))
        return FALSE;
    const auto status = static_cast<DWORD>(file->status);
    std::memcpy(buffer, &status, sizeof status);
    *bufferLength = sizeof status;
    return TRUE;
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    if (read) *read = 0;
    // Held while reading, so that a close on another thread waits for the read to end.
    std::lock_guard<std::mutex> hold(handleLock);
    const auto found = OpenHandles().find(static_cast<InternetHandle*>(handle));
    InternetHandle* file = found == OpenHandles().end() ? nullptr : *found;
    if (!file || file->isSession || !read || (!buffer && toRead)) return FALSE;
    const std::size_t count = std::min<std::size_t>(toRead, file->reply.size() - file->readPosition);
    if (count) std::memcpy(buffer, file->reply.data() + file->readPosition, count);
    file->readPosition += count;
    *read = static_cast<DWORD>(count);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    std::unique_ptr<InternetHandle> closed;
    std::lock_guard<std::mutex> hold(handleLock);
    const auto found = OpenHandles().find(static_cast<InternetHandle*>(handle));
    if (found == OpenHandles().end()) return FALSE;
    closed.reset(*found);
    closed->closed->store(true);
    OpenHandles().erase(found);
    return TRUE;
}

namespace platform {

void SetInternetTimeouts(const InternetTimeouts& limits)
{
    std::lock_guard<std::mutex> hold(handleLock);
    timeouts = limits;
}

InternetTimeouts GetInternetTimeouts()
{
    std::lock_guard<std::mutex> hold(handleLock);
    return timeouts;
}

}  // namespace platform
