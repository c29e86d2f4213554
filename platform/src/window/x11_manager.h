// Whether a window manager holds the X server's screen, asked of the server on a connection: as ICCCM has it (the
// owner of the screen's WM_S<n> selection) and as EWMH has it (a window named on the root that names itself). And a
// way to make requests that may meet windows gone meanwhile without their errors ending the program.
#pragma once
#include <functional>

struct _XDisplay;  // Xlib's Display

namespace platform {

// The window a manager names itself by on the root (_NET_SUPPORTING_WM_CHECK), or 0: one left behind by a manager
// that ended is gone, or names nothing.
unsigned long ManagerWindow(_XDisplay* display);
// Whether a manager owns the screen's selection: one that replaces another takes it before the other has ended,
// and names its window on the root only after.
bool ManagerSelectionHeld(_XDisplay* display);
// Makes the requests with every error they meet noted rather than ending the program; whether one was met.
bool WithoutErrors(_XDisplay* display, const std::function<void()>& requests);

}  // namespace platform
