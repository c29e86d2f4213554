/*
 * Names the display server SDL's video driver talks to, starting video where needed, and maps it
 * to GTK's backend name; a headless run reports none without starting video.
 */
#include "window/display_server.h"

#include <SDL.h>

#include <string_view>

#include "platform/headless.h"
#include "window/window_system.h"

namespace platform {

DisplayServer WindowsDisplayServer()
{
    if (IsHeadless()) return DisplayServer::NoServer;
    EnsureWindowSystem();
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // Video that is not started, or any other driver, gives NoServer.
    const std::string_view name = driver ? driver : "";
    if (name == "x11") return DisplayServer::X11;
    if (name == "wayland") return DisplayServer::Wayland;
    return DisplayServer::NoServer;
}

const char* GdkBackendName(DisplayServer server)
{
    switch (server) {
    case DisplayServer::X11: return "x11";
    case DisplayServer::Wayland: return "wayland";
    case DisplayServer::NoServer: break;
    }
    return nullptr;
}

}  // namespace platform
