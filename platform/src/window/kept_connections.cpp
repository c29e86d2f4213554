#include "window/kept_connections.h"

#include <X11/Xlib.h>

#include "window/lost_connection_room.h"
#include "window/next_definition.h"

namespace platform {

namespace {

// Xlib ends the program once it has said what ended; the exit handlers keep it going.
int SayNothing(Display*) { return 0; }

}  // namespace

void GoOnWithoutServer(_XDisplay* display)
{
    if (!display) return;
    XUnlockDisplay(display);  // Xlib locked it for the thread that met the end, which leaves it once
    LeaveRoomOnLostConnection(display);
}

void KeepConnectionsGoing() { XSetIOErrorHandler(SayNothing); }

}  // namespace platform

extern "C" Display* XOpenDisplay(const char* name)
{
    static const auto xlibs = platform::NextDefinition(&XOpenDisplay, "XOpenDisplay");
    Display* display = xlibs(name);
    if (!display) return nullptr;
    platform::KeepConnectionsGoing();
    XSetIOErrorExitHandler(
        display, [](Display* ended, void*) { platform::GoOnWithoutServer(ended); }, nullptr);
    return display;
}
