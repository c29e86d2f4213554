/*
 * Sends debug text either into a captured string or to stderr, under one mutex. Notices also go to
 * an optional log callback held in an atomic, so it can be set from any thread.
 */
#include "platform/debug_output.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::mutex captureLock;
std::string* capture = nullptr;
std::atomic<platform::NoticeLog> noticeLog{nullptr};
}  // namespace

void OutputDebugStringA(const char* text)
{
    if (!text) return;
    std::lock_guard<std::mutex> hold(captureLock);
    // While a capture string is set, text is appended there and not printed.
    if (capture) {
        capture->append(text);
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}

namespace platform {

void CaptureDebugOutput(std::string* sink)
{
    std::lock_guard<std::mutex> hold(captureLock);
    capture = sink;
}

void SetNoticeLog(NoticeLog log) { noticeLog = log; }

void OutputNotice(const char* text)
{
    OutputDebugStringA(text);
    // The callback is loaded once, so a change made during the call does not split it.
    if (const NoticeLog log = noticeLog.load(); log && text) log(text);
}

}  // namespace platform
