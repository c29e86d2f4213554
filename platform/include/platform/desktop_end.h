// How the desktop ended the program, for the program's own record of why it ended.
#pragma once
#include "platform/win32_base.h"

namespace platform {

// Whether the X server ended, or broke off, a connection of the program's (a logout, `xkill`): its windows or its
// dialogs were closed for it, as at the desktop's quit.
PLATFORM_API bool DisplayConnectionEnded();

}  // namespace platform
