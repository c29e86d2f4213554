// The pointer's warps, sent to no XWayland. There the compositor owns the pointer, and an X program's warp never moves
// it: made while the pointer is hidden over one of the program's windows (the game draws its own cursor), XWayland
// takes it as the compositor's lock of the pointer at the place the warp named, and from then on its pointer, which
// the game's cursor follows, moves by the mouse's counts from that place and no longer stands where the pointer is.
// SDL warps on its own, unasked: as a window goes full screen, to where it last saw the pointer in the window, which
// the change has just moved (a game started under a pointer resting in the middle of the screen had its cursor stand
// off the pointer for the session, the far side of the screen out of its reach), and as it lets the mouse go. So the
// program's definitions of Xlib's and XInput 2's warps stand in front of theirs (the program is linked before them,
// so SDL's calls come here too) and send nothing to XWayland; on any other X server they pass the warp on.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "window/next_definition.h"
#include "window/x11_desktop.h"

extern "C" int XWarpPointer(Display* display, Window from, Window to, int fromX, int fromY, unsigned int fromWidth,
                            unsigned int fromHeight, int toX, int toY)
{
    static const auto xlibs = platform::NextDefinition(&XWarpPointer, "XWarpPointer");
    if (platform::ServedByXWayland(display)) return 1;  // Xlib's answer to every request it has queued
    return xlibs(display, from, to, fromX, fromY, fromWidth, fromHeight, toX, toY);
}

extern "C" Bool XIWarpPointer(Display* display, int device, Window from, Window to, double fromX, double fromY,
                              unsigned int fromWidth, unsigned int fromHeight, double toX, double toY)
{
    static const auto xinputs = platform::NextDefinition(&XIWarpPointer, "XIWarpPointer");
    if (platform::ServedByXWayland(display)) return Success;  // libXi's answer, whatever the server did
    return xinputs(display, device, from, to, fromX, fromY, fromWidth, fromHeight, toX, toY);
}
