// Whether the asynchronous WinINet table (the menu library's) has work under way, for a program that paces its
// frames by what it shows; apart from wininet_async.h, whose names a program's own Windows headers may also define.
#pragma once
#include "platform/win32_base.h"

namespace platform {

// Whether a request of the table is open (from its opening until its caller closes it): its reader takes its data
// as its frames come, so a program that rests between frames keeps them coming while one is.
PLATFORM_API bool InternetRequestsOpen();

}  // namespace platform
