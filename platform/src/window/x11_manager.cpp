#include "window/x11_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace platform {

namespace {

// The window a property of kind WINDOW names, or 0.
Window WindowProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

bool errorSeen = false;
int NoteError(Display*, XErrorEvent*)
{
    errorSeen = true;
    return 0;
}

// The window the root names must name itself: one left behind by a window manager that ended is gone, and asking
// it is an error that must not end the program.
bool NamesItself(Display* display, Window checked, Atom property)
{
    Window named = 0;
    return WithoutErrors(display, [&] { named = WindowProperty(display, checked, property); }) && named == checked;
}

}  // namespace

unsigned long ManagerWindow(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = WindowProperty(display, DefaultRootWindow(display), check);
    return named != 0 && NamesItself(display, named, check) ? named : 0;
}

bool ManagerSelectionHeld(Display* display)
{
    const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

bool WithoutErrors(Display* display, const std::function<void()>& requests)
{
    XSync(display, False);
    errorSeen = false;
    const auto previous = XSetErrorHandler(NoteError);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !errorSeen;
}

}  // namespace platform
