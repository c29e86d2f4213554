// GTK's connection to a Wayland compositor, where its dialogs are Wayland windows. GTK ends the program at once
// (_exit) when that connection fails or the compositor hangs up, which would lose what the game has not saved: so the
// loss is caught before GTK sees it, in the calls GTK makes to Wayland's client library and in the main loop's poll,
// and is the desktop's quit instead, as the end of GTK's connection to an X server is (x11_desktop.h).
#pragma once

namespace platform {

// From when GTK has opened its display: nothing where GTK is not on Wayland.
void KeepWaylandDialogConnectionGoing();
// Whether GTK's connection to the compositor has ended: no dialog can be shown any more.
bool WaylandDialogConnectionLost();

}  // namespace platform
