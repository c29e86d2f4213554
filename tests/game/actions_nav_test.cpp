/*
 * Drives the navigation and menu actions through the fixture's action table. Each test adds
 * controls to the fixture's form, calls table->Run with an action index and a control, then checks
 * GP_State flags, the frame's fields, and what table->shown and table->sounds recorded. Steps
 * inside one test depend on their order, since each Run leaves state such as HelpPage, TopListPage
 * or the frame's state for the next one to read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ActionsFixture.h"
#include "DistDir.h"
#include "GP_Main.h"
#include "GP_TopList.h"
#include "platform/dialog_testing.h"
#include "platform/headless.h"

namespace actionstest {
namespace {

TEST_F(ActionsTest, TheHelpPagesCycleBothWays)
{
    CGP_Button* next = Add<CGP_Button>();
    table->HelpPage = 1;
    // Four steps of action 59 from page 1 must give the listed sequence, whose last entry repeats
    // the first: the pages wrap around after three distinct ones.
    for (int i = 0; i < 4; ++i) table->Run(59, next);
    EXPECT_EQ(table->shown, (std::vector<std::uint32_t>{0xA0007, 0xA0008, 0xA0006, 0xA0007}));
    table->shown.clear();
    // The loop above moved the page, so it is set back to 1 before the backward run.
    table->HelpPage = 1;
    // Action 58 walks the other way, giving the reverse order and wrapping again after three
    // pages.
    for (int i = 0; i < 4; ++i) table->Run(58, next);
    EXPECT_EQ(table->shown, (std::vector<std::uint32_t>{0xA0008, 0xA0007, 0xA0006, 0xA0008}));
}

TEST_F(ActionsTest, TheTopListPagesThroughItsGroupsAndShowsNoRankForAnEmptyRow)
{
    std::vector<CGP_Label*> labels;
    // Forty-one labels are added in order. Per the assertions, labels[0] is the top row's name,
    // labels[21] the second row's score, labels[31] and labels[32] the ranks of the second and
    // third rows, and labels[40] the group name.
    for (int i = 0; i < 41; ++i) labels.push_back(AddLabel());
    CGP_Button* arrow = Add<CGP_Button>();
    frame->topList = std::make_unique<CGP_TopList>();
    // Action 67 fills the form from the list; with no entries, both arrows stay disabled.
    table->Run(67, form.get());
    EXPECT_EQ(GP_State.TopListPrevEnabled, 0);
    EXPECT_EQ(GP_State.TopListNextEnabled, 0);
    // Action 69 is the next arrow; with no groups, the page stays 0 and no sound is recorded.
    table->Run(69, arrow);
    EXPECT_EQ(table->TopListPage, 0);
    EXPECT_TRUE(table->sounds.empty());  // no groups: the arrows do nothing

    // Both entries share the group "Alpha", and Bob's 900 ranks above Ann's 500, so Bob fills the
    // first row.
    frame->topList->Insert("Alpha", "Ann", "1.1.01", 500, false);
    frame->topList->Insert("Alpha", "Bob", "2.1.01", 900, false);
    table->Run(67, form.get());
    EXPECT_EQ(GP_State.TopListNextEnabled, 0);  // one group
    EXPECT_EQ(labels[40]->text, "Alpha");
    EXPECT_EQ(labels[0]->text, "Bob");
    EXPECT_EQ(labels[21]->text, "500");
    EXPECT_EQ(labels[31]->text, "2.");
    EXPECT_EQ(labels[32]->text, "");

    // Two more groups give three pages (0 to 2), so the next arrow becomes enabled.
    frame->topList->Insert("Beta", "Cy", "3.1.01", 70, false);
    frame->topList->Insert("Gamma", "Di", "4.1.01", 80, false);
    table->Run(67, form.get());
    EXPECT_EQ(GP_State.TopListNextEnabled, 1);
    table->Run(69, arrow);
    table->Run(69, arrow);
    EXPECT_EQ(table->TopListPage, 2);
    EXPECT_EQ(labels[40]->text, "Gamma");
    EXPECT_EQ(GP_State.TopListPrevEnabled, 1);
    EXPECT_EQ(GP_State.TopListNextEnabled, 0);
    // A further next step on the last page leaves TopListPage clamped at 2.
    table->Run(69, arrow);
    EXPECT_EQ(table->TopListPage, 2);
    // Action 68 is the previous arrow: it steps back to page 1, shows "Beta" with its only player,
    // and re-enables next.
    table->Run(68, arrow);
    EXPECT_EQ(labels[40]->text, "Beta");
    EXPECT_EQ(labels[0]->text, "Cy");
    EXPECT_EQ(GP_State.TopListNextEnabled, 1);
}

TEST_F(ActionsTest, TheVersionFormShowsTheProgramsFileVersion)
{
    CGP_Label* text = AddLabel();
    text->text = "?";
    table->Run(62, form.get());  // no program in the start-up folder: the text stays
    EXPECT_EQ(text->text, "?");
    // DistDir points the working folder at a folder holding the program, so action 62 can read its
    // file version into the label.
    GP_WorkingFolder = testsupport::DistDir();
    table->Run(62, form.get());
    EXPECT_EQ(text->text, "1. 1. 7");
}

TEST_F(ActionsTest, QuitAndBackFollowTheirVariablesAndTheSuspendedLevel)
{
    CGP_Button* button = Add<CGP_Button>();
    std::uint8_t variable = 0;
    button->enableVariable = &variable;
    // With the enabling variable at 0, action 6 neither quits nor plays a sound.
    table->Run(6, button);
    EXPECT_EQ(app.quitting, 0);
    variable = 1;
    // With the variable at 1, the quit goes through but still records no sound.
    table->Run(6, button);
    EXPECT_EQ(app.quitting, 1);
    EXPECT_TRUE(table->sounds.empty());
    app.quitting = 0;
    button->enableVariable = nullptr;
    // Without any enabling variable, action 6 quits and plays the click.
    table->Run(6, button);
    EXPECT_EQ(app.quitting, 1);
    EXPECT_EQ(table->sounds, std::vector<std::uint32_t>{kClickSound});
    app.quitting = 0;

    // Action 21 normally shows the main menu form.
    table->Run(21, button);
    EXPECT_EQ(table->shown, std::vector<std::uint32_t>{GP_MainMenuForm});
    GP_State.LevelSuspended = true;
    // While a level is suspended, the same action asks to re-enter the campaign instead and shows
    // no further form.
    table->Run(21, button);
    EXPECT_TRUE(GP_State.RequestEnterCampaign);
    EXPECT_EQ(table->shown.size(), 1u);
}

// Kept at namespace scope so that the capture-free lambda passed as the dialog hook can count into
// it.
int dialogsShown = 0;

// The main menu's account button (action 70) asks for the account while it is enabled (no address is stored), and
// greyed out it asks for nothing and makes no sound.
TEST_F(ActionsTest, TheAccountButtonAsksForTheAccountOnlyWhileItIsEnabled)
{
    CGP_Button* button = Add<CGP_Button>();
    button->enableVariable = &frame->account.offerAccount;
    dialogsShown = 0;
    // Each dialog put on screen increments the counter, so the test can tell whether action 70
    // asked for anything.
    platform::SetDialogShownHook([](HWND, const platform::ShownOnScreen&) { ++dialogsShown; });
    platform::ClearScriptedAnswers();
    platform::PushScriptedAnswer("click 2");  // "Don't register now."
    // offerAccount is the button's enabling variable; at 0 the button counts as greyed out.
    frame->account.offerAccount = 0;
    table->Run(70, button);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(table->sounds.empty());
    frame->account.offerAccount = 1;
    table->Run(70, button);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(table->sounds, std::vector<std::uint32_t>{kClickSound});
    // The hook and the scripted answers are cleared so that later tests do not inherit them.
    platform::SetDialogShownHook(nullptr);
    platform::ClearScriptedAnswers();
}

// The in-game menu: abort ends the stage and goes back to the main menu with no answer key left over; resume
// takes the level up again where it was.
TEST_F(ActionsTest, TheInGameMenuAbortsToTheMainMenuOrResumesTheLevel)
{
    CGP_Button* button = Add<CGP_Button>();
    frame->state = 1;
    GP_State.InGameMenu = true;
    GP_State.Paused = true;
    frame->TypedKeys[GP_KeyEscape] = 1;  // the no key answered the question
    frame->OverlayPicture = std::make_unique<CGP_Surface>();
    // Action 30 aborts: state drops to 0, the answered escape key is cleared, and the overlay
    // picture is released.
    table->Run(30, button);
    EXPECT_EQ(frame->state, 0u);
    EXPECT_EQ(frame->TypedKeys[GP_KeyEscape], 0);
    EXPECT_FALSE(GP_State.InGameMenu);
    EXPECT_TRUE(GP_State.SkipPlayStep);
    EXPECT_EQ(frame->OverlayPicture, nullptr);
    EXPECT_EQ(table->shown, std::vector<std::uint32_t>{GP_MainMenuForm});
    EXPECT_EQ(table->sounds, std::vector<std::uint32_t>{kClickSound});

    frame->state = 1;
    GP_State.InGameMenu = true;
    frame->currentForm = form.get();
    frame->OverlayPicture = std::make_unique<CGP_Surface>();
    // Action 31 resumes: state stays 1, pause and menu flags drop, the current form and overlay
    // are cleared, and no second form is shown.
    table->Run(31, button);
    EXPECT_EQ(frame->state, 1u);
    EXPECT_FALSE(GP_State.InGameMenu);
    EXPECT_FALSE(GP_State.Paused);
    EXPECT_EQ(frame->currentForm, nullptr);
    EXPECT_EQ(frame->OverlayPicture, nullptr);
    EXPECT_EQ(table->shown.size(), 1u);
}

}  // namespace
}  // namespace actionstest
