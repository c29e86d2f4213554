// The message loop at rest on a real X display, its wait the one the game rests in: input that a player gives while
// it rests (a key, a click, a motion, an expose of its window) ends the rest at once, so that the frame that shows it
// comes within a frame, not at the rest's end. The input goes through the X server as a player's does (XTest, and
// an area of the window cleared with exposures). Run by ctest on a screen of its own under Xvfb
// (tests/CMakeLists.txt); skipped in a headless run.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GP_AppBase.h"
#include "platform/headless.h"
#include "platform/win32_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Resting loop on screen";
// How long the window may take to show on the X server, to have the pointer's first move and the keyboard's focus,
// and a frame to come after an input: a deadline only for a failure, generous for a loaded machine.
constexpr auto kTimeout = std::chrono::seconds(60);
// The input comes this far into a rest, well before the rest's end.
constexpr auto kIntoTheRest = std::chrono::milliseconds(50);
// A rest that the input ended comes to its end within a few milliseconds of it, 50 ms into the rest; one that slept
// through it ends at its full length. The line between them leaves a slow machine more than 100 ms.
constexpr long long kCutShortMs = CGP_AppBase::RestWaitMs * 7 / 8;

struct Kind {
    const char* name;
    UINT message;  // the window message the input makes
};
const Kind kKinds[] = {
    {"a key", WM_KEYDOWN}, {"a click", WM_LBUTTONDOWN}, {"a motion", WM_MOUSEMOVE}, {"an expose", WM_PAINT}};

// What the loop's side saw, read by the sending thread.
struct Seen {
    std::atomic<bool> moved{false};       // the pointer's move into the window has come
    std::atomic<bool> focused{false};     // the keyboard's focus has come (SDL tells it a little late, by design)
    std::atomic<long long> lastStep{0};   // when the last idle step ran, in Clock ticks
    std::atomic<int> wanted{-1};          // the kind whose message is awaited
    std::atomic<long long> sent{0};       // when its input was sent; messages before it are not its
    std::atomic<long long> message{0};    // when that message came (0: not yet)
    std::atomic<long long> stepAfter{0};  // when the first step after the input ran
} seen;

long long Now() { return Clock::now().time_since_epoch().count(); }

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) seen.moved = true;
    if (message == WM_ACTIVATEAPP && wParam) seen.focused = true;
    const int wanted = seen.wanted.load();
    if (wanted >= 0 && message == kKinds[wanted].message && seen.sent.load() != 0 && seen.message.load() == 0)
        seen.message = Now();
    if (message == WM_CLOSE) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Always at rest: what it shows never changes by itself.
class RestingApp : public CGP_AppBase {
public:
    RestingApp() { framesPerSecond = 60; }
    void Idle(std::uint8_t* atRest) override
    {
        *atRest = 1;
        const long long now = Now();
        seen.lastStep = now;
        if (seen.sent.load() != 0 && seen.stepAfter.load() == 0) seen.stepAfter = now;
    }
};

// The test's own connection to the X server, which sends the input.
class Player {
public:
    Player() : display_(XOpenDisplay(nullptr)) {}
    ~Player()
    {
        if (display_) XCloseDisplay(display_);
    }
    bool Connected() const { return display_ != nullptr; }

    // The window of that title, once the X server has it.
    bool Find(const char* title)
    {
        const auto deadline = Clock::now() + kTimeout;
        while (!window_ && Clock::now() < deadline) {
            window_ = Search(DefaultRootWindow(display_), title);
            if (!window_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return window_ != 0;
    }

    // The pointer in the window's middle and its keyboard focus there, as a player's first move gives them.
    void Enter()
    {
        XWindowAttributes where{};
        XGetWindowAttributes(display_, window_, &where);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), where.width / 2, where.height / 2, &x, &y,
                              &child);
        middle_ = {x, y};
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    void Send(UINT message)
    {
        switch (message) {
        case WM_KEYDOWN: {
            const KeyCode space = XKeysymToKeycode(display_, XK_space);
            XTestFakeKeyEvent(display_, space, True, CurrentTime);
            XTestFakeKeyEvent(display_, space, False, CurrentTime);
            break;
        }
        case WM_LBUTTONDOWN:
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
            break;
        case WM_MOUSEMOVE: XTestFakeMotionEvent(display_, -1, middle_.x + ++moves, middle_.y, CurrentTime); break;
        case WM_PAINT: XClearArea(display_, window_, 0, 0, 32, 32, True); break;
        }
        XFlush(display_);
    }

private:
    Window Search(Window under, const char* title)
    {
        char* name = nullptr;
        if (XFetchName(display_, under, &name) && name) {
            const bool found = std::strcmp(name, title) == 0;
            XFree(name);
            if (found) return under;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) found = Search(children[i], title);
        if (children) XFree(children);
        return found;
    }

    Display* display_;
    Window window_ = 0;
    POINT middle_{0, 0};
    int moves = 0;
};

struct Wake {
    std::optional<Clock::duration> toStep;  // from the input to the next step
    Clock::duration rest{};                 // from the step before the input (the rest's start) to the next
    bool messaged = false;
};

// For each kind: waits for a rest to begin, sends the input into it, and notes how long the message and the next
// step took to come; then closes the window.
void PlayInto(HWND window, Player& player, std::vector<Wake>& wakes, std::string& failure)
{
    if (!player.Find(kTitle)) {
        failure = "the window never showed on the X server";
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    // The first move and the focus come to the window before the rests are measured, so that neither ends one.
    player.Enter();
    const auto entered = Clock::now() + kTimeout;
    while (!(seen.moved.load() && seen.focused.load()) && Clock::now() < entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!seen.moved.load() || !seen.focused.load()) {
        failure = "the window never had the pointer's move and the keyboard's focus";
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind) {
        seen.sent = 0;
        seen.message = 0;
        seen.stepAfter = 0;
        seen.wanted = kind;
        // Just after a step the loop rests; the input comes part way through the rest.
        const long long since = seen.lastStep.load();
        while (seen.lastStep.load() == since) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const long long restStart = seen.lastStep.load();
        std::this_thread::sleep_for(kIntoTheRest);
        const long long sent = Now();
        seen.sent = sent;
        player.Send(kKinds[kind].message);
        const auto deadline = Clock::now() + kTimeout;
        while (seen.stepAfter.load() == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Wake wake;
        wake.messaged = seen.message.load() != 0;
        if (seen.stepAfter.load()) {
            wake.toStep = Clock::duration(seen.stepAfter.load() - sent);
            wake.rest = Clock::duration(seen.stepAfter.load() - restStart);
        }
        wakes.push_back(wake);
    }
    seen.wanted = -1;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

long long Milliseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

}  // namespace

TEST(RestingLoopOnScreen, AKeyAClickAMotionAndAnExposeEachEndTheRestWithinAFrame)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "runs on a display (ctest runs it under Xvfb)";
    Player player;
    ASSERT_TRUE(player.Connected());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = "RestingLoopOnScreen";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window =
        CreateWindowA("RestingLoopOnScreen", kTitle, WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);

    std::vector<Wake> wakes;
    std::string failure;
    std::thread sender(PlayInto, window, std::ref(player), std::ref(wakes), std::ref(failure));
    RestingApp app;
    app.Run();
    sender.join();
    ASSERT_EQ(failure, "");
    ASSERT_EQ(wakes.size(), std::size(kKinds));
    for (std::size_t kind = 0; kind < wakes.size(); ++kind) {
        const Wake& wake = wakes[kind];
        ASSERT_TRUE(wake.toStep) << "no frame came after " << kKinds[kind].name;
        const long long toStep = Milliseconds(*wake.toStep), rest = Milliseconds(wake.rest);
        EXPECT_LT(rest, kCutShortMs) << "the frame after " << kKinds[kind].name << " waited for the rest's end";
        EXPECT_TRUE(wake.messaged) << kKinds[kind].name << " made no message before that frame";
        std::printf("%s: the next frame %lld ms after it (the rest %lld ms), its message %s\n", kKinds[kind].name,
                    toStep, rest, wake.messaged ? "before it" : "never");
    }
}
