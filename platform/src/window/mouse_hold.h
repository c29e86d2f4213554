// The mouse held for the program (SDL's relative mode, with SDL's grab of the X pointer) only where the X server can
// give the grab at once: the window that holds it has the keyboard in SDL's view and is viewable. SDL asks the server
// for the grab whenever its window gains the keyboard while the mouse is relative, and retries a refused grab for five
// seconds, the program standing still meanwhile, after which it never grabs again; a window manager may give the
// keyboard to a window it is iconifying or framing anew (a compositor's delay, a replaced manager), and SDL hands a
// focus on 200 ms late. So the program's wish is remembered, and relative mode is turned on only once a grab of the
// program's own, with the server held meanwhile, has succeeded; it is turned off when SDL's window loses the keyboard
// (so that SDL never grabs on its own). The X server lets go of a grab when the window stops being viewable (a manager
// framing it anew, iconifying it) without telling anyone: after each such change the grab is owed, and asked for again
// at every look at the queue until the server gives it.
#pragma once

namespace platform {

// The program's wish: the mouse held (DirectInput's mouse acquired) or let go.
void HoldMouse(bool held);
// At every look at the queue, after the desktop's state was followed; windowChanged: the X server told of a change of
// the window's map, parent or focus since the last look; shownByProgram: the program means its window to be on the
// screen (not hidden or minimised by it). Holds the mouse where wished and possible, and lets it go where SDL's
// window lost the keyboard or left the screen.
void RenewMouseHold(bool windowChanged, bool shownByProgram);
// Before the program takes its window off the screen: the hold is let go while SDL's window still has the keyboard,
// and taken again once the window is back.
void SuspendMouseHold();

}  // namespace platform
