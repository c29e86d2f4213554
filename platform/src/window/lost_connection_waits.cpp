#include "window/lost_connection_waits.h"

#include <X11/Xproto.h>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace platform {

void EndWindowWaitsOnLostConnection(_XDisplay* display, const std::vector<unsigned long>& windows)
{
    if (!display) return;
    // Added behind what the queue holds, as the server's events are: a wait already past the queue's older events
    // looks only at what comes after them.
    for (const unsigned long window : windows) {
        xEvent mapped{};
        mapped.u.u.type = MapNotify;
        mapped.u.mapNotify.event = mapped.u.mapNotify.window = static_cast<CARD32>(window);
        _XEnq(display, &mapped);
        xEvent unmapped{};
        unmapped.u.u.type = UnmapNotify;
        unmapped.u.unmapNotify.event = unmapped.u.unmapNotify.window = static_cast<CARD32>(window);
        _XEnq(display, &unmapped);
    }
}

}  // namespace platform
