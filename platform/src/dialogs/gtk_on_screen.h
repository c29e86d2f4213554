// Where a GTK top-level window is on the screen, once a window manager has placed it, its picture, and its end:
// shared by the dialogs and the message boxes.
#pragma once
#include <gtk/gtk.h>

#include "platform/win32_base.h"

namespace platform::dialogs {

// A window manager places and maps a window in its own time, and may move it once it is mapped: waits until the X
// server says the window is mapped and it has kept its place for a moment, and goes on after two seconds if it never
// shows, and at once if another program takes it away.
void WaitUntilPlaced(GtkWidget* window);

// Whether another program destroyed the window's X window (`xdotool windowclose`); GTK keeps the widget.
bool TakenAway(GtkWidget* window);
// Destroys a top-level window. One taken away is destroyed without the warnings GTK raises for it as it stops the
// frame clock that went with the X window: they tell of nothing else. Without GTK's connection (DialogConnectionLost)
// it is left as it is, as GTK is then asked nothing more: Xlib keeps every request on a lost connection, and crashes
// once its buffer is full.
void DestroyTopLevel(GtkWidget* window);

// The window on the screen, without the frame a window manager puts around it; empty before it is made.
RECT WindowOnScreen(GtkWidget* window);
// The window with that frame.
RECT FrameOnScreen(GtkWidget* window);
// A widget of the window on the screen.
RECT WidgetOnScreen(GtkWidget* widget, GtkWidget* window);

// With VEL_SHOTS set, the window as first shown is written there as "dialog-<n>.png", and the whole screen with it,
// where it stands, as "screen-<n>.png"; n counts the dialogs and message boxes of the run.
void TakeShot(GtkWidget* window);

}  // namespace platform::dialogs
