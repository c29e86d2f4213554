#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "display/presenter.h"
#include "platform/headless.h"
#include "platform/single_instance.h"
#include "platform/win32_time.h"
#include "platform/win32_window.h"
#include "quit_signals.h"
#include "window/desktop_follow.h"
#include "window/desktop_pointer.h"
#include "window/event_translator.h"
#include "window/headless_input.h"
#include "window/input_wait.h"
#include "window/key_state.h"
#include "window/message_queue.h"
#include "window/mouse_hold.h"
#include "window/sdl_window_access.h"
#include "window/tray.h"
#include "window/wayland_desktop.h"
#include "window/window_system.h"
#include "window/x11_desktop.h"

namespace {

std::mutex queueLock;  // posting is allowed from any thread
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;

Uint32 mouseButtons = 0;
POINT cursor{0, 0};
bool closeForFramesSent = false;
std::vector<platform::HeadlessIdleCallback> idleCallbacks;
std::vector<platform::SdlEventListener> sdlListeners;
std::vector<platform::MessagePump> messagePumps;

bool IsInputEvent(Uint32 type)
{
    return type == SDL_QUIT || type == SDL_WINDOWEVENT || type == SDL_KEYDOWN || type == SDL_KEYUP ||
           type == SDL_TEXTINPUT || type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
}

Uint32 EventWindowId(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    default: return 0;
    }
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

void Enqueue(const MSG& msg, bool atFront = false)
{
    std::lock_guard<std::mutex> hold(queueLock);
    if (atFront)
        queue.push_front(msg);
    else
        queue.push_back(msg);
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// A window another program destroyed is closed, as if by its user; so is every window when the X server broke off
// the connection.
void NoteDestroyedWindows(const SDL_Event* event)
{
    for (platform::WindowRecord* window : platform::AllWindows())
        if (window->sdl &&
            (platform::ConnectionLost() || (event && platform::TellsOfDestroyedWindow(*event, window->sdl))))
            platform::LoseSdlWindow(*window);
}

// The top window follows what the X server told of the desktop in this look (a window manager started, ended or
// replaced, the window given back or shown: desktop_follow.h), the mouse is held again where the program holds it and
// the X server let go of it (mouse_hold.h), and its picture, where the window lost it, is shown again whether the
// program draws a new one or not. A window brought back at a later copy's word is activated with its token
// (wayland_desktop.h).
void FollowTheDesktop()
{
    const platform::WindowRecord* top = platform::TopWindow();
    const bool shown = top && top->visible && !top->takenOff;
    const bool changed = top && top->sdl && platform::FollowDesktop(top->sdl, shown);
    if (top && top->sdl) platform::ActivateWithKeptToken(top->sdl);
    platform::RenewMouseHold(changed, shown);
    platform::display::ActivePresenter().ShowAgainWhereLost();
}

bool serverEventsRead = false;  // in this look, whatever they made

// SDL's next event but the X server's own, which is looked at as it comes: it lives only until the next poll.
bool PollSdlEvent(SDL_Event& event)
{
    while (SDL_PollEvent(&event)) {
        if (event.type != SDL_SYSWMEVENT) return true;
        serverEventsRead = true;
        NoteDestroyedWindows(&event);
        platform::NoteDesktopEvent(event);
    }
    return false;
}

void PumpSdl()
{
    std::vector<SDL_Event> events;
    SDL_Event event;
    serverEventsRead = false;
    while (PollSdlEvent(event)) events.push_back(event);
    if (platform::ConnectionLost()) NoteDestroyedWindows(nullptr);
    FollowTheDesktop();
    const std::optional<POINT> heldPointer = platform::FollowDesktopPointer(events, PollSdlEvent, !serverEventsRead);
    for (const SDL_Event& e : events) {
        if (IsInputEvent(e.type)) {
            platform::DeliverSdlEvent(e, static_cast<Uint16>(SDL_GetModState()), heldPointer);
            continue;
        }
        for (platform::SdlEventListener listener : sdlListeners) listener(e);
    }
}

void PumpInput()
{
    platform::ServeInstanceRequests();
    platform::ServeQuitSignal();
    for (platform::MessagePump pump : std::vector(messagePumps)) pump();
    if (platform::IsHeadless())
        platform::DeliverDueScriptEvents();
    else
        PumpSdl();
}

bool QueueHoldsSomething()
{
    std::lock_guard<std::mutex> hold(queueLock);
    return !queue.empty() || quitPosted;
}

// One turn of a headless run with nothing to do: time and the frame counter move on, and after the last
// frame the top window is closed as if by its user.
void HeadlessIdleTurn()
{
    const platform::HeadlessSettings& settings = platform::GetHeadlessSettings();
    platform::AdvanceFakeClock(settings.msPerFrame);
    platform::AdvanceHeadlessFrame();
    const long frame = platform::HeadlessFrame();
    for (platform::HeadlessIdleCallback callback : std::vector(idleCallbacks)) callback(frame);
    if (settings.frames >= 0 && frame >= settings.frames && !closeForFramesSent) {
        closeForFramesSent = true;
        platform::CloseTopWindow();
    }
}

}  // namespace

namespace platform {

void DeliverSdlEvent(const SDL_Event& event, Uint16 keyMods, std::optional<POINT> heldPointer)
{
    WindowRecord* target = WindowOfSdlId(EventWindowId(event));
    if (!target) return;
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
        NoteWindowBack(*target);
    TranslationContext context;
    context.mouseButtons = mouseButtons;
    context.keyMods = keyMods;
    context.view = target->view;
    const ClassRecord* windowClass = FindClass(target->className);
    context.doubleClicks = windowClass && (windowClass->style & CS_DBLCLKS);
    context.view.clientWidth = target->rect.right - target->rect.left;
    context.view.clientHeight = target->rect.bottom - target->rect.top;
    context.window = target->handle;
    context.clientOrigin = {target->rect.left, target->rect.top};
    // Held by the program (SDL's relative mode, a window's only), the mouse's events happen where the desktop's
    // pointer is, or move the cursor by their counts where that is not known.
    context.relativeMouse = target->sdl && SDL_GetRelativeMouseMode();
    if (target->sdl == SDL_GetKeyboardFocus()) context.heldPointer = heldPointer;  // the window holding the mouse
    context.cursor = {cursor.x - target->rect.left, cursor.y - target->rect.top};
    const std::vector<TranslatedMessage> messages = TranslateSdlEvent(event, context);
    mouseButtons = MouseButtonsAfter(event, mouseButtons);
    // The cursor moves before any of the event's messages, WM_SETCURSOR included, is queued.
    for (const TranslatedMessage& m : messages)
        if (IsMouseMessage(m.message))
            cursor = {target->rect.left + GET_X_LPARAM(m.lParam), target->rect.top + GET_Y_LPARAM(m.lParam)};
    for (const TranslatedMessage& m : messages)
        Enqueue(MSG{target->handle, m.message, m.wParam, m.lParam, timeGetTime(), cursor});
}

void ForgetMessagesOf(HWND window)
{
    std::lock_guard<std::mutex> hold(queueLock);
    std::erase_if(queue, [&](const MSG& msg) { return msg.hwnd == window; });
}

POINT CursorPosition() { return cursor; }
void SetCursorPosition(POINT point) { cursor = point; }
Uint32 MouseButtonState() { return mouseButtons; }

void AddMessagePump(MessagePump pump) { messagePumps.push_back(pump); }
void RemoveMessagePump(MessagePump pump) { std::erase(messagePumps, pump); }

void CloseTopWindow()
{
    if (WindowRecord* top = TopWindow())
        PostMessageA(top->handle, WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

void AddHeadlessIdleCallback(HeadlessIdleCallback callback) { idleCallbacks.push_back(callback); }
void RemoveHeadlessIdleCallback(HeadlessIdleCallback callback) { std::erase(idleCallbacks, callback); }
void AddSdlEventListener(SdlEventListener listener) { sdlListeners.push_back(listener); }
void RemoveSdlEventListener(SdlEventListener listener) { std::erase(sdlListeners, listener); }

}  // namespace platform

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !platform::WindowExists(window)) return FALSE;
    Enqueue(MSG{window, message, wParam, lParam, timeGetTime(), cursor});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> hold(queueLock);
    quitPosted = true;
    quitCode = exitCode;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    platform::EnsureWindowSystem();
    PumpInput();
    {
        std::lock_guard<std::mutex> hold(queueLock);
        auto found = std::find_if(queue.begin(), queue.end(),
                                  [&](const MSG& m) { return Matches(m, window, filterMin, filterMax); });
        if (found != queue.end()) {
            const MSG taken = *found;
            if (removeMessage & PM_REMOVE) queue.erase(found);
            if (msg) *msg = taken;
            if (removeMessage & PM_REMOVE) platform::NoteKeyMessage(taken);
            return TRUE;
        }
        const bool quitWanted =
            !window && (filterMin == 0 && filterMax == 0 ? true : filterMin <= WM_QUIT && WM_QUIT <= filterMax);
        if (quitPosted && quitWanted) {
            if (removeMessage & PM_REMOVE) quitPosted = false;
            if (msg) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, timeGetTime(), cursor};
            return TRUE;
        }
    }
    if (platform::IsHeadless() && !(removeMessage & PM_NOYIELD)) HeadlessIdleTurn();
    return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    MSG taken{};
    // Headless, every empty look is an idle turn, so the frames move on until something arrives.
    while (!PeekMessageA(&taken, window, filterMin, filterMax, PM_REMOVE))
        if (!platform::IsHeadless()) WaitMessage();
    if (msg) *msg = taken;
    return taken.message != WM_QUIT;
}

BOOL WaitMessage()
{
    platform::EnsureWindowSystem();
    PumpInput();
    if (platform::IsHeadless()) {
        // Nothing else can ever arrive here: the wait is an idle turn.
        if (!QueueHoldsSomething()) HeadlessIdleTurn();
        return TRUE;
    }
    while (!QueueHoldsSomething()) {
        SDL_WaitEventTimeout(nullptr, 50);  // the timeout lets messages posted by other threads and signals through
        PumpInput();
    }
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    if (count != 0) return WAIT_FAILED;
    if (milliseconds == INFINITE) {
        WaitMessage();
        return WAIT_OBJECT_0;
    }
    platform::EnsureWindowSystem();
    if (platform::IsHeadless()) {
        if (QueueHoldsSomething()) return WAIT_OBJECT_0;
        platform::CountHeadlessSleep(milliseconds);
        return WAIT_TIMEOUT;
    }
    // The caller has just looked at the queue: what came since is a message queued or input waiting, which the
    // caller's next look takes in (it may turn out to be no message, as Windows' waits may wake for nothing). A quit
    // signal and a second start end the wait as input does (waited_descriptors.h). A wait of up to a quarter of a
    // second leaves the queue's other sources (toolkits' pumps) to the caller's next look, which is soon; a longer
    // one looks at them every 50 ms, as WaitMessage does.
    constexpr long long kLeftToTheCaller = 250;
    constexpr long long kSlice = 50;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!QueueHoldsSomething()) {
        const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return WAIT_TIMEOUT;
        const long long slice = left <= kLeftToTheCaller ? left : kSlice;
        const platform::WindowRecord* top = platform::TopWindow();
        if (platform::WaitForInput(top ? top->sdl : nullptr, static_cast<int>(slice))) return WAIT_OBJECT_0;
        if (slice < left) PumpInput();
    }
    return WAIT_OBJECT_0;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg) return FALSE;
    const bool keyMessage = msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP;
    if (msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_BACK || msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        Enqueue(MSG{msg->hwnd, WM_CHAR, msg->wParam, msg->lParam, msg->time, msg->pt}, true);
    return keyMessage;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    platform::WindowRecord* record = platform::FindWindowRecord(msg->hwnd);
    if (!record || !record->procedure) return 0;
    return record->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
