// The queue's inner side: input arriving as SDL events (from SDL or from the headless script), and what
// happens when a window goes.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/win32_base.h"

namespace platform {

// Translates an input event into messages for its window and queues them; while the mouse is held, its events
// happen where the desktop's pointer is in the window, when that is known.
void DeliverSdlEvent(const SDL_Event& event, Uint16 keyMods, std::optional<POINT> heldPointer = std::nullopt);
// Drops the queued messages of a window that is being destroyed.
void ForgetMessagesOf(HWND window);
// Where the system cursor is, in screen coordinates (moved by mouse messages and SetCursorPos).
POINT CursorPosition();
void SetCursorPosition(POINT point);
Uint32 MouseButtonState();

// Another toolkit's events, served whenever the queue is looked at, as one queue serves every window of a thread
// on Windows: a GTK dialog adds its pump while it runs, so that it goes on while its procedure waits on messages.
using MessagePump = void (*)();
void AddMessagePump(MessagePump pump);
void RemoveMessagePump(MessagePump pump);

// WM_CLOSE for the top window, as if its user closed it; a quit when there is no window.
void CloseTopWindow();

}  // namespace platform
