// Debugger output: lines go to stderr, or into a test's capture. A notice goes there and into the session log of the
// program, where it keeps one.
#pragma once
#include <string>

#include "platform/win32_base.h"

PLATFORM_API void OutputDebugStringA(const char* text);

namespace platform {

// While a capture is set, debugger output is appended to it instead of going to stderr; nullptr ends it.
PLATFORM_API void CaptureDebugOutput(std::string* capture);

// The program's session log, which takes every notice as it is written; nullptr for none.
using NoticeLog = void (*)(const char* text);
PLATFORM_API void SetNoticeLog(NoticeLog log);

// What must be heard of even where no debugger listens (a file of the program's own that is damaged): written to the
// debugger output and to the session log.
PLATFORM_API void OutputNotice(const char* text);

}  // namespace platform
