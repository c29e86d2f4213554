// Every connection of the program's to the X server goes on when the server ends it or breaks it off (a logout,
// `xkill`), where Xlib's default, and GTK's, end the program on the spot: the program ends as after a close once it
// knows that its windows are gone (x11_desktop.h). That holds for the connections that libraries open, which the
// program never sees, too: SDL opens a second one, over which it wakes its wait for events when an event comes during
// the wait, and a wait that read the server's last words (a window moved) ended the program there, without a save.
// So the program's own XOpenDisplay stands in front of Xlib's (the program is linked before Xlib, so SDL's and GTK's
// calls come here too) and gives every connection it opens such an end; the connections that the program watches get
// ends of their own, which go on in the same way.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace platform {

// For an exit handler of Xlib's (XSetIOErrorExitHandler): the connection left to every thread of the program, where
// Xlib keeps it for the thread that met the end (as for a program about to end) and a request of another would wait
// for ever, and with room for the requests made on it still (lost_connection_room.h).
void GoOnWithoutServer(_XDisplay* display);
// Puts the handler that keeps the program going at a connection's end back in front of Xlib's, after another
// toolkit (GTK) has put its own there.
void KeepConnectionsGoing();

}  // namespace platform
