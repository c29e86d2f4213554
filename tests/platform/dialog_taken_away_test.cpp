// A dialog or message box whose window another program destroys (as `xdotool windowclose` does) ends as by its close
// box, and the program goes on showing dialogs. Run on a display under Xvfb, with and without a window manager, and
// the connection broken off below without one (tests/CMakeLists.txt); a headless run has no window to take away.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_testing.h"
#include "platform/headless.h"
#include "platform/win32_dialog.h"
#include "platform/win32_message_box.h"
#include "platform/win32_window.h"
#include "window/lost_connection_room.h"

// Xlib's names (None, Bool, Status) would clash with the programs' own above.
#include <X11/Xlib.h>

namespace {

using platform::DialogItemKind;

constexpr int kEndsOnCancelDialog = 7201;
constexpr int kStaysOpenDialog = 7202;
constexpr INT_PTR kCancelledResult = 7;

// The windows below, and below them, that bear the name.
void FindNamed(Display* display, Window window, const std::string& name, std::vector<Window>& found)
{
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) && windowName) {
        if (name == windowName) found.push_back(window);
        XFree(windowName);
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) FindNamed(display, children[i], name, found);
    if (children) XFree(children);
}

// Another program destroys the windows of that name, on a connection of its own.
int windowsTakenAway = 0;
std::string takenName;
void TakeAway(HWND, const platform::ShownOnScreen&)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    std::vector<Window> named;
    FindNamed(display, DefaultRootWindow(display), takenName, named);
    for (Window window : named) XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    windowsTakenAway += static_cast<int>(named.size());
}

void RegisterTemplate(int id, const char* caption)
{
    platform::DialogTemplate dialog;
    dialog.caption = caption;
    dialog.width = 160;
    dialog.height = 60;
    dialog.items = {
        {-1, DialogItemKind::Text, "Answer me.", 8, 8, 144, 10, 0},
        {IDOK, DialogItemKind::DefaultPushButton, "OK", 44, 38, 50, 14, platform::kDialogTabStop},
        {IDCANCEL, DialogItemKind::PushButton, "Cancel", 102, 38, 50, 14, platform::kDialogTabStop},
    };
    platform::RegisterDialogTemplate(MAKEINTRESOURCEA(id), dialog);
}

// Cancel (the close box's answer) ends it with a result of its own.
INT_PTR EndsOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return FALSE;
    EndDialog(dialog, kCancelledResult);
    return TRUE;
}

// Refuses its close box and Cancel alike.
INT_PTR StaysOpen(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG || message == WM_COMMAND || message == WM_SYSCOMMAND ? TRUE : FALSE;
}

struct TakenAwayCase {
    const char* name;  // the window's title too
    std::function<INT_PTR()> open;
    INT_PTR result;
};

TEST(DialogTakenAway, ADialogOrMessageBoxWhoseWindowIsDestroyedEndsAsByItsCloseBox)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no window to take away without a display";
    RegisterTemplate(kEndsOnCancelDialog, "Ends on cancel");
    RegisterTemplate(kStaysOpenDialog, "Stays open");
    const auto box = [](const char* title, UINT type) {
        return [title, type] { return static_cast<INT_PTR>(MessageBoxA(nullptr, "Go on?", title, type)); };
    };
    const auto dialog = [](int id, DLGPROC procedure) {
        return [id, procedure] { return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, procedure, 0); };
    };
    const TakenAwayCase cases[] = {
        {"OK box", box("OK box", MB_OK), IDOK},
        {"OK or Cancel box", box("OK or Cancel box", MB_OKCANCEL), IDCANCEL},
        {"Yes or No box", box("Yes or No box", MB_YESNO | MB_ICONQUESTION), IDNO},
        {"Yes, No or Cancel box", box("Yes, No or Cancel box", MB_YESNOCANCEL), IDCANCEL},
        {"Ends on cancel", dialog(kEndsOnCancelDialog, EndsOnCancel), kCancelledResult},
        {"Stays open", dialog(kStaysOpenDialog, StaysOpen), IDCANCEL},
    };
    platform::SetDialogShownHook(TakeAway);
    for (const TakenAwayCase& c : cases) {
        SCOPED_TRACE(c.name);
        takenName = c.name;
        windowsTakenAway = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.open(), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(windowsTakenAway, 1);
        EXPECT_NE(said.find("its window was taken away; taken as its close"), std::string::npos) << said;
        EXPECT_EQ(said.find("CRITICAL"), std::string::npos) << said;
    }
    platform::SetDialogShownHook(nullptr);
}

// A connection the X server broke off (as `xkill` does) while a toolkit still draws on it: every request made after its
// end, far more than Xlib's buffer holds, is taken without a fault. Without room, Xlib hands the request after a full
// buffer a null pointer to fill in.
bool lostConnectionEnded = false;
TEST(DialogTakenAway, AConnectionBrokenOffTakesEveryLaterRequestWithoutAFault)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no X server without a display";
    Display* lost = XOpenDisplay(nullptr);
    ASSERT_NE(lost, nullptr);
    const XIOErrorHandler before = XSetIOErrorHandler([](Display*) { return 0; });  // Xlib's own ends the program
    lostConnectionEnded = false;
    XSetIOErrorExitHandler(
        lost,
        [](Display* display, void*) {
            lostConnectionEnded = true;
            platform::LeaveRoomOnLostConnection(display);
        },
        nullptr);
    const Window window = XCreateSimpleWindow(lost, DefaultRootWindow(lost), 0, 0, 40, 40, 0, 0, 0);
    XSync(lost, False);
    Display* killer = XOpenDisplay(nullptr);
    ASSERT_NE(killer, nullptr);
    XKillClient(killer, window);
    XSync(killer, False);
    XCloseDisplay(killer);
    XSync(lost, False);
    ASSERT_TRUE(lostConnectionEnded);
    for (int i = 0; i < 200000; ++i) {
        XMapWindow(lost, window);
        XMoveWindow(lost, window, i % 100, i % 50);
        if (i % 1000 == 0) XFlush(lost);
    }
    XWindowAttributes attributes{};
    EXPECT_EQ(XGetWindowAttributes(lost, window, &attributes), 0);  // no answer from a connection that has ended
    XCloseDisplay(lost);
    XSetIOErrorHandler(before);
}

}  // namespace
