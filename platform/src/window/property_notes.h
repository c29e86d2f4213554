// The X server's notes of changed properties, kept out of a connection's queue but for the windows the program has.
// SDL reads the name of the property in every such note of a window that is not one of its own (it looks for a colour
// profile on the root window) without looking at the answer: when the X server has ended while the note waits to be
// read, the name comes back as nothing, which SDL reads all the same. Such notes come from the root window, which SDL
// asks at every window it makes, and from each window SDL destroys, whose properties the server deletes one note at a
// time after SDL has forgotten the window (the game destroys one when it comes back from F11's hiding, as a window
// manager that ends maps it again). So they never enter the queue; what the program needs of them (a window manager
// naming itself on the root) it is told as they are kept out.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace platform {

// From now on the connection's notes of property changes are dropped as they arrive, but for the windows that the
// test says are the program's own; each note dropped is told to keptOut first (the window and the property's atom),
// while Xlib holds the connection: it must make no request.
void KeepPropertyNotesToOwnWindows(_XDisplay* display, bool (*own)(unsigned long window),
                                   void (*keptOut)(unsigned long window, unsigned long property));

}  // namespace platform
