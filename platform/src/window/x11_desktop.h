// What the X server and its window manager know of our windows and of the pointer, where SDL's own record lags
// behind or lacks it: whether a window manager runs, whether a window is really on the screen, bringing a window
// back from hidden or iconified, where the desktop's pointer is (and putting it somewhere), a window destroyed by
// another program, and the end of the program's connections to the X server (a logout, `xkill`), after which nothing
// reads an answer of it; and the pointer and keyboard given back. Off X11 each falls back on what SDL knows.
#pragma once
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32_base.h"

struct _XDisplay;  // Xlib's Display, whose header's names would clash with the programs' own

namespace platform {

// A window manager that names itself on the root window (as EWMH asks; matchbox and openbox do).
bool WindowManagerRunning(SDL_Window* window);
// A window manager that can iconify: it names "_NET_WM_STATE_HIDDEN" and the action "_NET_WM_ACTION_MINIMIZE" among
// what it supports (openbox does; matchbox names neither, and i3 the state only, which it gives the windows of tabs
// out of sight: both leave a window they are asked to iconify on the screen). None under Wayland, where a compositor
// need not minimise (sway does not) and says nothing of it.
bool WindowManagerIconifies(SDL_Window* window);
// Mapped and viewable: neither hidden nor iconified (SDL misses an iconify that sets no _NET_WM_STATE_HIDDEN).
bool WindowOnScreen(SDL_Window* window);
// Out of the hidden or iconified state, or from under other windows, in front and with the keyboard, as asked for by
// the person (a second start, the tray's restore), without waiting for the window manager.
void BringWindowBack(SDL_Window* window);
// Empty when the window is on the screen (viewable) with the keyboard, as a person asking for it back wants it; else
// why not, in words for a terminal. Off X11, SDL's record of the window is asked.
std::string WhyNotInFront(SDL_Window* window);
// The same for a mapped window of another connection to the X server (a dialog's, GTK's): from under other windows,
// in front and with the keyboard. Errors on that connection are the caller's to trap.
void BringX11WindowForward(_XDisplay* display, unsigned long window);
// Puts the handler that forgives errors about windows that are gone back in front of the one that was there before
// (Xlib's, which ends the program on them): a dialog's window taken away may leave requests on it under way.
void KeepGoneWindowsForgiven();
// The desktop pointer's place on its screen and in the window, and whether it is held at the screen's edge; none
// off X11.
struct DesktopPlace {
    POINT place{0, 0};
    bool atEdge = false;
    POINT inWindow{0, 0};  // in the window's points, from its top left corner
};
std::optional<DesktopPlace> DesktopPointer(SDL_Window* window);
// Puts the desktop's pointer at a point of the window (SDL's own warp moves only SDL's idea of it while the mouse is
// held); false off X11.
bool WarpDesktopPointer(SDL_Window* window, POINT inWindow);
// Whether the connection's X server is XWayland (its screens are named "XWAYLAND<n>"): there the Wayland compositor
// owns the pointer and no X program moves it. A warp is refused, or, while the pointer is hidden over the program's
// window, taken as the compositor's lock of the pointer at the place the warp named, after which the X server's
// pointer moves by the mouse's counts from there and no longer stands where the pointer is (window/xwayland_warps.cpp).
bool ServedByXWayland(_XDisplay* display);
// Whether the window's X server is XWayland; true under SDL's Wayland driver, where no client learns where a held
// (locked) pointer is; false elsewhere off X11 and before the first window.
bool PointerOwnedByCompositor(SDL_Window* window);

// From now on the X server's events also reach the queue as SDL_SYSWMEVENT, and an X error that says a window or
// drawable does not exist no longer ends the program (Xlib's default for every error): such a window was destroyed
// by another program, and the request on it has no effect. Nor does one that says the keyboard was given to a window
// that is not viewable (a window manager has not yet framed it, or it was hidden meanwhile).
void WatchForDestroyedWindows();
// Whether the event is the X server's word that the window is destroyed. The program forgets its own windows before
// it destroys them, so this is another program's doing (`xdotool windowclose`, a window manager's forced close),
// which SDL does not tell of.
bool TellsOfDestroyedWindow(const SDL_Event& event, SDL_Window* window);
// Runs the call while the window certainly exists: the X server serves nothing else meanwhile, so no other program can
// destroy the window. SDL makes an OpenGL context for a window with a look at the window's attributes whose answer it
// does not check, and a window destroyed then would be read as whatever the memory held. False, without the call,
// when the window is gone already; off X11 the call just runs.
bool WhileWindowHeld(SDL_Window* window, const std::function<void()>& call);
// From the window's making on, its connection to the X server is watched as below, the desktop's changes are told
// (desktop_follow.h), and the X server's notes of changed properties are taken only for SDL's windows, those known
// here (property_notes.h). Until ForgetDesktopOf, after SDL has destroyed it, the window is one of those, and a wait
// of SDL's for its map or unmap ends with the connection (lost_connection_waits.h).
void WatchDesktopOf(SDL_Window* window);
void ForgetDesktopOf(SDL_Window* window);
// Whether the X server has ended or broken off SDL's connection (a logout, `xkill`): every window of it is gone, but
// the program goes on, so that it can end as after a close.
bool ConnectionLost();
// Puts the handler that lets the program go on without its connections back in front of Xlib's, after another
// toolkit (GTK) has put its own there, which ends the program; and watches GTK's own connection, whose end under a
// dialog is the desktop's quit (quit_signals.h), GTK's connection to a Wayland compositor too
// (wayland_dialog_connection.h). GTK's keyboard map is read at once, while the server is there.
void KeepConnectionLossHandled();
// Whether GTK's connection has ended so: no dialog can be shown any more.
bool DialogConnectionLost();
// Whether the X server still has the window, found out by a request of the platform's own: false when another program
// destroyed it, or when the server has gone (which is then noted as the connection's end); true off X11.
bool ServerHasWindow(SDL_Window* window);
// Tells the X server that the program lets go of the pointer and the keyboard, whatever took them.
void UngrabDesktopInput();
// Unmaps the windows through a connection of the program's own, which the frames that a machine fault jumped out of
// cannot have left in use: the X server then lets go of all they held. SDL's connection is not used.
void TakeOffScreenFromAfar(const std::vector<SDL_Window*>& windows);

}  // namespace platform
