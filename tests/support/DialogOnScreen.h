// Opens a dialog or message box of a program and checks where it shows: whole on the screen's work area with its
// frame, every button on it, at its template's size (and centred, where its procedure centres it) where that fits
// with room for a frame, else drawn smaller in the same proportions. The dialog is ended as soon as it shows.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/dialog_testing.h"
#include "platform/headless.h"
#include "platform/win32_dialog.h"

namespace testsupport {

struct DialogCase {
    const char* name;
    std::function<void()> open;
    // The template's size in pixels at its own font size; 0: a message box, whose size GTK chooses.
    int widthInPixels;
    int heightInPixels;
    std::size_t buttons;
    bool centred = true;  // its procedure centres it on the screen
};

namespace dialog_on_screen {

inline std::optional<platform::ShownOnScreen> shown;

// Notes where the dialog is and ends it at once, with a result that no button gives.
inline void NoteAndEnd(HWND dialog, const platform::ShownOnScreen& onScreen)
{
    shown = onScreen;
    EndDialog(dialog, 0);
}

inline bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline ::testing::AssertionResult Within(const char* innerName, const char* outerName, const RECT& inner,
                                         const RECT& outer)
{
    if (Inside(inner, outer)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << innerName << " (" << inner.left << ", " << inner.top << ", " << inner.right
                                         << ", " << inner.bottom << ") is not within " << outerName << " ("
                                         << outer.left << ", " << outer.top << ", " << outer.right << ", "
                                         << outer.bottom << ")";
}

}  // namespace dialog_on_screen

inline void ExpectWholeOnTheScreen(const DialogCase& c)
{
    using namespace dialog_on_screen;
    SCOPED_TRACE(c.name);
    shown.reset();
    platform::ClearScriptedAnswers();
    platform::SetDialogShownHook(NoteAndEnd);
    c.open();
    platform::SetDialogShownHook(nullptr);
    ASSERT_TRUE(shown.has_value()) << "it was not shown";
    const RECT& window = shown->window;
    const RECT& area = shown->workArea;
    EXPECT_PRED_FORMAT2(Within, window, shown->frame);
    EXPECT_PRED_FORMAT2(Within, shown->frame, area);
    EXPECT_EQ(shown->buttons.size(), c.buttons);
    for (const RECT& button : shown->buttons) {
        EXPECT_PRED_FORMAT2(Within, button, window);
        EXPECT_GT(button.right - button.left, 8);
        EXPECT_GT(button.bottom - button.top, 4);
    }
    if (c.widthInPixels == 0) return;
    const int width = window.right - window.left, height = window.bottom - window.top;
    // Room for a window manager's frame as the dialogs keep it: 16 pixels across, 48 down.
    const bool fits = c.widthInPixels <= area.right - area.left - 16 && c.heightInPixels <= area.bottom - area.top - 48;
    if (fits) {
        EXPECT_NEAR(width, c.widthInPixels, 3);
        EXPECT_NEAR(height, c.heightInPixels, 3);
        if (!c.centred) return;
        // A window manager's frame moves the window's inside by its title bar and borders.
        const int centreSlack = platform::IsHeadless() ? 0 : 32;
        EXPECT_NEAR(window.left, (area.right - area.left - c.widthInPixels) / 2, centreSlack);
        EXPECT_NEAR(window.top, (area.bottom - area.top - c.heightInPixels) / 2, centreSlack);
    } else {
        EXPECT_LT(width, c.widthInPixels);
        EXPECT_NEAR(static_cast<double>(width) / height, static_cast<double>(c.widthInPixels) / c.heightInPixels, 0.02);
    }
}

}  // namespace testsupport
