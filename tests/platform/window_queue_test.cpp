/*
 * Exercises the headless window layer: class registration, window creation, sent and posted
 * messages, where WM_QUIT falls in the queue, scripted input with its frame count, idle turns, the
 * frame limit, timed waits counted as sleeps, key state, double clicks, and quit signals turned
 * into a close of the top window. Every test starts from the fixture's shown 640×480 popup, whose
 * procedure `RecordingProc` appends each call to the global `procCalls`. When `postQuitOnDestroy`
 * is set, that procedure also posts quit code 3 on WM_DESTROY. Tests that destroy the window
 * themselves clear the flag first. `TearDown` destroys the window, drains the queue and
 * unregisters the class, so the next `SetUp` can register it again.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "platform/quit_wait.h"
#include "platform/win32_dialog.h"
#include "platform/win32_time.h"
#include "platform/win32_window.h"
#include "window/headless_input.h"
#include "window/message_queue.h"

namespace {

// The window procedure's calls, in order: each message with its wParam.
struct ProcCall {
    UINT message;
    WPARAM wParam;
};
std::vector<ProcCall> procCalls;
// Tests that destroy windows outside the close path clear this, so no WM_QUIT is left for later
// `GetMessageA` calls.
bool postQuitOnDestroy = true;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    procCalls.push_back({message, wParam});
    if (message == WM_DESTROY && postQuitOnDestroy) PostQuitMessage(3);
    // Passing on to the default procedure is what turns WM_CLOSE into DestroyWindow and Alt+F4
    // into WM_SYSCOMMAND and then WM_CLOSE in the tests below.
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        procCalls.clear();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "Velmorine";
        // Registration of the same name fails while it is still registered, so a test whose
        // teardown did not run leaves this failing.
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window = CreateWindowA("Velmorine", "Velmorine", WS_POPUP | WS_SYSMENU, 0, 0, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Showing adds WS_VISIBLE to the style, which `ClassesWindowsAndTheCursor` checks.
        ShowWindow(window, SW_SHOW);
    }
    // The next test registers the class again and starts from an empty queue.
    void TearDown() override
    {
        // Cleared first, so this DestroyWindow posts no WM_QUIT that would outlive the test.
        postQuitOnDestroy = false;
        if (IsWindow(window)) DestroyWindow(window);
        Drain();
        // Succeeds only once no window of the class is left open.
        UnregisterClassA("Velmorine", nullptr);
        postQuitOnDestroy = true;
    }

    std::vector<UINT> Messages() const
    {
        std::vector<UINT> out;
        for (const ProcCall& s : procCalls) out.push_back(s.message);
        return out;
    }

    // Takes every waiting message (the headless queue turns over one idle turn when it finds none).
    std::vector<MSG> Drain()
    {
        std::vector<MSG> taken;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
        return taken;
    }

    HWND window = nullptr;
};

}  // namespace

TEST_F(WindowQueue, CloseDestroysTheWindowAndTheLoopEndsOnQuit)
{
    ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
    MSG msg{};
    // GetMessageA returns TRUE for each message except WM_QUIT.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CLOSE);
    DispatchMessageA(&msg);
    // Posted messages reach the procedure only through DispatchMessageA; the default handling of
    // WM_CLOSE destroys the window within the same call.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
    // The quit posted from WM_DESTROY ends the loop with FALSE and carries code 3 in wParam.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // Posting to a destroyed window fails.
    EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0));
}

TEST_F(WindowQueue, AltF4ClosesAndOtherKeysDoNot)
{
    // The two lParams differ only in the fourth flag, which the first one sets as the Alt key's.
    const LPARAM altF4 = platform::MakeKeyLParam({1, 0x3E, false, true, false, false});
    const LPARAM plainF4 = platform::MakeKeyLParam({1, 0x3E, false, false, false, false});
    // Sent messages go straight to the procedure without passing through the queue. Plain F4, and
    // F10 even as a system key, leave the window open.
    SendMessageA(window, WM_KEYDOWN, VK_F4, plainF4);
    SendMessageA(window, WM_SYSKEYDOWN, VK_F10, plainF4);
    EXPECT_TRUE(IsWindow(window));
    SendMessageA(window, WM_SYSKEYDOWN, VK_F4, altF4);
    EXPECT_EQ(Messages(),
              (std::vector<UINT>{WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowQueue, QuitComesAfterTheMessagesBeforeIt)
{
    postQuitOnDestroy = false;
    // The quit is posted first but must still come out last, after the two messages posted behind
    // it.
    PostQuitMessage(0);
    PostMessageA(window, WM_USER + 1, 5, 6);
    PostMessageA(window, WM_COMMAND, 101, 0);
    MSG msg{};
    // A range filter finds WM_COMMAND past the first message, and PM_NOREMOVE leaves the queue's
    // order intact for the drain.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_COMMAND);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_USER + 1u);
    EXPECT_EQ(taken[1].message, WM_COMMAND);
    EXPECT_EQ(taken[2].message, WM_QUIT);
    postQuitOnDestroy = true;
}

TEST_F(WindowQueue, ScriptedInputArrivesAtItsFrameWithKeyStateAndCharacters)
{
    // Frame numbers in the script count from this reset.
    platform::ResetHeadlessFrame();
    const platform::ParsedScript script = platform::ParseHeadlessScript(
        "0 key down VK_SHIFT\n"
        "0 key down VK_RETURN\n"
        "2 mouse down left 10 20\n"
        "2 key up VK_SHIFT\n");
    ASSERT_TRUE(script.errors.empty());
    platform::SetHeadlessScript(script.events);

    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SHIFT));
    // Key state changes as the message is taken: the shift key reads as down, and so does its
    // left-hand code.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RETURN));
    // Translating the Return key-down posts a WM_CHAR with 13, which the next `GetMessageA` takes
    // ahead of the frame-2 events.
    TranslateMessage(&msg);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, 13u);
    // All frame-0 events came out without any idle turn.
    EXPECT_EQ(platform::HeadlessFrame(), 0);

    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));  // two idle turns pass first
    EXPECT_EQ(platform::HeadlessFrame(), 2);
    EXPECT_EQ(msg.message, WM_SETCURSOR) << "the window under the mouse is asked for its cursor first";
    EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(window));
    // The lParam packs the hit-test code in the low word and the mouse message in the high word.
    EXPECT_EQ(msg.lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(msg.pt.x, 10);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_EQ(msg.hwnd, window);
    // MK_SHIFT is set because the script's shift release comes after the press in the same frame.
    EXPECT_EQ(msg.wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(msg.lParam, MAKELPARAM(10, 20));
    POINT cursor{};
    // Delivering the press also moves the cursor to its position.
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 10);
    EXPECT_EQ(cursor.y, 20);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

// The idle callback is registered and removed as a plain function, so its record lives in a global
// list.
std::vector<long> idleFrames;
void RecordIdleFrame(long frame) { idleFrames.push_back(frame); }

TEST_F(WindowQueue, FrameLimitClosesTheTopWindowAfterItsIdleTurns)
{
    // The frame limit and the idle callback last for this test only.
    struct Restore {
        platform::HeadlessSettings saved = platform::GetHeadlessSettings();
        ~Restore()
        {
            platform::RemoveHeadlessIdleCallback(RecordIdleFrame);
            platform::SetHeadlessSettings(saved);
        }
    } restore;
    platform::HeadlessSettings settings = restore.saved;
    settings.frames = 3;
    settings.msPerFrame = 25;
    platform::SetHeadlessSettings(settings);
    platform::ResetHeadlessFrame();
    std::vector<long>& frames = idleFrames;
    frames.clear();
    platform::AddHeadlessIdleCallback(RecordIdleFrame);
    // With three frames of 25 each, the headless clock must move by exactly 75 before the close
    // arrives.
    const DWORD start = timeGetTime();

    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, window);
    // The idle turns run before the limit's WM_CLOSE is delivered.
    EXPECT_EQ(frames, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(timeGetTime() - start, 75u);

    DispatchMessageA(&msg);
    // Closing destroys the window, whose procedure posts quit code 3, and no further idle turn
    // runs.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(frames.size(), 3u) << "the frame limit closes once";
}

TEST_F(WindowQueue, WaitingWithNothingToComeIsAnIdleTurn)
{
    platform::ResetHeadlessFrame();
    EXPECT_TRUE(WaitMessage());
    // With nothing posted, the wait itself makes one idle turn.
    EXPECT_EQ(platform::HeadlessFrame(), 1);
    PostMessageA(window, WM_COMMAND, 1, 0);
    EXPECT_TRUE(WaitMessage());
    // With a message waiting, the wait returns without an idle turn.
    EXPECT_EQ(platform::HeadlessFrame(), 1);
}

// Where a run on a screen would sleep, a headless one only counts the wait: nothing can come while it waits, and its
// frames (idle turns) stay those of a run that never waits.
TEST_F(WindowQueue, ATimedWaitWithNothingToComeSleepsWithoutAnIdleTurn)
{
    platform::ResetHeadlessFrame();
    const platform::HeadlessSleepRecord before = platform::HeadlessSleeps();
    // A timed wait on an empty queue times out, adds no frame, and records one sleep of 17.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 17, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(platform::HeadlessFrame(), 0);
    EXPECT_EQ(platform::HeadlessSleeps().count, before.count + 1);
    EXPECT_EQ(platform::HeadlessSleeps().lastMs, 17u);

    PostMessageA(window, WM_COMMAND, 1, 0);
    // A waiting message ends the wait at once, with no sleep recorded.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 17, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(platform::HeadlessSleeps().count, before.count + 1);
    ASSERT_EQ(Drain().size(), 1u);  // its look at the empty queue is idle turn 1

    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(platform::HeadlessFrame(), 2) << "a wait without a limit is an idle turn, as WaitMessage's";
    HANDLE handle = nullptr;
    // Any object handle, even a null one, is refused with WAIT_FAILED before any sleep.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &handle, FALSE, 17, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(platform::HeadlessSleeps().count, before.count + 1);
}

TEST_F(WindowQueue, ClassesWindowsAndTheCursor)
{
    WNDCLASSA again{};
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = "VELMORINE";
    // Registering the same name in capitals is refused.
    EXPECT_EQ(RegisterClassA(&again), 0) << "class names ignore case";
    EXPECT_FALSE(UnregisterClassA("Velmorine", nullptr)) << "a window of the class is open";
    EXPECT_EQ(FindWindowA("velmorine", nullptr), window);
    EXPECT_EQ(FindWindowA(nullptr, "Velmorine"), window);
    EXPECT_EQ(FindWindowA("Velmorine Tray Icon", nullptr), nullptr);

    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    SetWindowLongPtrA(window, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);
    // WS_VISIBLE comes from the ShowWindow call in `SetUp`.
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE), static_cast<LONG_PTR>(WS_POPUP | WS_SYSMENU | WS_VISIBLE));

    ASSERT_TRUE(MoveWindow(window, 100, 50, 640, 480, TRUE));
    ASSERT_TRUE(SetCursorPos(420, 290));
    MSG msg{};
    // Moving the cursor posts a WM_MOUSEMOVE in client coordinates: (420 − 100, 290 − 50) gives
    // (320, 240).
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(320, 240));
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    EXPECT_EQ(point.x, 320);
    EXPECT_EQ(point.y, 240);

    // The display counter starts at 0, so hiding gives −1 and showing again gives 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);

    postQuitOnDestroy = false;
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA("Velmorine", nullptr));
    // Once the class is unregistered, creating a window of it fails.
    EXPECT_EQ(CreateWindowA("Velmorine", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    postQuitOnDestroy = true;
}

TEST_F(WindowQueue, ShiftStaysDownWhileEitherShiftKeyIs)
{
    // Key state is updated when `PeekMessageA` removes the message. The scan code alone tells the
    // two shift keys apart: 0x2A is the left one and 0x36 the right one.
    const auto take = [&](UINT message, BYTE scanCode) {
        PostMessageA(window, message, VK_SHIFT, platform::MakeKeyLParam({1, scanCode, false, false, false, false}));
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    };
    take(WM_KEYDOWN, 0x2A);
    take(WM_KEYDOWN, 0x36);
    take(WM_KEYUP, 0x2A);
    // After the left key's release, the combined shift still reads as down because the right one
    // is.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_LSHIFT), 0);
    take(WM_KEYUP, 0x36);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);

    PostMessageA(window, WM_KEYDOWN, VK_CAPITAL, 0x003A0001);
    // This lParam sets the previous-state and transition bits of a key release.
    PostMessageA(window, WM_KEYUP, VK_CAPITAL, static_cast<LPARAM>(0xC03A0001u));
    Drain();
    // One press and release of Caps Lock sets only the toggle bit, so the state is exactly 1.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled, not down";
}

// The second press of a double click: a press again for a class without CS_DBLCLKS, a double click with it.
TEST_F(WindowQueue, DoubleClicksReachOnlyWindowsWhoseClassAsksForThem)
{
    // The zero-initialized press lies at (0, 0), which is inside both the 640×480 window and the
    // 64×64 one.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.clicks = 2;
    const auto delivered = [&] {
        platform::DeliverSdlEvent(press, KMOD_NONE);
        const std::vector<MSG> taken = Drain();
        // Delivery queues a WM_SETCURSOR before the button message, so the last message taken is
        // the one that shows the click kind.
        return taken.empty() ? WM_NULL : taken.back().message;  // after the WM_SETCURSOR
    };
    EXPECT_EQ(delivered(), WM_LBUTTONDOWN);

    postQuitOnDestroy = false;
    // With the window gone, `TearDown` finds nothing to destroy and can still unregister the first
    // class.
    DestroyWindow(window);
    Drain();
    WNDCLASSA doubler{};
    doubler.style = CS_DBLCLKS;
    doubler.lpfnWndProc = RecordingProc;
    doubler.lpszClassName = "Doubler";
    ASSERT_NE(RegisterClassA(&doubler), 0);
    window = CreateWindowA("Doubler", "Doubler", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    // The same two-click press now becomes a double click, because the window's class has
    // CS_DBLCLKS.
    EXPECT_EQ(delivered(), WM_LBUTTONDBLCLK);
    DestroyWindow(window);
    UnregisterClassA("Doubler", nullptr);
    postQuitOnDestroy = true;
}

// The desktop's quit (SIGTERM, SIGINT, SIGHUP) reaches the program as a close of its top window, as if its user
// closed it, wherever the program waits: in the message queue, or in a dialog, which ends as cancelled.
TEST_F(WindowQueue, EachQuitSignalClosesTheTopWindowOnce)
{
    Drain();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The signal is raised synchronously, so its close is already queued when the drain
        // starts.
        ASSERT_EQ(std::raise(signal), 0);
        const std::vector<MSG> taken = Drain();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].message, WM_CLOSE);
        EXPECT_EQ(taken[0].hwnd, window);
        EXPECT_TRUE(Drain().empty()) << "one signal, one close";
    }
}

// Sends the signal to the test's thread after first, then every interval, for at most lasting or until the sender
// is destroyed.
class SignalSender {
public:
    // Captures the constructing thread as the target, so the test's own thread is the one
    // interrupted. The deadline is checked only after each wait, so no signal is sent once
    // `lasting` has passed.
    SignalSender(int signal, std::chrono::milliseconds first, std::chrono::milliseconds interval,
                 std::chrono::milliseconds lasting)
        : m_target(::pthread_self()), m_sender([this, signal, first, interval, lasting] {
              const auto end = std::chrono::steady_clock::now() + lasting;
              std::unique_lock<std::mutex> hold(m_lock);
              // The predicate form returns true only once `m_ending` is set, so a notify that
              // comes before the wait starts is not lost.
              for (auto wait = first; !m_ended.wait_for(hold, wait, [this] { return m_ending; }); wait = interval) {
                  if (std::chrono::steady_clock::now() > end) return;
                  ::pthread_kill(m_target, signal);
              }
          })
    {
    }
    // The flag is set under the lock before notifying, so the sender either sees it in the
    // predicate or is woken. Joining makes sure no signal arrives after the sender is gone.
    ~SignalSender()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_ending = true;
        }
        m_ended.notify_one();
        m_sender.join();
    }
    SignalSender(const SignalSender&) = delete;
    SignalSender& operator=(const SignalSender&) = delete;

private:
    pthread_t m_target;
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_ending = false;
    // Declared last, so the thread starts only after the lock, the condition variable and the flag
    // are built.
    std::thread m_sender;
};

// An empty handler keeps SIGUSR1 from ending the process while still interrupting the wait.
void NoteOtherSignal(int) {}

// A wait of the program's own on a pipe (the game's on its trial program): signals that are no quit do not lengthen
// it, as it keeps one deadline; a quit signal during it ends it at once and stays for the queue, which closes the
// top window.
TEST_F(WindowQueue, AWaitOnAPipeKeepsOneDeadlineAndEndsAtOnceAtAQuit)
{
    using namespace std::chrono_literals;
    int pipe[2] = {-1, -1};
    // Nothing is written until the end, so the read end stays unreadable and every wait runs to
    // its limit or to a quit.
    ASSERT_EQ(::pipe(pipe), 0);
    struct sigaction other {
    }, before{};
    other.sa_handler = NoteOtherSignal;
    ASSERT_EQ(::sigaction(SIGUSR1, &other, &before), 0);
    Drain();
    {
        // A wait that began again at each signal would last as long as the signals.
        const SignalSender often(SIGUSR1, 20ms, 20ms, 5s);
        const auto started = std::chrono::steady_clock::now();
        // SIGUSR1 every 20 for up to 5 s must not restart the 300 limit; the 2 s bound would catch
        // a wait that began again at each signal.
        EXPECT_EQ(platform::WaitReadableUnlessQuit(pipe[0], 300), platform::WaitEnd::TimedOut);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    }
    ::sigaction(SIGUSR1, &before, nullptr);
    {
        const SignalSender quit(SIGTERM, 100ms, 10s, 10s);
        const auto started = std::chrono::steady_clock::now();
        // One SIGTERM after 100 must end a 20000 wait as Quit, well inside 5 s.
        EXPECT_EQ(platform::WaitReadableUnlessQuit(pipe[0], 20000), platform::WaitEnd::Quit);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    }
    // The quit that ended the wait is still delivered as one close of the top window.
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_CLOSE);
    ASSERT_EQ(::write(pipe[1], "L", 1), 1);
    // Once a byte is waiting, the wait reports Readable.
    EXPECT_EQ(platform::WaitReadableUnlessQuit(pipe[0], 20000), platform::WaitEnd::Readable);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

std::vector<UINT> dialogSaw;

// Records every message it is asked about and raises SIGTERM while handling WM_INITDIALOG, so the
// quit arrives while the dialog is open.
INT_PTR SignallingDialogProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    dialogSaw.push_back(message);
    if (message != WM_INITDIALOG) return FALSE;
    std::raise(SIGTERM);
    return TRUE;
}

TEST_F(WindowQueue, AQuitSignalEndsADialogAsCancelledWithoutAskingItsProcedureAndClosesTheTopWindow)
{
    constexpr int kTemplate = 7101;
    platform::DialogTemplate dialog;
    dialog.width = 100;
    dialog.height = 50;
    dialog.items = {{IDOK, platform::DialogItemKind::DefaultPushButton, "OK", 10, 10, 40, 14, 0}};
    platform::RegisterDialogTemplate(MAKEINTRESOURCEA(kTemplate), dialog);
    platform::ClearScriptedAnswers();
    // An answer is queued, so the test can show that the quit ended the dialog without taking it.
    platform::PushScriptedAnswer("click 1");
    Drain();
    dialogSaw.clear();
    // The dialog's stderr output is captured only to keep it out of the test log; the captured
    // text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, SignallingDialogProcedure, 0),
              DialogEndedForQuit);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogSaw, std::vector<UINT>{WM_INITDIALOG}) << "a quit is no answer of the dialog's user";
    EXPECT_EQ(platform::NextScriptedAnswer().value_or(""), "click 1");
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_CLOSE);
    EXPECT_EQ(taken[0].hwnd, window);
}
