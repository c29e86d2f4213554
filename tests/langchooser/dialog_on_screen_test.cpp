// The language dialog opens whole on the screen with its buttons, at its template's size and centred: headless with
// the ctest suite, and under Xvfb at several screen sizes with the game's dialogs (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include "DialogOnScreen.h"
#include "ElfFixture.h"
#include "TempDir.h"
#include "fmChoice_of_language.h"
#include "platform/win32_version.h"

TEST(DialogOnScreen, TheLanguageDialogIsWholeOnTheScreenWithItsButtons)
{
    testsupport::TempDir dir;
    platform::VersionDescription game;
    game.strings = {{"CompanyName", "Morvadel"}, {"ProductName", "Velmorine"}, {"FileVersion", "1, 1, 7, 919"}};
    testsupport::WriteFile(dir / "Velmorine",
                           testsupport::ElfWithSection(VEL_VERSION_SECTION, platform::BuildVersionBlock(game)));
    auto open = [&] { TChoice_of_language(nullptr, dir / "Dobranth").Run(); };
    // 213 x 55 dialog units of a 10-point font, whose base units are 7 x 16 pixels.
    testsupport::ExpectWholeOnTheScreen({"language dialog, 213 x 55 units", open, 213 * 7 / 4, 55 * 16 / 8, 2});
}
