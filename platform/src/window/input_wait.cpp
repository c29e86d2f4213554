#include "window/input_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <vector>

#include "window/waited_descriptors.h"

namespace platform {

namespace {

Display* X11DisplayOf(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
#else
    (void)window;
    return nullptr;
#endif
}

}  // namespace

bool WaitForInput(SDL_Window* window, int milliseconds)
{
    Display* display = X11DisplayOf(window);
    if (!display) return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
    // Events that SDL or Xlib have read already (a reply read on the way) do not show on the connection.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAlready) > 0) return true;
    XFlush(display);
    std::vector<pollfd> watched{{ConnectionNumber(display), POLLIN, 0}};
    WaitedDescriptors others(watched);
    const int ready = poll(watched.data(), watched.size(), milliseconds);
    const bool othersEnd = others.Note(ready >= 0);
    return ready > 0 && (watched[0].revents != 0 || othersEnd);
}

}  // namespace platform
