// The desktop pointer's motion that SDL's relative mode does not count, or counts wrongly. While the mouse is held,
// SDL reads every raw report of the pointer as counts, which is right for relative devices (a mouse, a touchpad);
// a pointer that reports places moves the desktop's cursor and nothing else (a program that warps the pointer), or
// has its places read as counts (XTest's absolute motion, as remote desktops send it; a tablet's or a virtual
// machine's absolute pointer). So each look at SDL's events first notes where the desktop's pointer is, and then:
//   - events without counts: the pointer's move since the last look is the motion;
//   - counts that are places (the last one is the pointer's place, or they run far past the pointer's move while
//     it is not held at the screen's edge): the pointer's move replaces them;
//   - other counts are a relative device's, and stand; its move of the desktop's pointer is not counted again.
// The motion goes on as counts, one a desktop pixel as a relative device's count is: to the DirectInput mouse, and
// to the windows as relative mouse moves.
#pragma once
#include <SDL.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win32_base.h"
#include "window/x11_desktop.h"

namespace platform {

// Where the desktop's pointer is while the mouse is held (SDL's relative mode, a window of ours focused).
std::optional<POINT> HeldPointerPlace();
// A look's events, read after HeldPointerPlace gave before: their counted motion is put right, and the pointer's
// own motion is put in front of them.
void FollowDesktopPointer(std::optional<POINT> before, std::vector<SDL_Event>& events);
// What the DirectInput mouse must add to SDL's counts since the last call: the pointer's own motion, less the counts
// that were places.
POINT TakeDesktopPointerMotion();

// What a look reads: SDL's next event, and where the desktop's pointer is.
struct PointerLook {
    std::function<bool(SDL_Event&)> poll;
    std::function<std::optional<DesktopPlace>()> place;
};
// The counted motion of a look's events put right, the pointer having been at before at the last look: the pointer
// is asked where it is once the events hold every report sent before its answer (later ones are read into events
// first). Adds to uncounted what the DirectInput mouse must add to SDL's counts; the pointer's place now.
std::optional<POINT> FollowCountedMotion(std::optional<POINT> before, std::vector<SDL_Event>& events,
                                         const PointerLook& look, POINT& uncounted);

}  // namespace platform
