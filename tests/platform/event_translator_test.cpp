/*
 * Tests the translation of SDL events into window messages. Builders make SDL events of each kind,
 * all for window 7, and context builders describe the window: held buttons and modifiers, whether
 * its class takes double clicks, how its client is scaled and offset, whether the program holds
 * the mouse, and where its client sits on the screen. Each case in a table runs TranslateSdlEvent
 * and compares every message field by field. A second test feeds MouseButtonsAfter a run of events
 * to show how the held-button mask carries from one event to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32_messages.h"
#include "window/event_translator.h"

using platform::TranslatedMessage;
using platform::TranslationContext;

namespace {

// The pressed or released state follows from the event type, so callers pass only the type. The
// symbol defaults to unknown: the arrow and keypad cases pass none and still expect a virtual key,
// so for those keys the code is taken from the scan code, while letters and digits take it from
// the symbol.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE,
              Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.windowID = 7;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 7;
    // Copying one byte short of the field, into a zero-filled event, keeps the text terminated;
    // longer input is cut off rather than overrunning.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event Motion(Sint32 x, Sint32 y, Uint32 state)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = 7;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

// A motion of (dx, dy) counts that SDL reports at window point (x, y).
SDL_Event RelativeMotion(Sint32 x, Sint32 y, Sint32 dx, Sint32 dy)
{
    // The button state is left at zero, so a relative motion carries no held buttons.
    SDL_Event e = Motion(x, y, 0);
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// The click count is what separates a press from a double click. The cases expect 2 and 4 to be
// double clicks and 3 a plain press, so each even count ends a pair.
SDL_Event Button(Uint32 type, Uint8 button, Sint32 x, Sint32 y, Uint8 clicks = 1)
{
    SDL_Event e{};
    e.button.clicks = clicks;
    e.type = type;
    e.button.windowID = 7;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Window(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 7;
    e.window.event = event;
    return e;
}

SDL_Event Quit()
{
    // A quit event is given no window ID, and the case for it expects window 0, the top window, as
    // the target of WM_CLOSE.
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// The handle is never dereferenced. It is only placed in the context and then expected back as the
// wParam of WM_SETCURSOR and WM_CONTEXTMENU, so any value distinct from zero serves.
const HWND kWindow = reinterpret_cast<HWND>(0x5A0);
const WPARAM kWindowParam = reinterpret_cast<WPARAM>(kWindow);

TranslationContext Context(Uint32 buttons = 0, Uint16 mods = KMOD_NONE)
{
    TranslationContext c;
    c.window = kWindow;
    c.mouseButtons = buttons;
    c.keyMods = mods;
    return c;
}

// A window whose class takes double clicks.
TranslationContext DoubleClicks()
{
    TranslationContext c = Context();
    c.doubleClicks = true;
    return c;
}

// A 1280 x 960 window point space showing the client at twice its size, with an 80-point bar on the left.
TranslationContext Scaled()
{
    // The client is mapped back from a window point as (point - origin) / scale, rounded down.
    // Window point (281, 101) gives ((281 - 80) / 2, 101 / 2) = (100, 50). With a 960-point height
    // at scale 2, the client is 480 high, so y is clamped to 479.
    TranslationContext c = Context();
    c.view.originX = 80;
    c.view.scaleX = 2;
    c.view.scaleY = 2;
    return c;
}

// The scaled window while the program holds the mouse, its cursor at client (100, 50), where the desktop's
// pointer is not known.
TranslationContext Held()
{
    // With no desktop pointer known, relative counts move this cursor one client pixel each: (100,
    // 50) with (7, -3) gives (107, 47). The SDL window point of the event is ignored, and the
    // result is clamped to the client, so (-500, 900) gives (0, 479).
    TranslationContext c = Scaled();
    c.relativeMouse = true;
    c.cursor = {100, 50};
    return c;
}

// The same with the desktop's pointer at a window point.
TranslationContext HeldWithPointerAt(POINT pointer)
{
    TranslationContext c = Held();
    c.heldPointer = pointer;
    return c;
}

// A window whose client area starts at (100, 50) on the screen.
TranslationContext Placed()
{
    TranslationContext c = Context();
    // A right-button release at client (100, 50) asks for a context menu at the screen point (200,
    // 100), the client origin plus the client point.
    c.clientOrigin = {100, 50};
    return c;
}

// The WM_SETCURSOR that comes before a mouse message.
TranslatedMessage SetCursorBefore(UINT mouseMessage, WORD hit = HTCLIENT)
{
    // The hit-test code sits in the low word and the mouse message that follows in the high word.
    // A point off the client, such as on the bar, is expected to carry HTNOWHERE instead of
    // HTCLIENT.
    return {7, WM_SETCURSOR, kWindowParam, MAKELPARAM(hit, static_cast<WORD>(mouseMessage))};
}

struct Case {
    const char* name;
    SDL_Event event;
    TranslationContext context;
    std::vector<TranslatedMessage> expected;
};

}  // namespace

TEST(EventTranslator, TurnsSdlEventsIntoWindowMessages)
{
    const LPARAM at100x50 = MAKELPARAM(100, 50);
    // The key lParams follow the Win32 keystroke layout: a repeat count of 1 in bits 0 to 15, the
    // scan code in bits 16 to 23, bit 24 for extended keys, bit 29 when Alt is down, bit 30 for
    // the previous state and bit 31 for a release. So 0x014B0001 is the left arrow: scan code
    // 0x4B, extended, pressed. 0xC14B0001 is the same key released, and 0x401E0001 is an
    // auto-repeated A. AltGr, that is Ctrl with Alt, keeps bit 29 but stays WM_KEYDOWN.
    const std::vector<Case> cases = {
        {"left arrow down: extended",
         Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT),
         Context(),
         {{7, WM_KEYDOWN, VK_LEFT, 0x014B0001}}},
        {"left arrow up: previous state and transition",
         Key(SDL_KEYUP, SDL_SCANCODE_LEFT),
         Context(),
         {{7, WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC14B0001u)}}},
        {"auto-repeat sets the previous state",
         Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 1),
         Context(),
         {{7, WM_KEYDOWN, 'A', 0x401E0001}}},
        {"letters follow the layout, scan codes the position",
         Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a),
         Context(),
         {{7, WM_KEYDOWN, 'A', 0x00100001}}},
        {"digit", Key(SDL_KEYDOWN, SDL_SCANCODE_0, SDLK_0), Context(), {{7, WM_KEYDOWN, '0', 0x000B0001}}},
        {"Alt+F4 is a system key with the Alt bit",
         Key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT),
         Context(),
         {{7, WM_SYSKEYDOWN, VK_F4, 0x203E0001}}},
        {"Alt+X released while Alt is held",
         Key(SDL_KEYUP, SDL_SCANCODE_X, SDLK_x, KMOD_LALT),
         Context(),
         {{7, WM_SYSKEYUP, 'X', static_cast<LPARAM>(0xE02D0001u)}}},
        {"Ctrl+Alt (AltGr) is an ordinary key",
         Key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e, KMOD_RALT | KMOD_LCTRL),
         Context(),
         {{7, WM_KEYDOWN, 'E', 0x20120001}}},
        {"F10 alone is a system key",
         Key(SDL_KEYDOWN, SDL_SCANCODE_F10),
         Context(),
         {{7, WM_SYSKEYDOWN, VK_F10, 0x00440001}}},
        {"right Ctrl: extended Ctrl",
         Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL),
         Context(),
         {{7, WM_KEYDOWN, VK_CONTROL, 0x011D0001}}},
        {"right Shift: its own scan code",
         Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT),
         Context(),
         {{7, WM_KEYDOWN, VK_SHIFT, 0x00360001}}},
        {"keypad Enter: extended Return",
         Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER),
         Context(),
         {{7, WM_KEYDOWN, VK_RETURN, 0x011C0001}}},
        {"a key without a code makes nothing", Key(SDL_KEYDOWN, SDL_SCANCODE_F13), Context(), {}},
        {"the context-menu key pressed: only the key",
         Key(SDL_KEYDOWN, SDL_SCANCODE_APPLICATION),
         Context(),
         {{7, WM_KEYDOWN, VK_APPS, 0x015D0001}}},
        {"the context-menu key released asks for a context menu without a point",
         Key(SDL_KEYUP, SDL_SCANCODE_APPLICATION),
         Context(),
         {{7, WM_KEYUP, VK_APPS, static_cast<LPARAM>(0xC15D0001u)}, {7, WM_CONTEXTMENU, kWindowParam, -1}}},
        {"Shift+F10 released asks for one too",
         Key(SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT),
         Context(),
         {{7, WM_SYSKEYUP, VK_F10, static_cast<LPARAM>(0xC0440001u)}, {7, WM_CONTEXTMENU, kWindowParam, -1}}},
        {"Cyrillic text in Windows-1251", Text("жЁ"), Context(), {{7, WM_CHAR, 0xE6, 1}, {7, WM_CHAR, 0xA8, 1}}},
        {"characters outside the code page are dropped",
         Text("a\xF0\x9F\x98\x80\xE2\x82\xAC"),
         Context(),
         {{7, WM_CHAR, 'a', 1}, {7, WM_CHAR, 0x88, 1}}},
        {"mouse move with the left button",
         Motion(100, 50, SDL_BUTTON_LMASK),
         Context(),
         {SetCursorBefore(WM_MOUSEMOVE), {7, WM_MOUSEMOVE, MK_LBUTTON, at100x50}}},
        {"mouse move in a scaled, letterboxed window",
         Motion(281, 101, 0),
         Scaled(),
         {SetCursorBefore(WM_MOUSEMOVE), {7, WM_MOUSEMOVE, 0, at100x50}}},
        {"mouse on the bar keeps to the client's edge and is over no part of it",
         Motion(10, 2000, 0),
         Scaled(),
         {SetCursorBefore(WM_MOUSEMOVE, HTNOWHERE), {7, WM_MOUSEMOVE, 0, MAKELPARAM(0, 479)}}},
        {"a held mouse's move happens where the desktop's pointer is, whatever its counts and SDL's place",
         RelativeMotion(900, 10, 7, -3),
         HeldWithPointerAt({281, 101}),
         {SetCursorBefore(WM_MOUSEMOVE), {7, WM_MOUSEMOVE, 0, at100x50}}},
        {"a held mouse's button acts where the desktop's pointer is",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2000, 2000),
         HeldWithPointerAt({281, 101}),
         {SetCursorBefore(WM_LBUTTONDOWN), {7, WM_LBUTTONDOWN, MK_LBUTTON, at100x50}}},
        {"a held mouse's pointer on the bar keeps to the client's edge and is over no part of it",
         RelativeMotion(900, 10, -7, 3),
         HeldWithPointerAt({10, 2000}),
         {SetCursorBefore(WM_MOUSEMOVE, HTNOWHERE), {7, WM_MOUSEMOVE, 0, MAKELPARAM(0, 479)}}},
        {"where the desktop's pointer is not known, a held mouse moves the cursor one client pixel a count",
         RelativeMotion(900, 10, 7, -3),
         Held(),
         {SetCursorBefore(WM_MOUSEMOVE), {7, WM_MOUSEMOVE, 0, MAKELPARAM(107, 47)}}},
        {"and keeps the cursor on the client area",
         RelativeMotion(0, 0, -500, 900),
         Held(),
         {SetCursorBefore(WM_MOUSEMOVE), {7, WM_MOUSEMOVE, 0, MAKELPARAM(0, 479)}}},
        {"and its button acts where the cursor is",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2000, 2000),
         Held(),
         {SetCursorBefore(WM_LBUTTONDOWN), {7, WM_LBUTTONDOWN, MK_LBUTTON, at100x50}}},
        {"right button down, left held, Shift and Ctrl",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50),
         Context(SDL_BUTTON_LMASK, KMOD_LSHIFT | KMOD_RCTRL),
         {SetCursorBefore(WM_RBUTTONDOWN),
          {7, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL, at100x50}}},
        {"left button up leaves its bit out",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50),
         Context(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK),
         {SetCursorBefore(WM_LBUTTONUP), {7, WM_LBUTTONUP, MK_MBUTTON, at100x50}}},
        {"middle button",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 50),
         Context(),
         {SetCursorBefore(WM_MBUTTONDOWN), {7, WM_MBUTTONDOWN, MK_MBUTTON, at100x50}}},
        {"right button up over the client asks for a context menu at its screen point",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 50),
         Placed(),
         {SetCursorBefore(WM_RBUTTONUP),
          {7, WM_RBUTTONUP, 0, at100x50},
          {7, WM_CONTEXTMENU, kWindowParam, MAKELPARAM(200, 100)}}},
        {"right button up on the bar asks for none",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 2000),
         Scaled(),
         {SetCursorBefore(WM_RBUTTONUP, HTNOWHERE), {7, WM_RBUTTONUP, 0, MAKELPARAM(0, 479)}}},
        {"the second press of a double click",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, 2),
         DoubleClicks(),
         {SetCursorBefore(WM_LBUTTONDBLCLK), {7, WM_LBUTTONDBLCLK, MK_LBUTTON, at100x50}}},
        {"a right double click",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50, 4),
         DoubleClicks(),
         {SetCursorBefore(WM_RBUTTONDBLCLK), {7, WM_RBUTTONDBLCLK, MK_RBUTTON, at100x50}}},
        {"a third press starts a new pair",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, 3),
         DoubleClicks(),
         {SetCursorBefore(WM_LBUTTONDOWN), {7, WM_LBUTTONDOWN, MK_LBUTTON, at100x50}}},
        {"a double click's release stays a release",
         Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50, 2),
         DoubleClicks(),
         {SetCursorBefore(WM_LBUTTONUP), {7, WM_LBUTTONUP, 0, at100x50}}},
        {"without CS_DBLCLKS a double click is two presses",
         Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, 2),
         Context(),
         {SetCursorBefore(WM_LBUTTONDOWN), {7, WM_LBUTTONDOWN, MK_LBUTTON, at100x50}}},
        {"side buttons make nothing", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), Context(), {}},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), Context(), {{7, WM_ACTIVATEAPP, TRUE, 0}}},
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), Context(), {{7, WM_ACTIVATEAPP, FALSE, 0}}},
        {"close request", Window(SDL_WINDOWEVENT_CLOSE), Context(), {{7, WM_CLOSE, 0, 0}}},
        {"an expose asks for a paint", Window(SDL_WINDOWEVENT_EXPOSED), Context(), {{7, WM_PAINT, 0, 0}}},
        {"quit request closes the top window", Quit(), Context(), {{0, WM_CLOSE, 0, 0}}},
        {"moving the real window makes nothing", Window(SDL_WINDOWEVENT_MOVED), Context(), {}},
    };
    // The sizes are asserted before the fields are compared, so got[i] and expected[i] stay in
    // range. A size mismatch ends the whole test, and the cases after it are not run.
    for (const Case& c : cases) {
        const std::vector<TranslatedMessage> got = platform::TranslateSdlEvent(c.event, c.context);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].windowID, c.expected[i].windowID) << c.name;
            EXPECT_EQ(got[i].message, c.expected[i].message) << c.name;
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << c.name;
            // Printing the received lParam in hex makes a wrong bit in the keystroke layout
            // readable against the expected constant.
            EXPECT_EQ(got[i].lParam, c.expected[i].lParam) << c.name << std::hex << " got 0x" << got[i].lParam;
        }
    }
}

TEST(EventTranslator, TracksTheMouseButtonsAcrossEvents)
{
    // A press sets the button's bit and a release clears it. Left then right down gives both
    // masks, and releasing left leaves only right.
    Uint32 buttons = 0;
    buttons = platform::MouseButtonsAfter(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0), buttons);
    buttons = platform::MouseButtonsAfter(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0), buttons);
    EXPECT_EQ(buttons, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK);
    buttons = platform::MouseButtonsAfter(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0), buttons);
    EXPECT_EQ(buttons, SDL_BUTTON_RMASK);
    // A motion event does not add to the mask; its own button state replaces it. The right button
    // held before is gone once a motion reports only the middle one.
    EXPECT_EQ(platform::MouseButtonsAfter(Motion(0, 0, SDL_BUTTON_MMASK), buttons), SDL_BUTTON_MMASK);
}
