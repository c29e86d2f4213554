// What the windows need of the notification-area icons (see platform/shell_tray.h).
#pragma once
#include "window/window_system.h"

namespace platform {

// The program takes an SDL window off the screen: behind the notification-area icon, when there is one, it is
// minimised (hidden where no window manager can iconify it); without one it is hidden.
void TakeOffScreen(WindowRecord& window);
// The program shows an SDL window: one it took off the screen is brought back from wherever that put it, and one on
// the screen already (perhaps under other windows) comes to the front with the keyboard.
void PutOnScreen(WindowRecord& window, bool alreadyShown);
// The window came back on the screen: when it was minimised behind an icon, the icon's window is told.
void NoteWindowBack(WindowRecord& window);

}  // namespace platform
