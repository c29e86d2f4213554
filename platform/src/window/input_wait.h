// A wait for input that reads none: it ends when the window system has something for SDL, and leaves it to the
// message queue's next look to take in, the one place input is read (the desktop's pointer followed as the events
// come, the X server's own events looked at: desktop_pointer.h). SDL's own wait would pump the events into its
// queue ahead of that look.
#pragma once
#include <SDL.h>

namespace platform {

// Up to the milliseconds; true when input waits, or something came on a descriptor that the waits watch for its
// owner to take in (waited_descriptors.h). Off X11 (or without a window) this is SDL's wait, which watches no
// descriptor.
bool WaitForInput(SDL_Window* window, int milliseconds);

}  // namespace platform
