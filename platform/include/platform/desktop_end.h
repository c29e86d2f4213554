// The desktop at the program's end: whether the X server ended a connection of the program's, and the mouse and
// keyboard given back to the desktop before a last question to the person.
#pragma once
#include "platform/win32_base.h"

namespace platform {

// Whether the X server ended, or broke off, a connection of the program's (a logout, `xkill`): its windows or its
// dialogs were closed for it, as at the desktop's quit.
PLATFORM_API bool DisplayConnectionEnded();
// Lets go of the pointer and the keyboard where a window of the program holds them (the mouse held for the game's
// own cursor), so that a question that follows answers the mouse, and the rest of the desktop keeps it.
PLATFORM_API void LetGoOfInput();
// The same after a machine fault, whose frames may have left the windows' connection to the X server in use for good
// (inside a call of the X library, its lock held): any call on it could wait for ever or trip over what was half done.
// The program's windows are taken off the screen through a connection of the program's own, which lets go of all they
// held. Whether the windows may still be used: not where they are on an X server (then nothing more is asked of
// them), but they may in a headless run.
PLATFORM_API bool LetGoOfInputAfterFault();

}  // namespace platform
