// Dialogs that would not be whole on the screen as their procedures place them or their templates size them: the
// platform keeps them on it, with every button. Run headless with the ctest suite, and on a display under Xvfb at
// several screen sizes, with and without a window manager (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include "DialogOnScreen.h"
#include "platform/win32_dialog.h"
#include "platform/win32_window.h"

namespace {

using platform::DialogItemKind;

constexpr int kCornerDialog = 7101;
constexpr int kHugeDialog = 7102;

void RegisterTemplate(int id, int width, int height)
{
    platform::DialogTemplate dialog;
    dialog.caption = "Placement";
    dialog.width = width;
    dialog.height = height;
    dialog.items = {
        {-1, DialogItemKind::Text, "Answer me.", 8, 8, width - 16, 10, 0},
        {IDOK, DialogItemKind::DefaultPushButton, "OK", width - 116, height - 22, 50, 14, platform::kDialogTabStop},
        {IDCANCEL, DialogItemKind::PushButton, "Cancel", width - 58, height - 22, 50, 14, platform::kDialogTabStop},
    };
    platform::RegisterDialogTemplate(MAKEINTRESOURCEA(id), dialog);
}

// Puts the dialog past the screen's bottom right corner.
INT_PTR PutInTheCorner(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return FALSE;
    SetWindowPos(dialog, nullptr, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}

// Centres the dialog on the screen.
INT_PTR Centre(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return FALSE;
    RECT rect{};
    GetWindowRect(dialog, &rect);
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}

TEST(DialogOnScreen, ADialogPutOffTheScreenOrLargerThanItIsKeptWholeOnIt)
{
    RegisterTemplate(kCornerDialog, 200, 100);
    RegisterTemplate(kHugeDialog, 1400, 900);  // 2100 x 1462 pixels
    const testsupport::DialogCase cases[] = {
        {"put past the screen's bottom right corner, 200 x 100 units",
         [] { DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kCornerDialog), nullptr, PutInTheCorner, 0); }, 300, 162, 2,
         false},
        {"larger than the screen, 1400 x 900 units",
         [] { DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kHugeDialog), nullptr, Centre, 0); }, 2100, 1462, 2},
    };
    for (const testsupport::DialogCase& c : cases) testsupport::ExpectWholeOnTheScreen(c);
}

}  // namespace
