// The mouse and the keyboard given back to the desktop before a last question to the person.
#include <SDL.h>

#include <vector>

#include "platform/desktop_end.h"
#include "platform/headless.h"
#include "window/mouse_hold.h"
#include "window/wayland_desktop.h"
#include "window/window_system.h"
#include "window/x11_desktop.h"

namespace platform {

namespace {

bool WindowsOnADisplay() { return !IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO); }

}  // namespace

void LetGoOfInput()
{
    if (!WindowsOnADisplay() || ConnectionLost()) return;
    // SDL lets go of what it holds, so that it does not take it again (it holds the mouse again whenever a window
    // changes while the mouse is relative); the X server is told besides, for whatever else took them.
    HoldMouse(false);
    for (WindowRecord* window : AllWindows()) {
        if (!window->sdl) continue;
        SDL_SetWindowMouseGrab(window->sdl, SDL_FALSE);
        SDL_SetWindowKeyboardGrab(window->sdl, SDL_FALSE);
    }
    UngrabDesktopInput();
}

bool LetGoOfInputAfterFault()
{
    if (!WindowsOnADisplay()) return true;
    std::vector<SDL_Window*> shown;
    for (WindowRecord* window : AllWindows())
        if (window->sdl) shown.push_back(window->sdl);
    TakeOffScreenFromAfar(shown);
    TakeOffScreenByEndingTheConnection();
    return false;
}

}  // namespace platform
