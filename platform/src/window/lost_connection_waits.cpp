#include "window/lost_connection_waits.h"

#include <X11/Xproto.h>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace platform {

namespace {

// The word that the window was mapped (MapNotify) or unmapped (UnmapNotify), as the server would put it, but telling
// of no window of SDL's own as its event window: SDL's wait looks only at the window mapped, and SDL's reading of the
// queue afterwards then leaves the word alone instead of acting on a window shown or hidden. Its sequence number is
// the last one read, so the connection's count stays as it is.
void Enqueue(_XDisplay* display, BYTE type, unsigned long window)
{
    xEvent word{};
    word.u.u.type = type;
    word.u.u.sequenceNumber = static_cast<CARD16>(X_DPY_GET_LAST_REQUEST_READ(display) & 0xFFFF);
    if (type == MapNotify)
        word.u.mapNotify.window = static_cast<CARD32>(window);
    else
        word.u.unmapNotify.window = static_cast<CARD32>(window);
    _XEnq(display, &word);
}

}  // namespace

void EndWindowWaitsOnLostConnection(_XDisplay* display, const std::vector<unsigned long>& windows)
{
    if (!display) return;
    // Added behind what the queue holds, as the server's events are: a wait already past the queue's older events
    // looks only at what comes after them.
    for (const unsigned long window : windows) {
        Enqueue(display, MapNotify, window);
        Enqueue(display, UnmapNotify, window);
    }
}

}  // namespace platform
