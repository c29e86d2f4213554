#include "window/x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/desktop_end.h"
#include "quit_signals.h"
#include "window/desktop_follow.h"
#include "window/kept_connections.h"
#include "window/lost_connection_waits.h"
#include "window/property_notes.h"
#include "window/wayland_desktop.h"
#include "window/wayland_dialog_connection.h"
#include "window/x11_manager.h"
#include "window/x11_window_of.h"

namespace platform {

namespace {

// Whether the root's list of atoms holds the named one.
bool RootListHolds(Display* display, Atom list, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &left, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

bool ManagerRuns(Display* display) { return ManagerWindow(display) != 0; }

bool NamesAnXWaylandOutput(Display* display, XRRScreenResources* resources)
{
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!output) continue;
        found = std::string_view(output->name, output->nameLen).starts_with("XWAYLAND");
        XRRFreeOutputInfo(output);
    }
    return found;
}

// Maps and raises the window and asks the window manager to activate it, as asked for by the person (a second
// start, the tray's restore): window managers honour that where an application's own request may be refused.
void AskManagerToActivate(Display* display, Window window)
{
    XMapRaised(display, window);
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;  // asked for by the user
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &activate);
    XFlush(display);
}

XErrorHandler errorsBefore = nullptr;
int glxErrorBase = -1;  // known once the first X event has been looked at; 0 without GLX

// GLX's errors for a drawable or window that is not there (GLXBadDrawable, GLXBadCurrentWindow,
// GLXBadCurrentDrawable, GLXBadWindow).
bool GlxSaysGone(int code)
{
    if (glxErrorBase <= 0) return false;
    const int glx = code - glxErrorBase;
    return glx == 2 || glx == 5 || glx == 11 || glx == 12;
}

// The keyboard given to a window that is not viewable: one that a window manager has not yet shown in its frame (a
// manager that has just started, as at the start of a session), or one hidden meanwhile. The request has no effect.
bool KeyboardToUnviewable(const XErrorEvent& error)
{
    constexpr unsigned char kSetInputFocus = 42;  // the protocol's number of the request
    return error.request_code == kSetInputFocus && error.error_code == BadMatch;
}

int ForgiveGoneWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable || GlxSaysGone(error->error_code) ||
        KeyboardToUnviewable(*error))
        return 0;
    return errorsBefore ? errorsBefore(display, error) : 0;
}

void LearnGlxErrors(Display* display)
{
    if (glxErrorBase >= 0) return;
    int opcode = 0, firstEvent = 0, firstError = 0;
    glxErrorBase = XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError) ? firstError : 0;
}

// The two connections to the X server, SDL's (the windows') and GTK's (the dialogs'), and whether the server has ended
// or broken off either (a logout, `xkill`): every connection of the program's goes on then (kept_connections.h), and
// the end of these two is the end of its windows, or of its dialogs. A lost connection answers no request any more
// (lost_connection_answers.cpp).
Display* connection = nullptr;
Display* dialogConnection = nullptr;
bool connectionLost = false;
bool dialogConnectionLost = false;
// SDL's windows and their X windows, from their making to their end: SDL may be waiting for the map or unmap of any.
std::vector<std::pair<SDL_Window*, Window>> windowsOnConnection;

bool OnConnection(Window window)
{
    return std::any_of(windowsOnConnection.begin(), windowsOnConnection.end(),
                       [window](const auto& known) { return known.second == window; });
}

// SDL's windows are all gone with it: the queue closes each (message_queue.cpp), and the program ends as after a close.
// A wait of SDL's for a window's map or unmap that the end met ends with it. The X server's events are no longer passed
// on as SDL_SYSWMEVENT: the words left in the queue would each be such an event, and each would wake a wait for events
// over a second connection of SDL's, which has ended too.
void KeepGoingWithoutConnection(Display* display, void*)
{
    if (!connectionLost) {
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        std::vector<unsigned long> windows;
        for (const auto& [sdl, window] : windowsOnConnection) windows.push_back(window);
        EndWindowWaitsOnLostConnection(display, windows);
    }
    connectionLost = true;
    GoOnWithoutServer(display);
}

// A dialog cannot be answered any more, nor the game's window seen: the end of the connection under a dialog is the
// desktop's quit, which ends the dialogs and closes the top window.
void QuitWithoutDialogConnection(Display* display, void*)
{
    dialogConnectionLost = true;
    GoOnWithoutServer(display);  // GTK may go on drawing the dialog in the turn of its loop that met the end
    AskToQuit();
}

// The notes of property changes of windows not SDL's that came before the watch began (the root's, which SDL asked for
// with its first window) are dropped too; later ones never enter the queue (property_notes.h).
void KeepForeignPropertiesAway(Display* display)
{
    KeepPropertyNotesToOwnWindows(display, OnConnection, NoteForeignPropertyChange);
    XSync(display, False);
    XEvent dropped;
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        while (XCheckTypedWindowEvent(display, RootWindow(display, screen), PropertyNotify, &dropped)) continue;
}

void WatchConnection(Display* display)
{
    if (connection) return;
    connection = display;
    XSetIOErrorExitHandler(display, KeepGoingWithoutConnection, nullptr);
    KeepConnectionLossHandled();
    KeepForeignPropertiesAway(display);
}

}  // namespace

bool WindowManagerRunning(SDL_Window* window)
{
    const auto x = X11Of(window);
    return !x || ManagerRuns(x->display);  // other displays always have their compositor
}

bool WindowManagerIconifies(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x) return !OnWayland();  // a Wayland compositor need not minimise, and sway does not
    const auto supports = [&](const char* name) {
        return RootListHolds(x->display, XInternAtom(x->display, "_NET_SUPPORTED", False),
                             XInternAtom(x->display, name, False));
    };
    return WindowManagerRunning(window) && supports("_NET_WM_STATE_HIDDEN") && supports("_NET_WM_ACTION_MINIMIZE");
}

bool WindowOnScreen(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x) {
        const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
        return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    }
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x->display, x->window, &attributes) && attributes.map_state == IsViewable;
}

void BringWindowBack(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x || !WindowManagerRunning(window)) {
        // With no window manager, the program stacks it on top and gives it the keyboard itself.
        SDL_RestoreWindow(window);
        if (connectionLost) return;  // ended while SDL waited for the map: a second wait would never end
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        return;
    }
    // SDL's record may still call the window shown, which would make its own calls do nothing, and its map waits
    // for the window manager; so the server is asked directly, and SDL hears of the result as events.
    AskManagerToActivate(x->display, x->window);
}

std::string WhyNotInFront(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x) {
        const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
        if (!WindowOnScreen(window)) return "its window is not on the screen";
        return flags & SDL_WINDOW_INPUT_FOCUS ? "" : "its window does not have the keyboard";
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x->display, x->window, &attributes)) return "its window is gone";
    if (attributes.map_state == IsUnmapped) return "its window is not mapped";
    if (attributes.map_state == IsUnviewable) return "its window is mapped but not viewable (a frame of it is not)";
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(x->display, &focus, &revertTo);
    if (focus == x->window) return "";
    return "its window does not have the keyboard (the focus is on window " + std::to_string(focus) + ")";
}

void BringX11WindowForward(_XDisplay* display, unsigned long window)
{
    if (ManagerRuns(display))
        AskManagerToActivate(display, window);
    else
        XRaiseWindow(display, window);
    // A window manager that counts the window active already does nothing more, though another program may have
    // taken the keyboard behind its back (matchbox keeps a dialog in front and active): the keyboard is given here.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

void KeepGoneWindowsForgiven()
{
    const XErrorHandler before = XSetErrorHandler(ForgiveGoneWindows);
    if (before != ForgiveGoneWindows) errorsBefore = before;
}

std::optional<DesktopPlace> DesktopPointer(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x) return std::nullopt;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(x->display, x->window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
        return std::nullopt;
    for (int screen = 0; screen < ScreenCount(x->display); ++screen) {
        if (RootWindow(x->display, screen) != root) continue;
        const int right = DisplayWidth(x->display, screen) - 1, bottom = DisplayHeight(x->display, screen) - 1;
        return DesktopPlace{
            {rootX, rootY}, rootX <= 0 || rootY <= 0 || rootX >= right || rootY >= bottom, {windowX, windowY}};
    }
    return DesktopPlace{{rootX, rootY}, false, {windowX, windowY}};
}

bool WarpDesktopPointer(SDL_Window* window, POINT inWindow)
{
    const auto x = X11Of(window);
    if (!x) return false;
    XWarpPointer(x->display, None, x->window, 0, 0, 0, 0, static_cast<int>(inWindow.x), static_cast<int>(inWindow.y));
    XFlush(x->display);
    return true;
}

bool ServedByXWayland(Display* display)
{
    // The connection last asked about and its answer: the program's connections are all to one server.
    static Display* asked = nullptr;
    static bool xwayland = false;
    if (display == asked) return xwayland;
    int events = 0, errors = 0;
    XRRScreenResources* resources = XRRQueryExtension(display, &events, &errors)
                                        ? XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))
                                        : nullptr;
    xwayland = resources && NamesAnXWaylandOutput(display, resources);
    if (resources) XRRFreeScreenResources(resources);
    asked = display;
    return xwayland;
}

// Asked at every read of the mouse: the answer is kept once a window has told it.
bool PointerOwnedByCompositor(SDL_Window* window)
{
    static std::optional<bool> known;  // the program's windows are all on one server
    if (known) return *known;
    const auto x = X11Of(window);
    if (!x) return OnWayland();  // SDL's own Wayland driver: the compositor owns the pointer all the more
    known = ServedByXWayland(x->display);
    return *known;
}

void WatchForDestroyedWindows()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    KeepGoneWindowsForgiven();
}

bool ConnectionLost() { return connectionLost || WaylandConnectionLost(); }

bool DisplayConnectionEnded() { return ConnectionLost() || DialogConnectionLost(); }

void KeepConnectionLossHandled()
{
    KeepConnectionsGoing();
    KeepWaylandDialogConnectionGoing();
    GdkDisplay* dialogs = gdk_display_get_default();
    if (dialogConnection || !dialogs || !GDK_IS_X11_DISPLAY(dialogs)) return;
    dialogConnection = gdk_x11_display_get_xdisplay(dialogs);
    XSetIOErrorExitHandler(dialogConnection, QuitWithoutDialogConnection, nullptr);
    // GDK's X backend reads the keyboard map when it first needs it (a key event, a key's name) and ends the program
    // when the map does not come, as it never does from a server that has gone: it is read now, while the server is
    // there, and later changes are read into it without that end.
    gdk_keymap_get_direction(gdk_keymap_get_for_display(dialogs));
}

bool WhileWindowHeld(SDL_Window* window, const std::function<void()>& call)
{
    const auto x = X11Of(window);
    if (!x) {
        call();
        return true;
    }
    XGrabServer(x->display);
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(x->display, x->window, &attributes) != 0;
    if (exists) call();
    XUngrabServer(x->display);
    XFlush(x->display);
    return exists;
}

void WatchDesktopOf(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x) return;
    windowsOnConnection.emplace_back(window, x->window);
    LearnGlxErrors(x->display);
    WatchConnection(x->display);
    WatchDesktopChanges(x->display);
}

void ForgetDesktopOf(SDL_Window* window)
{
    std::erase_if(windowsOnConnection, [window](const auto& known) { return known.first == window; });
}

bool DialogConnectionLost() { return dialogConnectionLost || WaylandDialogConnectionLost(); }

bool ServerHasWindow(SDL_Window* window)
{
    const auto x = X11Of(window);
    if (!x) return !WaylandConnectionLost();
    if (connectionLost) return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x->display, x->window, &attributes) != 0 && !connectionLost;
}

void UngrabDesktopInput()
{
    if (!connection || connectionLost) return;
    XUngrabPointer(connection, CurrentTime);
    XUngrabKeyboard(connection, CurrentTime);
    XSync(connection, False);
}

void TakeOffScreenFromAfar(const std::vector<SDL_Window*>& windows)
{
    if (!connection || connectionLost) return;
    // The server gone meanwhile leaves nothing to take off, and the connection goes on as every other does.
    Display* afar = XOpenDisplay(DisplayString(connection));
    if (!afar) return;
    for (SDL_Window* window : windows)
        if (const auto x = X11Of(window)) XUnmapWindow(afar, x->window);
    XSync(afar, False);
    XCloseDisplay(afar);
}

bool TellsOfDestroyedWindow(const SDL_Event& event, SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x11 = event.syswm.msg->msg.x11.event;
    const auto x = X11Of(window);
    return x && x11.type == DestroyNotify && x11.xdestroywindow.window == x->window;
#else
    (void)event;
    (void)window;
    return false;
#endif
}

}  // namespace platform
