// The game at rest: its main menu held still is presented every frame but shown once, and after a while without a new
// picture the application rests between frames, until its picture changes again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DistDir.h"
#include "GP_Application.h"
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_Log.h"
#include "GP_Main.h"
#include "GP_MouseCursor.h"
#include "TempDir.h"
#include "platform/screenshot.h"
#include "platform/win32_time.h"

namespace {

// The game's application with its main frame in the main menu, driven step by step on the fake clock; the pointer
// rests in the middle of the window, where the cursor stays.
class GameAtRest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VEL_REGISTRY_FILE", (folder / "registry.reg").c_str(), 1);
        platform::UseFakeClock(1000);
        keptFolder = GP_WorkingFolder;
        GP_WorkingFolder = testsupport::DistDir();
        GP_State = GP_GameState{};
        GP_State.StartupTimerOn = false;
        GP_TransitionsEnabled = 0;
        GP_FirstIdle = 0;
        log.Open();
        app.mainFrame = std::make_unique<CGP_GameMainFrame>(&app);
        CGP_GameMainFrame& frame = Frame();
        frame.display = std::make_unique<CGP_Display>();
        ASSERT_EQ(frame.display->Init(), GP_DisplayOk);
        ASSERT_EQ(frame.display->SetFullScreen(0, reinterpret_cast<HWND>(0x1000), 640, 480, 16), GP_DisplayOk);
        GP_PublishDisplayValues(frame.display.get());
        frame.mouseCursor = std::make_unique<CGP_MouseCursor>(&frame, nullptr, nullptr);
        frame.Init();
        frame.CreateTimer();
        frame.ShowForm(GP_MainMenuForm, false, false);
        PointerBy(0, 0);
    }
    void TearDown() override
    {
        GP_WorkingFolder = folder.path().string();  // the profiles and the top list are saved there, not in the tree
        app.mainFrame.reset();
        GP_DisplayPtr = nullptr;
        GP_State = GP_GameState{};
        GP_TransitionsEnabled = 1;
        GP_FirstIdle = 1;
        GP_WorkingFolder = keptFolder;
    }

    CGP_GameMainFrame& Frame() { return *app.mainFrame; }
    // The mouse's move that the next frame reads (the cursor follows the pointer's distance from the middle).
    void PointerBy(int dx, int dy)
    {
        Frame().pointerX = 320 + dx;
        Frame().pointerY = 240 + dy;
    }
    // One idle step, 16 ms after the last unless told; whether it left the game at rest.
    bool Step(DWORD sinceLast = 16)
    {
        platform::AdvanceFakeClock(sinceLast);
        std::uint8_t atRest = 0;
        app.Idle(&atRest);
        return atRest != 0;
    }

    testsupport::TempDir folder;
    CGP_Log log{(folder / "Exception.log").c_str()};
    CGP_Application app{nullptr};
    std::string keptFolder;
};

}  // namespace

TEST_F(GameAtRest, TheMainMenuHeldStillIsShownOnceAndRestsUntilItsPictureChanges)
{
    ASSERT_FALSE(Step());  // the menu's first picture
    const long shown = platform::PicturesShown();
    const long presented = platform::LastPresentedFrame().count;
    int stillSteps = 0;
    while (!Step()) ASSERT_LT(++stillSteps, 1000) << "the game never rests";
    EXPECT_EQ(platform::PicturesShown(), shown) << "nothing new was shown";
    EXPECT_EQ(platform::LastPresentedFrame().count - presented, stillSteps + 1) << "every frame was presented";
    EXPECT_LT(stillSteps * 16u, CGP_Application::StillBeforeRestMs);
    EXPECT_GE((stillSteps + 1) * 16u, CGP_Application::StillBeforeRestMs);
    EXPECT_TRUE(Step());

    // The cursor onto the play button: the button shows its hover look at once, and the game is awake.
    PointerBy(300, 147);
    EXPECT_FALSE(Step());
    PointerBy(0, 0);
    EXPECT_EQ(platform::PicturesShown(), shown + 1);
    EXPECT_FALSE(Step());
}

// A rest between two frames is no slow frame: in the menu it counts whole, up to what the loop says it rested.
TEST_F(GameAtRest, TheMenusStepAfterARestCountsTheRestWhole)
{
    struct Case {
        std::uint32_t rested;
        DWORD sinceLast;
        float step;
    };
    const Case cases[] = {{150, 166, 166.0f}, {150, 400, 170.0f}, {0, 166, 20.0f}};
    Step();
    for (const Case& c : cases) {
        const float before = GP_State.TotalTime;
        app.restedMs = c.rested;
        Step(c.sinceLast);
        EXPECT_EQ(GP_State.TotalTime - before, c.step) << c.rested << " ms rested, " << c.sinceLast << " ms since";
    }
}

TEST_F(GameAtRest, OnlyTheInterfaceAndALevelStandingStillRestAndAPausedLevelCountsNoRest)
{
    struct Case {
        const char* what;
        std::int32_t state;
        bool paused, resultsShown, hiddenMode, frameRateShown;
        bool mayRest, takesRestedTime;
    };
    const Case cases[] = {
        {"the interface", 0, false, false, false, false, true, true},
        {"a level in play", 1, false, false, false, false, false, false},
        {"a level paused", 1, true, false, false, false, true, false},
        {"a level's results up", 1, false, true, false, false, true, true},
        {"the interface in the hidden mode's frame-rate text", 0, false, false, true, false, false, true},
        {"the interface with the frame-rate text asked for", 0, false, false, false, true, false, true},
    };
    CGP_GameMainFrame& frame = Frame();
    for (const Case& c : cases) {
        frame.state = c.state;
        GP_State.Paused = c.paused;
        GP_State.ResultsShown = c.resultsShown;
        GP_State.HiddenMode = c.hiddenMode;
        frame.showFrameRate = c.frameRateShown;
        EXPECT_EQ(frame.MayRest(), c.mayRest) << c.what;
        EXPECT_EQ(frame.StepTakesRestedTime(), c.takesRestedTime) << c.what;
    }
    frame.state = 0;
    frame.showFrameRate = false;
}
