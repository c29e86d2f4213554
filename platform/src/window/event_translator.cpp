#include "window/event_translator.h"

#include <algorithm>

#include "platform/win32_messages.h"
#include "text/cp1251.h"
#include "window/key_table.h"

namespace {

using platform::TranslatedMessage;

WPARAM MouseKeys(Uint32 buttons, Uint16 mods)
{
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
    if (mods & KMOD_SHIFT) keys |= MK_SHIFT;
    if (mods & KMOD_CTRL) keys |= MK_CONTROL;
    return keys;
}

Uint32 MaskOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return SDL_BUTTON_LMASK;
    case SDL_BUTTON_RIGHT: return SDL_BUTTON_RMASK;
    case SDL_BUTTON_MIDDLE: return SDL_BUTTON_MMASK;
    default: return 0;
    }
}

UINT ButtonMessage(Uint8 button, bool down)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return WM_NULL;
    }
}

// Every second press of a run of clicks completes a double click, as the third starts the next pair.
UINT PressMessage(const SDL_MouseButtonEvent& button, bool doubleClicks)
{
    const UINT message = ButtonMessage(button.button, true);
    if (message == WM_NULL || !doubleClicks || button.clicks < 2 || button.clicks % 2 != 0) return message;
    return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
}

// Where a mouse event happens in client pixels, and whether that is on the client area.
struct MousePlace {
    int x = 0;
    int y = 0;
    bool onClient = true;
};

int KeptWithin(int value, int size) { return std::clamp(value, 0, std::max(size - 1, 0)); }

// At window point (x, y); in relative mode where the desktop's pointer is, else the cursor moved by (dx, dy) counts.
MousePlace PlaceOf(Sint32 x, Sint32 y, Sint32 dx, Sint32 dy, const platform::TranslationContext& context)
{
    const platform::ViewTransform& view = context.view;
    if (context.relativeMouse && !context.heldPointer)
        return {KeptWithin(context.cursor.x + dx, view.clientWidth),
                KeptWithin(context.cursor.y + dy, view.clientHeight)};
    const POINT at = context.relativeMouse ? *context.heldPointer : POINT{x, y};
    MousePlace place;
    platform::WindowPointToClient(view, at.x, at.y, place.x, place.y);
    place.onClient = platform::WindowPointOnClient(view, at.x, at.y);
    return place;
}

// The position of a context menu asked for from the keyboard: no point at all.
constexpr LPARAM kKeyboardContextMenu = -1;

// A mouse message at the place, after the WM_SETCURSOR that Windows sends first; a right button released over the
// client area then asks for a context menu at that point of the screen.
std::vector<TranslatedMessage> MouseMessages(Uint32 windowID, UINT message, WPARAM keys, const MousePlace& place,
                                             const platform::TranslationContext& context)
{
    const WORD hit = place.onClient ? HTCLIENT : HTNOWHERE;
    const LPARAM point = MAKELPARAM(static_cast<WORD>(place.x), static_cast<WORD>(place.y));
    const WPARAM window = reinterpret_cast<WPARAM>(context.window);
    std::vector<TranslatedMessage> out = {{windowID, WM_SETCURSOR, window, MAKELPARAM(hit, static_cast<WORD>(message))},
                                          {windowID, message, keys, point}};
    if (message == WM_RBUTTONUP && place.onClient) {
        const int screenX = context.clientOrigin.x + place.x;
        const int screenY = context.clientOrigin.y + place.y;
        out.push_back(
            {windowID, WM_CONTEXTMENU, window, MAKELPARAM(static_cast<WORD>(screenX), static_cast<WORD>(screenY))});
    }
    return out;
}

// Alt without Ctrl makes a system key, as does F10 alone; Ctrl+Alt (AltGr) keys are ordinary keys. Releasing
// the context-menu key, or F10 with Shift, asks for a context menu from the keyboard.
std::vector<TranslatedMessage> KeyMessages(const SDL_KeyboardEvent& key, HWND window)
{
    const platform::KeyInfo info = platform::KeyOfScancode(key.keysym.scancode, key.keysym.sym);
    if (info.vk == 0) return {};
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool system = (alt && !ctrl) || info.vk == VK_F10;
    const bool down = key.state == SDL_PRESSED;
    platform::KeyLParamFields fields;
    fields.scanCode = info.scanCode;
    fields.extended = info.extended;
    fields.altHeld = alt;
    fields.wasDown = !down || key.repeat != 0;
    fields.released = !down;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    std::vector<TranslatedMessage> out = {
        {key.windowID, message, static_cast<WPARAM>(info.vk), platform::MakeKeyLParam(fields)}};
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    if (!down && (info.vk == VK_APPS || (info.vk == VK_F10 && shift)))
        out.push_back({key.windowID, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), kKeyboardContextMenu});
    return out;
}

// One WM_CHAR per character that Windows-1251 has; others are dropped.
std::vector<TranslatedMessage> CharMessages(const SDL_TextInputEvent& text)
{
    std::vector<TranslatedMessage> out;
    for (char32_t cp : platform::DecodeUtf8(text.text))
        if (auto byte = platform::CodePointTo1251(cp)) out.push_back({text.windowID, WM_CHAR, *byte, 1});
    return out;
}

std::vector<TranslatedMessage> WindowMessages(const SDL_WindowEvent& window)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: return {{window.windowID, WM_ACTIVATEAPP, TRUE, 0}};
    case SDL_WINDOWEVENT_FOCUS_LOST: return {{window.windowID, WM_ACTIVATEAPP, FALSE, 0}};
    case SDL_WINDOWEVENT_CLOSE: return {{window.windowID, WM_CLOSE, 0, 0}};
    // What the window showed is lost in part: as on Windows, the paint message wakes a loop that waits for input,
    // and its next frame shows the picture whole again.
    case SDL_WINDOWEVENT_EXPOSED: return {{window.windowID, WM_PAINT, 0, 0}};
    default: return {};
    }
}

}  // namespace

namespace platform {

std::vector<TranslatedMessage> TranslateSdlEvent(const SDL_Event& event, const TranslationContext& context)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return KeyMessages(event.key, context.window);
    case SDL_TEXTINPUT: return CharMessages(event.text);
    case SDL_MOUSEMOTION:
        return MouseMessages(event.motion.windowID, WM_MOUSEMOVE, MouseKeys(event.motion.state, context.keyMods),
                             PlaceOf(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel, context),
                             context);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const UINT message = event.type == SDL_MOUSEBUTTONDOWN ? PressMessage(event.button, context.doubleClicks)
                                                               : ButtonMessage(event.button.button, false);
        if (message == WM_NULL) return {};
        return MouseMessages(event.button.windowID, message,
                             MouseKeys(MouseButtonsAfter(event, context.mouseButtons), context.keyMods),
                             PlaceOf(event.button.x, event.button.y, 0, 0, context), context);
    }
    case SDL_WINDOWEVENT: return WindowMessages(event.window);
    case SDL_QUIT: return {{0, WM_CLOSE, 0, 0}};
    default: return {};
    }
}

Uint32 MouseButtonsAfter(const SDL_Event& event, Uint32 mouseButtons)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: return event.motion.state;
    case SDL_MOUSEBUTTONDOWN: return mouseButtons | MaskOf(event.button.button);
    case SDL_MOUSEBUTTONUP: return mouseButtons & ~MaskOf(event.button.button);
    default: return mouseButtons;
    }
}

}  // namespace platform
