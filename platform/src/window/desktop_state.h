// What the desktop does with the program's top window, as the X server last told it, and what the program does about
// a change of it. A window manager may start, end or be replaced at any moment and any number of times; the program
// does not follow each manager's events, it compares what it reads now with what it last acted on. While a manager
// holds the screen, placing the window and giving it the keyboard are its work. With none, they are the program's: a
// window off the screen is shown; once on it, it is raised and given the keyboard when the screen has just become the
// program's (the manager gone, the window given back to the root) or the window has just come on the screen, and it
// takes the keyboard whenever that is nobody's, as where no manager ran from the start. Under a manager, the window
// takes back a keyboard that became nobody's where the window had it last (a manager that ends or is replaced leaves
// the focus to nobody, and the one after it may give it to nobody either), and asks every manager that takes it anew
// (a new frame, another manager), and every manager that shows it without full screen, for full screen again where the
// program has it full screen: a manager that ends may take the window's state with it, and the next one then keeps
// the window at its own size; one that gives an iconified window back may give it back at its own size. The screen's size changed
// (`xrandr -s`) is met as at a start at that size: with no manager the window is put in the middle again, under one
// full screen is asked for again (a manager that does not follow the new size itself then does). A window the screen has just
// become the program's under is put in the middle of the screen, as the program makes its windows: a manager that
// ends leaves it where its frame was, off by the frame's edges, and after a few ends it leaves the screen. A window
// put somewhere new or shown again has lost its picture, which is drawn again.
#pragma once
#include "platform/win32_base.h"

namespace platform {

struct DesktopState {
    // A window manager holds the screen: it owns the screen's WM_S0 selection, it names itself on the root window, or
    // it has the window in a frame of its own (twm does neither of the first two).
    bool managerHolds = false;
    unsigned long parent = 0;  // the window's parent: the root, or a manager's frame
    bool viewable = false;     // mapped, and so are all its ancestors
    // The keyboard's focus is nobody's: none, the root, the window under the pointer, or the manager's own window
    // (where openbox and xfwm4 put it while they give it to no window).
    bool keyboardFree = false;
    // The window has the keyboard's focus, or had it when the focus last was somebody's under a steady manager (a
    // window of a manager that is coming or going counts as nobody's).
    bool keyboardOwn = false;
    unsigned long manager = 0;              // the window the manager names itself by; 0 where none does
    int screenWidth = 0, screenHeight = 0;  // the screen's size (0 before the first look)
    bool fullScreen = false;                // the manager shows the window full screen (_NET_WM_STATE says so)

    bool operator==(const DesktopState&) const = default;
};

struct DesktopActs {
    bool show = false;             // map the window
    bool centre = false;           // put it in the middle of the screen
    bool raise = false;            // stack it above the others
    bool takeKeyboard = false;     // give it the keyboard's focus
    bool redraw = false;           // present its picture again, unchanged or not
    bool fullScreenAgain = false;  // ask the manager for full screen again, where the program has it so

    bool operator==(const DesktopActs&) const = default;
};

// What to do now, from the state last acted on and the state read now; wanted: the program means the window to be
// on the screen (shown, and not hidden or minimised by the program).
PLATFORM_API DesktopActs ActsOn(const DesktopState& acted, const DesktopState& now, bool wanted);

}  // namespace platform
