// The game's dialogs and message boxes open whole on the screen, their buttons on it: at their template's size and
// centred where that fits, drawn smaller where it does not. Run headless with the ctest suite (the dialog model),
// and on a display under Xvfb at several screen sizes, 640 x 480 among them, with and without a window manager
// (the GTK window as it really is on the screen; see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "DialogOnScreen.h"
#include "GP_AccountDialog.h"
#include "GP_Main.h"
#include "platform/headless.h"
#include "platform/win32_dialog.h"
#include "platform/win32_window.h"

namespace {

void OpenAccountDialog()
{
    GP_RegisterAccountDialog();
    GP_AccountDialogRun run;
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(GP_AccountDialogId), nullptr, GP_AccountDialogProc,
                    reinterpret_cast<LPARAM>(&run));
}

void OpenCrashDialog() { GP_OfferCrashReport("Internal runtime error"); }

// An engine exception's box with a long text: a list of sixty lines.
void OpenLongMessageBox()
{
    std::string text = "Line 130 in module GP_Application throw exception:\n";
    for (int i = 0; i < 60; ++i)
        text += "RESOURCE/INTERFACE/forms/a_rather_long_file_name_" + std::to_string(i) + ".frm\n";
    MessageBoxA(nullptr, text.c_str(), "Velmorine Exception", MB_OK | MB_ICONERROR);
}

TEST(DialogOnScreen, EveryDialogIsWholeOnTheScreenWithItsButtonsAtTemplateSizeWhereItFits)
{
    // Sizes in dialog units with "MS Sans Serif" 8, whose base units are 6 x 13 pixels.
    const testsupport::DialogCase cases[] = {
        {"account dialog, 522 x 257 units", OpenAccountDialog, 522 * 6 / 4, 257 * 13 / 8, 2},
        {"crash dialog, 282 x 71 units", OpenCrashDialog, 282 * 6 / 4, 71 * 13 / 8, 2},
        {"message box with a long text", OpenLongMessageBox, 0, 0, 1},
    };
    for (const testsupport::DialogCase& c : cases) {
        // A headless message box is not shown: it takes the scripted answers.
        if (c.widthInPixels == 0 && platform::IsHeadless()) continue;
        testsupport::ExpectWholeOnTheScreen(c);
    }
}

}  // namespace
