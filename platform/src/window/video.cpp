#include "window/video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void SayNoDisplay(const char* sdlReason)
{
    std::fprintf(stderr, "No display to open windows on: %s (%s); VEL_HEADLESS=1 runs without one.\n",
                 WhyNoDisplay().c_str(), sdlReason);
}

}  // namespace

std::string WhyNoDisplay()
{
    const std::string x11 = Variable("DISPLAY"), wayland = Variable("WAYLAND_DISPLAY");
    if (!x11.empty()) return "the display \"" + x11 + "\" (DISPLAY) does not answer";
    if (!wayland.empty()) return "the Wayland display \"" + wayland + "\" (WAYLAND_DISPLAY) does not answer";
    return "DISPLAY is not set";
}

bool StartSdlVideo()
{
    // Closing the last window is the program's business (WM_CLOSE), not a quit request of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SayNoDisplay(SDL_GetError());
        return false;
    }
    // When no display answers, SDL falls back on its own to drivers that show nothing; a window nobody can see
    // is no window, unless SDL_VIDEODRIVER asked for such a driver by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && Variable("SDL_VIDEODRIVER").empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SayNoDisplay(("only SDL's " + driver + " driver started").c_str());
        return false;
    }
    SDL_DisableScreenSaver();
    return true;
}

}  // namespace platform
