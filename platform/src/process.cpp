/*
 * Ends the process through two callbacks held in atomics, so any thread may set or read them
 * without a lock.
 */
#include "platform/process.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<platform::EndProcessHook> endHook{nullptr};
std::atomic<platform::EndReasonWriter> reasonWriter{nullptr};
}  // namespace

namespace platform {

void SetEndProcessHook(EndProcessHook hook) { endHook = hook; }

void SetEndReasonWriter(EndReasonWriter writer) { reasonWriter = writer; }

void EndProcess(int exitCode, const char* reason)
{
    if (EndReasonWriter writer = reasonWriter.load(); writer && reason) writer(reason);
    if (EndProcessHook hook = endHook.load()) hook(exitCode);
    // _Exit runs no atexit handlers and flushes no streams, so every C stream is flushed here
    // first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace platform
