// The answers of the X server on a connection that has ended. Once Xlib has given a connection up (the server ended it
// or broke it off), a request that waits for the server's answer gets none, and Xlib tells its caller so; but many of
// Xlib's own calls read the answer all the same, whatever their memory held (the keys of the modifiers, the keys held
// down, the window with the keyboard, an atom, an extension), and SDL reads the answers of others without looking at
// whether they came: a window's attributes, whose screen and visual it follows, and an atom's name, which it compares.
// The server can end between any two of SDL's requests (a logout while SDL reads the keyboard's state for a window
// that has just been given the keyboard, where SDL followed a null pointer), so no check before a call of SDL's can
// keep it from them. Instead the program's own definitions of these three stand in front of Xlib's (the program is
// linked before Xlib, so SDL's and Xlib's own calls come here too), call Xlib's, and where no answer came on a
// connection that has ended, give the empty answer of a server that has nothing: every word of a reply zero, a window
// that has the screen's defaults and is not mapped, a name that is empty. The result still says that the call failed.
#include <X11/Xproto.h>

#include <cstdlib>
#include <cstring>

#include "window/next_definition.h"

// Last: it defines min and max as macros, taken back for the files compiled after this one in its batch.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

bool Ended(Display* display) { return display && (display->flags & XlibDisplayIOError); }

XWindowAttributes ScreenDefaults(Display* display)
{
    XWindowAttributes defaults{};
    defaults.screen = DefaultScreenOfDisplay(display);
    defaults.root = RootWindowOfScreen(defaults.screen);
    defaults.visual = DefaultVisualOfScreen(defaults.screen);
    defaults.depth = DefaultDepthOfScreen(defaults.screen);
    defaults.colormap = DefaultColormapOfScreen(defaults.screen);
    defaults.c_class = InputOutput;
    defaults.map_state = IsUnmapped;
    return defaults;
}

}  // namespace

// Every answer to a request passes through here, its first words into the reply, the rest (extra words) after them.
extern "C" Status _XReply(Display* display, xReply* reply, int extra, Bool discard)
{
    static const auto xlibs = platform::NextDefinition(&_XReply, "_XReply");
    const Status read = xlibs(display, reply, extra, discard);
    if (!read && Ended(display)) std::memset(reply, 0, sizeof(xReply) + static_cast<std::size_t>(extra) * 4);
    return read;
}

extern "C" Status XGetWindowAttributes(Display* display, Window window, XWindowAttributes* attributes)
{
    static const auto xlibs = platform::NextDefinition(&XGetWindowAttributes, "XGetWindowAttributes");
    const Status got = xlibs(display, window, attributes);
    if (!got && Ended(display)) *attributes = ScreenDefaults(display);
    return got;
}

// Xlib's names are freed with XFree, which is free.
extern "C" char* XGetAtomName(Display* display, Atom atom)
{
    static const auto xlibs = platform::NextDefinition(&XGetAtomName, "XGetAtomName");
    char* name = xlibs(display, atom);
    if (!name && Ended(display)) name = static_cast<char*>(std::calloc(1, 1));
    return name;
}
