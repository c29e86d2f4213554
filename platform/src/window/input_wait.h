// A wait for input that reads none: it ends when the window system has something for SDL, and leaves it to the
// message queue's next look to take in, in the look's own order (where the desktop's pointer is first, then the
// events: desktop_pointer.h). SDL's own wait would pump the events into its queue before that look.
#pragma once
#include <SDL.h>

namespace platform {

// Up to the milliseconds; true when input waits. Off X11 (or without a window) this is SDL's wait.
bool WaitForInput(SDL_Window* window, int milliseconds);

}  // namespace platform
