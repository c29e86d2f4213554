// The X server's errors about the program's windows that other programs bring about, a window manager or the person's
// tools, are forgiven: the request on a window destroyed by another program, and the keyboard given to a window that is
// not viewable (a window manager that has just started has not yet framed it), have no effect and the program goes on,
// where Xlib's default ends it. Run on a display under Xvfb (tests/CMakeLists.txt); a headless run has no X server.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/headless.h"
#include "platform/win32_window.h"
#include "window/window_system.h"
#include "window/x11_desktop.h"

// SDL's window information brings Xlib's names (None, Bool, Status), which would clash with the programs' own above.
#include <SDL_syswm.h>

namespace {

LRESULT UnshownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

struct ErredRequest {
    const char* name;
    void (*make)(Display* display, Window window);
};

// The program's window, made and never shown, on SDL's connection; the request is made on it and waited for. Ends
// the process with 0 when the program went on.
[[noreturn]] void MakeOnTheProgramsWindow(const ErredRequest& request)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = UnshownProcedure;
    windowClass.lpszClassName = "ForgivenXErrors";
    RegisterClassA(&windowClass);
    const HWND window =
        CreateWindowExA(0, "ForgivenXErrors", "Errors", WS_CAPTION, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    const platform::WindowRecord* record = platform::FindWindowRecord(window);
    if (!record || !record->sdl) _exit(2);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(record->sdl, &info) || info.subsystem != SDL_SYSWM_X11) _exit(3);
    platform::WatchForDestroyedWindows();
    request.make(info.info.x11.display, info.info.x11.window);
    XSync(info.info.x11.display, False);
    _exit(0);
}

TEST(ForgivenXErrors, ARequestOnAGoneWindowOrTheKeyboardGivenToAnUnviewableOneEndsNothing)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no X server without a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ErredRequest requests[] = {
        {"the keyboard given to a window not viewable",
         [](Display* display, Window window) { XSetInputFocus(display, window, RevertToParent, CurrentTime); }},
        {"a window destroyed by another program mapped",
         [](Display* display, Window) {
             Display* other = XOpenDisplay(nullptr);
             const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
             XDestroyWindow(other, gone);
             XSync(other, False);
             XMapWindow(display, gone);
         }},
    };
    for (const ErredRequest& request : requests) {
        SCOPED_TRACE(request.name);
        EXPECT_EXIT(MakeOnTheProgramsWindow(request), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
