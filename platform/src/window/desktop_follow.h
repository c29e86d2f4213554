// The program's top window following the desktop's state on the X server (desktop_state.h): the server tells of every
// change that may alter it, the program reads the state again at its next look at the queue, and acts on the
// difference from what it last acted on. The server tells of a window manager's coming, going and replacement by
// the owner of the screen's WM_S0 selection changing (XFixes), by the root naming another manager's window, and by
// the end of the window the root names; of the window's own state by its reparenting, map, unmap and focus, and of
// the keyboard's focus becoming nobody's on the root. Off X11 nothing is followed.
#pragma once
#include <SDL.h>

struct _XDisplay;  // Xlib's Display

namespace platform {

// From a window's making on, the X server tells the connection of those changes. Called for every window SDL makes:
// SDL asks the root for its own events again at each, and only for them.
void WatchDesktopChanges(_XDisplay* display);
// For the connection's filter of property notes (property_notes.h): a note of the root's that it keeps out may tell
// of a window manager naming itself. Makes no request.
void NoteForeignPropertyChange(unsigned long window, unsigned long property);
// Whether an event of the X server's (SDL_SYSWMEVENT) may tell of a change of the desktop's state; if so it is read
// at the next FollowDesktop.
void NoteDesktopEvent(const SDL_Event& event);
// Where something was told since the last look (and at the first), reads the desktop's state for the window and acts
// on its difference from the state last acted on; wanted: the program means the window to be on the screen. Nothing
// once the connection has ended. Whether something was told.
bool FollowDesktop(SDL_Window* window, bool wanted);

}  // namespace platform
