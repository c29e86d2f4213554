// What the program does about a change of the desktop's state, for each change a window manager's coming, going and
// replacement make, in any order: it acts on the difference from the state it last acted on, so a state read again
// asks nothing more, and a manager that holds the screen is left its work.
#include <gtest/gtest.h>

#include "window/desktop_state.h"

namespace {

constexpr unsigned long kRoot = 0x100, kFrame = 0x400007, kOtherFrame = 0x600007;

using platform::DesktopActs;
using platform::DesktopState;

// The window in a manager's frame full screen, off the screen (iconified), in another manager's frame; in the frame
// with the keyboard nobody's, the window having had it last or not; on the root under a manager that has just taken
// the screen; on the root with none, the keyboard nobody's or another's, and off the screen.
constexpr unsigned long kManager = 0x400001, kOtherManager = 0x600001;
constexpr DesktopState Framed(unsigned long frame, unsigned long manager, bool viewable)
{
    return {.managerHolds = true, .parent = frame, .viewable = viewable, .manager = manager, .fullScreen = true};
}
constexpr DesktopState kFramed = Framed(kFrame, kManager, true);
constexpr DesktopState kFramedOff = Framed(kFrame, kManager, false);
constexpr DesktopState kOtherFramed = Framed(kOtherFrame, kOtherManager, true);
constexpr DesktopState KeyboardLeft(DesktopState state, bool own)
{
    state.keyboardFree = true;
    state.keyboardOwn = own;
    return state;
}
constexpr DesktopState kFramedKeyboardLeft = KeyboardLeft(kFramed, true);
constexpr DesktopState kFramedKeyboardNobodys = KeyboardLeft(kFramed, false);
constexpr DesktopState NotFullScreen(DesktopState state)
{
    state.fullScreen = false;
    return state;
}
constexpr DesktopState kHeldOnRoot{.managerHolds = true, .parent = kRoot, .viewable = true, .keyboardFree = true};
constexpr DesktopState kOwnFree{.parent = kRoot, .viewable = true, .keyboardFree = true};
constexpr DesktopState kOwnTaken{.parent = kRoot, .viewable = true};
constexpr DesktopState kOwnOff{.parent = kRoot, .keyboardFree = true};

constexpr DesktopState Sized(DesktopState state, int width, int height)
{
    state.screenWidth = width;
    state.screenHeight = height;
    return state;
}

constexpr DesktopActs kNothing{};
constexpr DesktopActs kRedraw{.redraw = true};
constexpr DesktopActs kFramedAnew{.redraw = true, .fullScreenAgain = true};
constexpr DesktopActs kShown{.raise = true, .takeKeyboard = true, .redraw = true};
constexpr DesktopActs kTakeOver{.centre = true, .raise = true, .takeKeyboard = true, .redraw = true};
constexpr DesktopActs kGivenBackOff{.show = true, .centre = true, .redraw = true};

}  // namespace

TEST(DesktopState, EachChangeOfTheDesktopIsMetOnceAndAManagerIsLeftItsWork)
{
    struct Case {
        const char* change;
        DesktopState acted, now;
        bool wanted;
        DesktopActs acts;
    };
    const Case cases[] = {
        {"the manager ended, the window given back on the screen", kFramed, kOwnFree, true, kTakeOver},
        {"the manager ended, the keyboard left on the window", kFramed, kOwnTaken, true, kTakeOver},
        {"the manager ended, the window given back off the screen", kFramed, kOwnOff, true, kGivenBackOff},
        {"the window shown after that", kOwnOff, kOwnFree, true, kShown},
        {"the manager ended with the window hidden by the program", kFramed, kOwnOff, false, kRedraw},
        {"a manager took the window into its frame", kOwnFree, kFramed, true, kFramedAnew},
        {"a manager took the screen, the window not yet framed",
         kOwnFree,
         kHeldOnRoot,
         true,
         {.fullScreenAgain = true}},
        {"a manager replaced another", kFramed, kOtherFramed, true, kFramedAnew},
        {"a manager replaced another, the window hidden by the program", kFramed, kOtherFramed, false, kRedraw},
        {"another manager named itself, the window in the same frame",
         kOtherFramed,
         DesktopState{.managerHolds = true, .parent = kOtherFrame, .viewable = true, .manager = kManager},
         true,
         {.fullScreenAgain = true}},
        {"a manager: the keyboard left to nobody where the window had it",
         kFramed,
         kFramedKeyboardLeft,
         true,
         {.takeKeyboard = true}},
        {"a manager: the keyboard nobody's, another window had it last", kFramed, kFramedKeyboardNobodys, true,
         kNothing},
        {"the manager iconified the window", kFramed, kFramedOff, true, kNothing},
        {"the manager gave the window back on the screen", kFramedOff, kFramed, true, kRedraw},
        {"no manager: the keyboard became nobody's", kOwnTaken, kOwnFree, true, {.takeKeyboard = true}},
        {"no manager: another program took the keyboard", kOwnFree, kOwnTaken, true, kNothing},
        {"no manager: nothing changed", kOwnTaken, kOwnTaken, true, kNothing},
        {"a manager: nothing changed", kFramed, kFramed, true, kNothing},
        {"no manager: the program hid the window", kOwnTaken, kOwnOff, false, kNothing},
        {"no manager: the program showed the window", kOwnOff, kOwnTaken, true, kShown},
        {"the first look, the window not yet shown", DesktopState{}, kOwnOff, false, kRedraw},
        {"no manager: the screen's size changed",
         Sized(kOwnTaken, 1024, 768),
         Sized(kOwnTaken, 800, 600),
         true,
         {.centre = true, .redraw = true}},
        {"a manager: the screen's size changed", Sized(kFramed, 1024, 768), Sized(kFramed, 1280, 1024), true,
         kFramedAnew},
        {"a manager: the screen's size as before", Sized(kFramed, 1024, 768), Sized(kFramed, 1024, 768), true,
         kNothing},
    };
    for (const Case& c : cases) {
        const DesktopActs acts = platform::ActsOn(c.acted, c.now, c.wanted);
        EXPECT_EQ(acts.show, c.acts.show) << c.change;
        EXPECT_EQ(acts.centre, c.acts.centre) << c.change;
        EXPECT_EQ(acts.raise, c.acts.raise) << c.change;
        EXPECT_EQ(acts.takeKeyboard, c.acts.takeKeyboard) << c.change;
        EXPECT_EQ(acts.redraw, c.acts.redraw) << c.change;
        EXPECT_EQ(acts.fullScreenAgain, c.acts.fullScreenAgain) << c.change;
    }
}
