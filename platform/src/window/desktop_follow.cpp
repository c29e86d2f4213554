#include "window/desktop_follow.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <string>

#include "display/presenter.h"
#include "window/desktop_state.h"
#include "window/x11_desktop.h"
#include "window/x11_manager.h"

namespace platform {

namespace {

Display* connection = nullptr;  // SDL's, from its first window on
Atom managerCheck = None;       // _NET_SUPPORTING_WM_CHECK
Atom wmState = None;            // _NET_WM_STATE
int selectionEvents = -1;       // XFixes' first event number; -1 without XFixes
// Something may have changed since the last look; the first look reads in any case. Notes of properties are told
// while Xlib converts the server's words, on whichever thread reads the connection.
std::atomic<bool> changeTold{true};
// The window the state was last acted on for, and that state.
Window followed = 0;
DesktopState acted;

Window X11WindowOf(SDL_Window* sdl)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
#else
    (void)sdl;
    return 0;
#endif
}

// The root's events that tell of the desktop are added to those SDL asked for.
void WatchRoot(Display* display, Window root)
{
    XWindowAttributes attributes{};
    const long asked = XGetWindowAttributes(display, root, &attributes) ? attributes.your_event_mask : 0;
    XSelectInput(display, root, asked | PropertyChangeMask | FocusChangeMask | StructureNotifyMask);
}

// The screen's manager selection, whoever takes it, lets it go, or ends holding it.
void WatchSelection(Display* display, Window root)
{
    int firstEvent = 0, firstError = 0, major = 5, minor = 0;
    if (!XFixesQueryExtension(display, &firstEvent, &firstError) || !XFixesQueryVersion(display, &major, &minor))
        return;
    selectionEvents = firstEvent;
    const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
    XFixesSelectSelectionInput(display, root, XInternAtom(display, name.c_str(), False),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
}

// Whether the window's _NET_WM_STATE, which its manager keeps, names full screen.
bool ShownFullScreen(Display* display, Window window)
{
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const bool read = WithoutErrors(display, [&] {
        XGetWindowProperty(display, window, wmState, 0, 64, False, XA_ATOM, &type, &format, &count, &left, &data);
    });
    if (read && type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count && !found; ++i)
            found = reinterpret_cast<const Atom*>(data)[i] == fullScreen;
    if (data) XFree(data);
    return found;
}

// The desktop's state for the window; false when the window is gone. The window the root names as its manager's is
// watched for its end (its destruction), whichever it is now: a manager started again may have the same one.
bool ReadState(Display* display, Window window, DesktopState& now)
{
    const Window manager = ManagerWindow(display);
    if (manager != 0) WithoutErrors(display, [&] { XSelectInput(display, manager, StructureNotifyMask); });
    Window root = 0, parent = 0, focus = None;
    int revertTo = 0;
    XWindowAttributes attributes{};
    const bool there = WithoutErrors(display, [&] {
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children) XFree(children);
        XGetWindowAttributes(display, window, &attributes);
        XGetInputFocus(display, &focus, &revertTo);
    });
    if (!there) return false;
    now.parent = parent;
    now.viewable = attributes.map_state == IsViewable;
    now.managerHolds = ManagerSelectionHeld(display) || manager != 0 || parent != root;
    now.keyboardFree = focus == None || focus == PointerRoot || focus == root || (manager != 0 && focus == manager);
    now.keyboardOwn = focus == window;
    now.manager = manager;
    now.fullScreen = ShownFullScreen(display, window);
    XWindowAttributes screen{};
    if (XGetWindowAttributes(display, root, &screen)) {
        now.screenWidth = screen.width;
        now.screenHeight = screen.height;
    }
    return true;
}

// The window in the middle of its screen, at the size it has; the screen's size as the server has it now (Xlib's
// record of it is the connection's first).
void Centre(Display* display, Window window)
{
    XWindowAttributes attributes{}, screen{};
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XGetWindowAttributes(display, RootWindowOfScreen(attributes.screen), &screen))
        return;
    XMoveWindow(display, window, (screen.width - attributes.width) / 2, (screen.height - attributes.height) / 2);
}

// The manager asked, as EWMH has it, to show the window over the whole screen.
void AskFullScreen(Display* display, Window window)
{
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = window;
    ask.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = 1;  // add
    ask.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    ask.xclient.data.l[3] = 1;  // asked for by an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
}

void Act(Display* display, Window window, const DesktopActs& acts, bool fullScreen)
{
    if (acts.fullScreenAgain && fullScreen) AskFullScreen(display, window);
    if (acts.centre) WithoutErrors(display, [&] { Centre(display, window); });
    if (acts.show) XMapWindow(display, window);
    if (acts.raise) XRaiseWindow(display, window);
    // The window may leave the screen meanwhile, and the keyboard given to a window that is not viewable is an error.
    if (acts.takeKeyboard)
        WithoutErrors(display, [&] { XSetInputFocus(display, window, RevertToParent, CurrentTime); });
    XFlush(display);
    if (acts.redraw) display::ActivePresenter().PictureLost();
}

}  // namespace

void WatchDesktopChanges(Display* display)
{
    connection = display;
    managerCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    wmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Window root = DefaultRootWindow(display);
    WatchRoot(display, root);
    if (selectionEvents < 0) WatchSelection(display, root);
    changeTold = true;
}

void NoteForeignPropertyChange(unsigned long window, unsigned long property)
{
    if (connection && property == managerCheck && window == DefaultRootWindow(connection)) changeTold = true;
}

void NoteDesktopEvent(const SDL_Event& event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x11 = event.syswm.msg->msg.x11.event;
    const int type = x11.type;
    switch (type) {
    case PropertyNotify:
        // The manager's record of the window's state (full screen) changed.
        if (x11.xproperty.atom == wmState) changeTold = true;
        break;
    case ConfigureNotify:
        // The root's: the screen's size changed.
        if (connection && x11.xconfigure.window == DefaultRootWindow(connection)) changeTold = true;
        break;
    case ReparentNotify:
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
    case FocusIn:
    case FocusOut: changeTold = true; break;
    default:
        if (selectionEvents >= 0 && type == selectionEvents + XFixesSelectionNotify) changeTold = true;
    }
#else
    (void)event;
#endif
}

bool FollowDesktop(SDL_Window* window, bool wanted)
{
    if (!connection || ConnectionLost() || !changeTold.exchange(false)) return false;
    const Window x11 = X11WindowOf(window);
    if (x11 == 0) return true;
    if (x11 != followed) {
        followed = x11;
        acted = DesktopState{};
    }
    DesktopState now;
    if (!ReadState(connection, x11, now)) return true;
    // The keyboard the window had is remembered while it is nobody's, and while managers come and go (one that has
    // not yet named itself, or has just replaced another, may rest it a moment on a window of its own).
    const bool steady = now.manager != 0 && now.manager == acted.manager && now.parent == acted.parent;
    if (now.keyboardFree || !steady) now.keyboardOwn = now.keyboardOwn || acted.keyboardOwn;
    const bool fullScreen =
        (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    Act(connection, x11, ActsOn(acted, now, wanted), fullScreen);
    acted = now;
    // While the keyboard the window is owed is nobody's, the next look reads again, until the window has it or
    // another window does: a manager that frames the window shows it by mapping its frame, which tells the window
    // nothing, and one that has just come may leave the keyboard on the root after the last change it told of.
    if (wanted && now.managerHolds && now.keyboardFree && now.keyboardOwn) changeTold = true;
    return true;
}

}  // namespace platform
