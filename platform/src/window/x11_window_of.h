// An SDL window's X11 connection and window, where SDL runs it on X11 (XWayland counts); nothing elsewhere.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace platform {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

inline std::optional<X11Window> X11Of(SDL_Window* sdl)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
#else
    (void)sdl;
    return std::nullopt;
#endif
}

}  // namespace platform
