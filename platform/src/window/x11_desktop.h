// What the X server and its window manager know of our windows and of the pointer, where SDL's own record lags
// behind or lacks it: whether a window manager runs, whether a window is really on the screen, bringing a window
// back from hidden or iconified, and where the desktop's pointer is (and putting it somewhere). Off X11 each falls
// back on what SDL knows.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/win32_base.h"

namespace platform {

// A window manager that names itself on the root window (as EWMH asks; matchbox and openbox do).
bool WindowManagerRunning(SDL_Window* window);
// Mapped and viewable: neither hidden nor iconified (SDL misses an iconify that sets no _NET_WM_STATE_HIDDEN).
bool WindowOnScreen(SDL_Window* window);
// Out of the hidden or iconified state and in front, without waiting for the window manager.
void BringWindowBack(SDL_Window* window);
// The desktop pointer's place on its screen and in the window, and whether it is held at the screen's edge; none
// off X11.
struct DesktopPlace {
    POINT place{0, 0};
    bool atEdge = false;
    POINT inWindow{0, 0};  // in the window's points, from its top left corner
};
std::optional<DesktopPlace> DesktopPointer(SDL_Window* window);
// Puts the desktop's pointer at a point of the window (SDL's own warp moves only SDL's idea of it while the mouse is
// held); false off X11.
bool WarpDesktopPointer(SDL_Window* window, POINT inWindow);

}  // namespace platform
