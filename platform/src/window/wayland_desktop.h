// What a Wayland compositor knows of SDL's windows where SDL's Wayland driver serves them (SDL_VIDEODRIVER=wayland),
// beside x11_desktop.h: whether the connection has ended (the compositor gone), and the activation of a window shown
// again at a later copy's word. A compositor tells no client where a locked pointer is, nor lets it move the pointer,
// and need not minimise a window (sway cannot): so the mouse is held there only while its counts steer, and a window
// taken off the screen is hidden until the program shows it again.
#pragma once
#include <SDL.h>

#include <string>

namespace platform {

// Whether SDL's video driver is Wayland's own.
bool OnWayland();
// From the window's making on, its connection to the compositor is the one watched.
void WatchWaylandConnectionOf(SDL_Window* window);
// Whether the compositor has ended SDL's connection: every window of it is gone, and the program goes on so that it
// can end as after a close.
bool WaylandConnectionLost();
// Takes SDL's windows off the compositor's screen without a request on SDL's connection, which a fault may have left
// in use for good: the connection is ended at the socket, and the compositor drops everything it showed for it.
void TakeOffScreenByEndingTheConnection();
// Whether the compositor has shown the window on an output, which SDL then knows (it puts the window at the output's
// top left corner; a window is made at the middle of the first, which no output's corner is but for one of the
// window's own size). A shown window off Wayland is always on one.
bool ShownOnAnOutput(SDL_Window* window);
// The activation token a later copy was started with (XDG_ACTIVATION_TOKEN), kept for the next window brought back.
void KeepActivationToken(const std::string& token);
// Asks the compositor to activate the window with the kept token, which is then spent, once the window is shown;
// nothing without a token.
void ActivateWithKeptToken(SDL_Window* window);

}  // namespace platform
