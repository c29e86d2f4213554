#include "window/mouse_hold.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "window/x11_desktop.h"
#include "window/x11_window_of.h"

namespace platform {

namespace {

bool wanted = false;
bool grabOwed = false;  // relative mode is on, but the server may have let go of the grab

// The grab SDL asks for, asked once: whether the server gave it. With the server held by the program, the window
// cannot stop being viewable before SDL asks for the same grab.
bool Viewable(const X11Window& x)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x.display, x.window, &attributes) && attributes.map_state == IsViewable;
}

bool GrabOnce(const X11Window& x)
{
    if (!Viewable(x)) return false;
    constexpr unsigned int kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    return XGrabPointer(x.display, x.window, True, kMask, GrabModeAsync, GrabModeAsync, x.window, None, CurrentTime) ==
           GrabSuccess;
}

// Off X11 SDL's grab is the system's, and is taken as it is asked for.
void TakeHold(SDL_Window* focused)
{
    const std::optional<X11Window> x = X11Of(focused);
    if (!x) {
        SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_GetRelativeMouseState(nullptr, nullptr);
        return;
    }
    if (!Viewable(*x)) return;  // asked again at the next look, without holding the server each time
    XGrabServer(x->display);
    const bool granted = GrabOnce(*x);
    if (granted) SDL_SetRelativeMouseMode(SDL_TRUE);
    XUngrabServer(x->display);
    XFlush(x->display);
    grabOwed = false;
    SDL_GetRelativeMouseState(nullptr, nullptr);  // motion from before the hold does not count
}

void RegrabOwed(SDL_Window* focused)
{
    const std::optional<X11Window> x = X11Of(focused);
    if (!x) {
        grabOwed = false;
        return;
    }
    XGrabServer(x->display);
    grabOwed = !GrabOnce(*x);
    XUngrabServer(x->display);
    XFlush(x->display);
}

// SDL puts the desktop's pointer where it last had the mouse as it leaves relative mode; it is told first where the
// pointer is (in relative mode a warp only tells it), so that the pointer stays where the person left it.
void LeaveRelativeMode()
{
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (!SDL_GetRelativeMouseMode()) return;
    if (const auto place = focused ? DesktopPointer(focused) : std::nullopt)
        SDL_WarpMouseInWindow(focused, static_cast<int>(place->inWindow.x), static_cast<int>(place->inWindow.y));
    SDL_SetRelativeMouseMode(SDL_FALSE);
    grabOwed = false;
}

}  // namespace

void HoldMouse(bool held)
{
    wanted = held;
    if (!held) LeaveRelativeMode();  // a hold is taken at the next look at the queue
}

void RenewMouseHold(bool windowChanged, bool shownByProgram)
{
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (!SDL_GetRelativeMouseMode()) {
        if (wanted && shownByProgram && focused) TakeHold(focused);
        return;
    }
    // SDL's window lost the keyboard, or is off the screen: relative mode goes, so that SDL never grabs on its own.
    const std::optional<X11Window> x = windowChanged ? X11Of(focused) : std::nullopt;
    const bool offScreen = x && !Viewable(*x);
    if (!focused || !wanted || !shownByProgram || offScreen) return LeaveRelativeMode();
    if (windowChanged) grabOwed = true;
    if (grabOwed) RegrabOwed(focused);
}

void SuspendMouseHold() { LeaveRelativeMode(); }

}  // namespace platform
