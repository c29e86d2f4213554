// A connection to the X server that ends while SDL waits for a window's map (a logout as the game shows its window
// again) ends the wait, and the window's showing with it: the window gets its close, as at every end of the connection.
// The screen is held by a stand-in window manager that takes every map request and grants none, so the wait lasts
// until the connection ends. Run on a display under Xvfb with no window manager (tests/CMakeLists.txt); a headless run
// has no connection to end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/headless.h"
#include "platform/win32_window.h"
#include "window/x11_desktop.h"

// Xlib's names (None, Bool, Status) would clash with the programs' own above.
#include <X11/Xlib.h>

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

bool holderRefused = false;
int NoteHolderRefused(Display*, XErrorEvent*)
{
    holderRefused = true;
    return 0;
}

// Shows a new window the way given while the stand-in manager holds its map, and ends SDL's connection (as the X
// server's end would, through XKillClient) once the map is asked for. Ends the process with 0 when the showing
// returned, the connection is known lost and the window has its close; a wait that never ends is cut by the alarm.
[[noreturn]] void ShowWhileTheConnectionEnds(int command)
{
    Display* holder = XOpenDisplay(nullptr);
    if (!holder) _exit(2);
    XSetErrorHandler(NoteHolderRefused);
    XSelectInput(holder, DefaultRootWindow(holder), SubstructureRedirectMask);
    XSync(holder, False);
    if (holderRefused) _exit(3);  // another window manager holds the screen

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProcedure;
    windowClass.lpszClassName = "MapWaitTest";
    RegisterClassA(&windowClass);
    const HWND window =
        CreateWindowExA(0, "MapWaitTest", "Map wait", WS_CAPTION, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    if (!window) _exit(4);

    std::thread ender([holder] {
        XEvent event{};
        do XNextEvent(holder, &event);
        while (event.type != MapRequest);
        XKillClient(holder, event.xmaprequest.window);
        XSync(holder, False);
    });
    alarm(10);
    ShowWindow(window, command);
    alarm(0);
    ender.join();
    MSG closing{};
    const bool closed = PeekMessageA(&closing, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    _exit(platform::ConnectionLost() && closed ? 0 : 5);
}

TEST(MapWait, AConnectionEndedWhileAWindowWaitsForItsMapEndsTheShowingAndClosesTheWindow)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no connection to end without a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Shown plainly, and restored and maximized, where SDL would wait for the map a second time after the first wait.
    for (const int command : {SW_SHOW, SW_RESTORE, SW_SHOWMAXIMIZED}) {
        SCOPED_TRACE(command);
        EXPECT_EXIT(ShowWhileTheConnectionEnds(command), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
