// Room for the requests made on a connection to the X server that has ended. Once Xlib has given a connection up (the
// server ended it or broke it off) it sends nothing more, yet the requests made on it still pile up in its buffer;
// when that is full, Xlib hands out no room, and callers that do not look (XRender's, under GTK's and cairo's drawing
// of a dialog) write through the null it gives. The program goes on after such an end until it has saved and closed,
// so a lost connection gets a buffer with room for far more requests than that takes.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace platform {

// For an exit handler of Xlib's (XSetIOErrorExitHandler): the lost connection's buffer, emptied or made roomy.
void LeaveRoomOnLostConnection(_XDisplay* display);

}  // namespace platform
