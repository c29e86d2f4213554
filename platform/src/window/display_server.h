// Which display server the program's windows are on, so that everything else it shows (GTK's dialogs and message
// boxes) goes to the same one: then a dialog belongs to its game on the desktop, and the end of that one server is the
// end of everything shown.
#pragma once

namespace platform {

enum class DisplayServer {
    NoServer,  // a headless run, or no display answers
    X11,       // an X server: on an X desktop, or XWayland on a Wayland one
    Wayland,   // the Wayland compositor itself (SDL's Wayland driver)
};

// The server SDL's video driver talks to, SDL's video started first where it has not been.
DisplayServer WindowsDisplayServer();
// GTK's name of that server's backend (GDK_BACKEND's value); null for none.
const char* GdkBackendName(DisplayServer server);

}  // namespace platform
