// The one way the programs end the process on purpose (a fatal message, a fatal engine error): tests set a hook
// that sees the exit code first and may throw to unwind instead.
#pragma once
#include "platform/win32_base.h"

namespace platform {

using EndProcessHook = void (*)(int exitCode);
// Where a program keeps the reason of an end on purpose (the game: its session log).
using EndReasonWriter = void (*)(const char* reason);

PLATFORM_API void SetEndProcessHook(EndProcessHook hook);
PLATFORM_API void SetEndReasonWriter(EndReasonWriter writer);
// Gives the reason, when there is one, to the writer when one is set, then calls the hook when one is set; when the
// hook returns (or there is none) the process ends at once with exitCode, its streams flushed. No exit handler or
// destructor of a static object runs: the end comes from the middle of a call, while the program's objects are in
// use and its other threads run, and what would be torn down is still used by them (the display by what it drew).
[[noreturn]] PLATFORM_API void EndProcess(int exitCode, const char* reason = nullptr);

}  // namespace platform
