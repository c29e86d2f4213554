#include "window/property_notes.h"

#include <X11/Xproto.h>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace platform {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent convertedBefore = nullptr;  // Xlib's own conversion of the server's words into events
bool (*ownWindow)(unsigned long) = nullptr;
void (*toldOfKeptOut)(unsigned long, unsigned long) = nullptr;

// Xlib queues an event only where its conversion says so.
Bool QueuedForOwnWindows(Display* display, XEvent* event, xEvent* word)
{
    if (!convertedBefore(display, event, word)) return False;
    if (event->type != PropertyNotify || ownWindow(event->xproperty.window)) return True;
    toldOfKeptOut(event->xproperty.window, event->xproperty.atom);
    return False;
}

}  // namespace

void KeepPropertyNotesToOwnWindows(_XDisplay* display, bool (*own)(unsigned long window),
                                   void (*keptOut)(unsigned long window, unsigned long property))
{
    ownWindow = own;
    toldOfKeptOut = keptOut;
    const WireToEvent before = XESetWireToEvent(display, PropertyNotify, QueuedForOwnWindows);
    if (before != QueuedForOwnWindows) convertedBefore = before;
}

}  // namespace platform
