#include "window/wayland_desktop.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <sys/socket.h>

#include <cstring>

#include "window/display_server.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform {

namespace {

wl_display* sdlConnection = nullptr;  // the windows'
std::string keptToken;

// SDL's Wayland objects of a window; false where SDL does not run it on Wayland.
bool WaylandInfoOf(SDL_Window* window, SDL_SysWMinfo& info)
{
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND;
#else
    (void)window;
    (void)info;
    return false;
#endif
}

wl_display* DisplayOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    return WaylandInfoOf(window, info) ? info.info.wl.display : nullptr;
}

wl_surface* SurfaceOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    return WaylandInfoOf(window, info) ? info.info.wl.surface : nullptr;
}

// The compositor's activation global, bound on a queue of our own so that SDL's dispatch never sees its events.
struct ActivationBinding {
    wl_event_queue* queue = nullptr;
    xdg_activation_v1* activation = nullptr;
};

void NoteGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* binding = static_cast<ActivationBinding*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !binding->activation)
        binding->activation =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void ForgetGlobal(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{NoteGlobal, ForgetGlobal};

// Asks the compositor to activate the surface with the token; nothing where it offers no activation.
void Activate(wl_display* display, wl_surface* surface, const std::string& token)
{
    ActivationBinding binding;
    binding.queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), binding.queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_registry_add_listener(registry, &kRegistryListener, &binding);
    wl_display_roundtrip_queue(display, binding.queue);
    if (binding.activation) {
        xdg_activation_v1_activate(binding.activation, token.c_str(), surface);
        xdg_activation_v1_destroy(binding.activation);
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    wl_display_flush(display);
    wl_event_queue_destroy(binding.queue);
}

}  // namespace

bool OnWayland() { return SDL_WasInit(SDL_INIT_VIDEO) && WindowsDisplayServer() == DisplayServer::Wayland; }

void WatchWaylandConnectionOf(SDL_Window* window)
{
    if (wl_display* display = DisplayOf(window)) sdlConnection = display;
}

bool WaylandConnectionLost() { return sdlConnection && wl_display_get_error(sdlConnection) != 0; }

void TakeOffScreenByEndingTheConnection()
{
    if (sdlConnection) shutdown(wl_display_get_fd(sdlConnection), SHUT_RDWR);
}

bool ShownOnAnOutput(SDL_Window* window)
{
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) return false;
    if (!DisplayOf(window)) return true;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    for (int screen = 0; screen < SDL_GetNumVideoDisplays(); ++screen) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(screen, &bounds) == 0 && bounds.x == x && bounds.y == y) return true;
    }
    return false;
}

void KeepActivationToken(const std::string& token) { keptToken = token; }

void ActivateWithKeptToken(SDL_Window* window)
{
    if (keptToken.empty() || !window || WaylandConnectionLost()) return;
    // A surface the compositor has not mapped again yet cannot be activated: a window shown again is mapped with its
    // next picture, which comes before the queue's next look.
    if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN)) != SDL_WINDOW_SHOWN) return;
    wl_display* display = DisplayOf(window);
    wl_surface* surface = SurfaceOf(window);
    if (!display || !surface) return;
    Activate(display, surface, keptToken);
    keptToken.clear();
}

}  // namespace platform
