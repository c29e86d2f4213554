// The desktop's pointer while the mouse is held (SDL's relative mode, a window of ours focused). SDL then reads
// every raw report of the pointer as counts, which is right for relative devices (a mouse, a touchpad); a pointer
// that reports places moves the desktop's pointer and nothing else (a program that warps the pointer), or has its
// places read as counts (XTest's absolute motion, as remote desktops send it; a tablet's or a virtual machine's
// absolute pointer). So each look at SDL's events asks where the desktop's pointer is, and then:
//   - events without counts: the pointer's move since the last look is the motion;
//   - counts that are places (the last one is the pointer's place, or they run far past the pointer's move while
//     it is not held at the screen's edge): the pointer's move replaces them;
//   - other counts are a relative device's, and stand; its move of the desktop's pointer is not counted again.
// The motion goes on as counts, one a desktop pixel as a relative device's count is, to the DirectInput mouse when
// it steers. The look's mouse events happen where the pointer is in the window (a relative device moves it at the
// desktop's speed), which the window's view maps to its client area: there the system cursor stands.
#pragma once
#include <SDL.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win32_base.h"
#include "window/x11_desktop.h"

namespace platform {

// A look's events put right while the mouse is held: their counted motion, and the pointer's own motion in front
// of them; poll reads the events that come while the pointer is asked where it is. Where the pointer is in the holding
// window, none while the mouse is not held (or off X11). A look that read nothing at all from the X server (quiet)
// does not ask, but in the hold's first second: while the mouse is held every move of the pointer, a warp too, reaches
// the holding window as an event, so the pointer stands where the last look found it, but for a move made while the
// hold was being taken, which came as no event.
std::optional<POINT> FollowDesktopPointer(std::vector<SDL_Event>& events, bool (*poll)(SDL_Event&), bool quiet);
// What the DirectInput mouse must add to SDL's counts since the last call: the pointer's own motion, less the counts
// that were places.
POINT TakeDesktopPointerMotion();

// What a look reads: SDL's next event, where the desktop's pointer is, and the event of a move of the pointer that
// no event counts.
struct PointerLook {
    std::function<bool(SDL_Event&)> poll;
    std::function<std::optional<DesktopPlace>()> place;
    std::function<SDL_Event(POINT moved)> motion;
};
// A look's events put right, the pointer having been at before at the last look: the pointer is asked where it is
// once the events hold every report sent before its answer (later ones are read into events first). Adds to
// uncounted what the DirectInput mouse must add to SDL's counts; the pointer's place now. The first look of a hold
// (before unknown) puts a motion without counts in front, so that the cursor goes where the pointer is though nothing
// moves it: a move made while the hold was being taken (the game active again after its window manager ended) came as
// no event of the holding window's.
std::optional<DesktopPlace> FollowPointer(std::optional<POINT> before, std::vector<SDL_Event>& events,
                                          const PointerLook& look, POINT& uncounted);

}  // namespace platform
