/*
 * Tests the main frame's per-frame work through RecordingFrame, a subclass that logs its level,
 * campaign and key calls as strings instead of running them. Each test starts from a fresh
 * GP_State and a 640×480×16 display whose values are published, with the registry file pointed
 * into the test's own temporary folder. TickPresents tells whether FrameTick showed the back
 * buffer. Other tests drive InterfaceStep, the mouse, key and focus handlers, music start-up,
 * overlay restoring and the copying of a menu-library session's rectangles. TearDown drops the
 * frame before clearing GP_DisplayPtr and resets the globals the tests change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "GP_AppBase.h"
#include "GP_DirectMusic.h"
#include "GP_DirectSound.h"
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_IDList.h"
#include "GP_Log.h"
#include "GP_MenuLibrary.h"
#include "GP_Music.h"
#include "GP_MusicSegment.h"
#include "GP_Surface.h"
#include "GP_Timer.h"
#include "HeldSoundFontLoads.h"
#include "ScopedEnvironment.h"
#include "StageLists.h"
#include "TempDir.h"
#include "platform/display_testing.h"
#include "platform/win32_time.h"

namespace {

// A main frame whose level and campaign work is recorded instead of done.
class RecordingFrame : public CGP_GameMainFrame {
public:
    using CGP_GameMainFrame::CGP_GameMainFrame;

    // Elapsed is recorded cut to a whole number, so a step of 10 logs "play 10".
    void PlayStep(float elapsed) override { calls.push_back("play " + std::to_string(static_cast<int>(elapsed))); }
    void EnterCampaign() override { calls.push_back("enter"); }
    void LeaveCampaign() override { calls.push_back("leave"); }
    void ResumeLevel() override
    {
        calls.push_back("resume");
        // Setting state 1 here is what lets the campaign test see the frame in play after a
        // resume.
        state = 1;
    }
    void StartStage(std::uint32_t stage) override { calls.push_back("stage " + std::to_string(stage)); }
    void OnKeyDown(CGP_Window*, std::uint32_t key, std::uint32_t, std::uint8_t) override
    {
        // The mouse test looks for "key 27" among these records.
        calls.push_back("key " + std::to_string(key));
    }

    std::vector<std::string> calls;
};

class FrameTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VEL_REGISTRY_FILE", (folder / "registry.reg").c_str(), 1);
        // A fresh state with the start-up timer off, so ticks skip the start-up screen unless a
        // test turns it back on.
        GP_State = GP_GameState{};
        GP_State.StartupTimerOn = false;
        GP_TransitionsEnabled = 0;
        frame = std::make_unique<RecordingFrame>(&app);
        frame->display = std::make_unique<CGP_Display>();
        ASSERT_EQ(frame->display->Init(), GP_DisplayOk);
        // A fixed non-null window handle for the test display.
        ASSERT_EQ(frame->display->SetFullScreen(0, reinterpret_cast<HWND>(0x1000), 640, 480, 16), GP_DisplayOk);
        GP_PublishDisplayValues(frame->display.get());
        // One present before any test so the primary surface already holds a frame.
        frame->display->Present(1);
    }

    void TearDown() override
    {
        frame.reset();
        GP_DisplayPtr = nullptr;
        GP_State = GP_GameState{};
        GP_TransitionsEnabled = 1;
    }

    // Paints the back buffer and tells whether a tick showed it.
    bool TickPresents(bool active = true, float elapsed = 16)
    {
        CGP_Display& display = *frame->display;
        display.primarySurface->Clear(0);
        display.backSurface->Clear(0x1234);
        frame->FrameTick(active, elapsed);
        display.primarySurface->Lock();
        const bool shown = display.primarySurface->PixelRow(300)[300] == 0x1234;
        display.primarySurface->Unlock();
        return shown;
    }

    testsupport::TempDir folder;
    CGP_AppBase app;
    std::unique_ptr<RecordingFrame> frame;
};

// Neither an inactive game nor one that is quitting presents or adds time; afterwards ticks of 12
// and 8 add up to 20.
TEST_F(FrameTickTest, AnInactiveOrClosingGameChangesNothingNotEvenItsTime)
{
    EXPECT_FALSE(TickPresents(false));
    app.quitting = 1;
    EXPECT_FALSE(TickPresents(true));
    EXPECT_EQ(GP_State.TotalTime, 0);
    app.quitting = 0;
    EXPECT_TRUE(TickPresents(true, 12));
    EXPECT_TRUE(TickPresents(true, 8));
    EXPECT_EQ(GP_State.TotalTime, 20);
}

// The interface step that finds state 1 starts the first stage of the list, sets stage 1, clears
// weapon count 3, the game-over flag and typed key 19, and records no play step.
TEST_F(FrameTickTest, PlayStartedInTheInterfaceStepStartsTheLevelAndIsNotPresentedUntilTheNextFrame)
{
    const auto stages = StageList({0x30004, 0x30005});
    frame->stageList = stages.get();
    GP_State.WeaponCounts[3] = 4;
    GP_State.GameOver = true;
    frame->TypedKeys[19] = 1;
    frame->state = 1;  // as a handler does during the form's update
    frame->InterfaceStep(16);
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"stage " + std::to_string(0x30004)}));
    EXPECT_EQ(GP_State.StageNumber, 1u);
    EXPECT_EQ(GP_State.WeaponCounts[3], 0);
    EXPECT_FALSE(GP_State.GameOver);
    EXPECT_EQ(frame->TypedKeys[19], 0);

    frame->calls.clear();
    EXPECT_TRUE(TickPresents(true, 10));  // the play step runs and its frame is shown
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"play 10"}));

    // With no stage list there is no stage to start, so state goes back to 0 with nothing called
    // and the stage number left at 0.
    frame->state = 0;
    frame->stageList = nullptr;
    frame->calls.clear();
    GP_State.StageNumber = 0;
    frame->state = 1;
    frame->InterfaceStep(16);  // no mission to play: back to the interface
    EXPECT_EQ(frame->state, 0u);
    EXPECT_TRUE(frame->calls.empty());
    EXPECT_EQ(GP_State.StageNumber, 0u);
}

// Results on screen block presenting in state 0 and state 1 alike.
TEST_F(FrameTickTest, WhileTheResultsAreShownNothingIsPresented)
{
    GP_State.ResultsShown = true;
    EXPECT_FALSE(TickPresents());
    frame->state = 1;
    EXPECT_FALSE(TickPresents());
    GP_State.ResultsShown = false;
    EXPECT_TRUE(TickPresents());
}

// A suspended level is resumed, not started again: the calls are enter then resume, both flags are
// cleared, no form is shown and the tick does not present.
TEST_F(FrameTickTest, EnteringACampaignWithASuspendedLevelResumesItWithoutStartingItAgain)
{
    const auto stages = StageList({0x30004});
    frame->stageList = stages.get();
    GP_State.RequestEnterCampaign = true;
    GP_State.LevelSuspended = true;
    EXPECT_FALSE(TickPresents());
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"enter", "resume"}));
    EXPECT_FALSE(GP_State.RequestEnterCampaign);
    EXPECT_FALSE(GP_State.LevelSuspended);
    EXPECT_EQ(frame->state, 1u);
    EXPECT_EQ(frame->currentForm, nullptr);
}

// Each request is served in its own tick, enter first, and each is cleared once served; the frame
// ends in state 0.
TEST_F(FrameTickTest, EnteringOrLeavingACampaignServesTheRequestOnce)
{
    GP_State.RequestEnterCampaign = true;
    GP_State.RequestLeaveCampaign = true;
    EXPECT_TRUE(TickPresents());
    EXPECT_TRUE(TickPresents());
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(GP_State.RequestEnterCampaign);
    EXPECT_FALSE(GP_State.RequestLeaveCampaign);
    EXPECT_EQ(frame->state, 0u);
}

// An action table that knows only the end-screen action and counts its calls.
class EndScreenActions : public CGP_ActionLookup {
public:
    // Only this one action ID gets a handler; any other returns null.
    GP_ActionHandler GetHandler(std::uint32_t id) override { return id == 0x10000 + 51 ? &EndScreenDone : nullptr; }
    static bool EndScreenDone(CGP_ActionLookup& table, CGP_Control*)
    {
        ++static_cast<EndScreenActions&>(table).calls;
        return false;
    }
    int calls = 0;
};

// A start-up time of 30 is still running after one tick of 20 and over after the second; with no
// action table the pointer is put at the screen centre, 320,240.
TEST_F(FrameTickTest, TheStartUpScreenEndsWhenItsTimeRunsOut)
{
    GP_State.StartupTimerOn = true;
    GP_State.StartupTime = 30;
    frame->FrameTick(true, 20);
    EXPECT_TRUE(GP_State.StartupTimerOn);
    frame->FrameTick(true, 20);
    EXPECT_FALSE(GP_State.StartupTimerOn);
    EXPECT_EQ(frame->pointerX, 320);  // without an action table the main frame shows the main menu itself
    EXPECT_EQ(frame->pointerY, 240);

    EndScreenActions actions;
    frame->actions = &actions;
    frame->pointerX = 5;
    GP_State.StartupTimerOn = true;
    GP_State.StartupTime = 10;
    frame->FrameTick(true, 20);
    frame->FrameTick(true, 20);
    // With the table set the action runs once and the pointer is left alone.
    EXPECT_EQ(actions.calls, 1);  // the end-screen action does the switch, once
    EXPECT_EQ(frame->pointerX, 5);
    frame->actions = nullptr;
}

TEST_F(FrameTickTest, AMousePressAtTheEndOfALevelIsEscape)
{
    struct Case {
        std::uint32_t state;
        bool missionComplete, gameOver, resultsShown, finalForm;
        bool escape;
    };
    // A press is escape in state 1 with the mission complete, game over or results shown, and in
    // state 0 only with the final form shown; otherwise it counts as a button press.
    const Case cases[] = {
        {1, true, false, false, false, true}, {1, false, true, false, false, true},
        {1, false, false, true, false, true}, {0, false, false, false, true, true},
        {0, true, true, true, false, false},  {1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        GP_State.MissionComplete = c.missionComplete;
        GP_State.GameOver = c.gameOver;
        GP_State.ResultsShown = c.resultsShown;
        GP_State.FinalFormShown = c.finalForm;
        frame->state = c.state;
        frame->calls.clear();
        frame->pointerButtons = 0;
        frame->OnMouseDown(frame.get(), 1, 50, 60);
        // &c - cases gives the failing case's index.
        EXPECT_EQ(frame->calls == std::vector<std::string>{"key 27"}, c.escape) << &c - cases;
        EXPECT_EQ(frame->pointerButtons, c.escape ? 0u : 1u) << &c - cases;
    }
}

TEST_F(FrameTickTest, ButtonsKeepWhereTheyWerePressedAndReleased)
{
    frame->OnMouseDown(frame.get(), 3, 10, 20);
    frame->OnMouseUp(frame.get(), 2, 30, 40);  // left released, right still down
    frame->OnMouseUp(frame.get(), 0, 50, 60);
    EXPECT_EQ(frame->pressedAt[0].x, 10);
    EXPECT_EQ(frame->pressedAt[1].y, 20);
    EXPECT_EQ(frame->releasedAt[0].x, 50);
    EXPECT_EQ(frame->releasedAt[1].x, 50);
    EXPECT_EQ(frame->pointerButtons, 0u);
    // The pointer follows the last event and no buttons are left down.
    EXPECT_EQ(frame->pointerX, 50);
}

TEST_F(FrameTickTest, AKeyReleaseClearsTheFirstGameKeyWithItsCode)
{
    frame->GameKeys.codes[2] = 'X';
    frame->GameKeys.codes[9] = 'X';
    frame->GameKeys.pressed[2] = 1;
    frame->GameKeys.pressed[9] = 1;
    // Both slots hold the code, but only the first one, slot 2, is released.
    frame->OnKeyUp(frame.get(), 'X', 0);
    EXPECT_EQ(frame->GameKeys.pressed[2], 0);
    EXPECT_EQ(frame->GameKeys.pressed[9], 1);
}

TEST_F(FrameTickTest, LosingTheFocusPausesTheLevelAndStopsTheTime)
{
    // The fake clock is started at 1000 and the real one is restored at the end only if the fake
    // was not already in use.
    const bool wasFake = platform::IsFakeClock();
    platform::UseFakeClock(1000);
    frame->CreateTimer();
    platform::AdvanceFakeClock(10);
    frame->frameTimer->Tick(true);
    EXPECT_EQ(GP_State.TotalTime, 10);
    frame->OnDeactivate(frame.get());
    EXPECT_TRUE(GP_State.Paused);
    EXPECT_EQ(app.active, 0);
    platform::AdvanceFakeClock(5000);
    // A tick while away adds none of the 5000 ms.
    frame->frameTimer->Tick(false);  // away: no frame at all
    EXPECT_EQ(GP_State.TotalTime, 10);
    frame->OnActivate(frame.get());
    EXPECT_EQ(app.active, 1);
    platform::AdvanceFakeClock(7);
    // Only the 7 ms after coming back count, so the total goes from 10 to 17.
    frame->frameTimer->Tick(true);
    EXPECT_EQ(GP_State.TotalTime, 17) << "the time away counted";
    EXPECT_TRUE(GP_State.Paused);  // the player resumes the level
    if (!wasFake) platform::UseRealClock();
}

// Music that cannot start (no sound device to play through) is off for good, sound effects untouched.
TEST_F(FrameTickTest, MusicThatCannotStartIsSwitchedOffForGood)
{
    // The three flags are kept and restored, since they are globals shared with other tests.
    const std::uint8_t kept[] = {GlobalDirectSoundEnabled, GlobalDirectMusicEnabled, GlobalMusicEnabled};
    GlobalDirectSoundEnabled = GlobalDirectMusicEnabled = GlobalMusicEnabled = 1;
    frame->directMusic = std::make_unique<CGP_DirectMusic>();
    // No sound device is given, so the music cannot start.
    frame->music = std::make_unique<CGP_Music>(frame.get(), nullptr, frame->directMusic.get(), nullptr);
    frame->PlayMusic(GP_TitleMusic);
    EXPECT_EQ(GlobalDirectMusicEnabled, 0);
    EXPECT_EQ(GlobalMusicEnabled, 0);
    EXPECT_EQ(GlobalDirectSoundEnabled, 1);
    frame->music.reset();
    frame->directMusic.reset();
    GlobalDirectSoundEnabled = kept[0];
    GlobalDirectMusicEnabled = kept[1];
    GlobalMusicEnabled = kept[2];
}

// The game's change of music (each mission start, the way back to the title) makes a new performance on the sound
// device it started with. Only the first loads its SoundFont on the game's thread, at the start; a change after it
// returns while its SoundFont still loads aside (held here until let go), so it holds no frame. A SoundFont gone
// since is said in the session log as at the start, and the music stays off until the next change.
TEST_F(FrameTickTest, AChangeOfMusicLeavesItsSoundFontToLoadAsideAndAGoneOneIsStillSaid)
{
    // The three flags are kept and restored at the end, since they are globals shared with other
    // tests.
    const std::uint8_t kept[] = {GlobalDirectSoundEnabled, GlobalDirectMusicEnabled, GlobalMusicEnabled};
    GlobalDirectSoundEnabled = GlobalDirectMusicEnabled = GlobalMusicEnabled = 1;
    testsupport::WriteFile(folder / "Sine.sf2", testsupport::SoundFontFile());
    const testsupport::ScopedEnvironment soundFont("VEL_SOUNDFONT", folder / "Sine.sf2");
    CGP_Log log((folder / "Exception.log").c_str());
    log.Open();
    frame->directSound = std::make_unique<CGP_DirectSound>(nullptr);
    ASSERT_TRUE(frame->directSound->Create());
    frame->directMusic = std::make_unique<CGP_DirectMusic>();
    frame->music =
        std::make_unique<CGP_Music>(frame.get(), nullptr, frame->directMusic.get(), frame->directSound.get());
    // True while the current segment has a performance, the port the music plays through.
    const auto hasPort = [&] { return frame->music->segment && frame->music->segment->performance; };
    {
        // Loads are held while this object lives; the first PlayMusic loads on this thread, the
        // change after it leaves its load held, and the count stays at 1.
        testsupport::HeldSoundFontLoads loads;
        frame->PlayMusic(GP_TitleMusic);
        EXPECT_TRUE(hasPort());
        EXPECT_EQ(loads.OnTestThread(), 1);
        frame->PlayMusic(GP_TitleMusic + 1);
        EXPECT_TRUE(hasPort());
        EXPECT_TRUE(loads.Held()) << "the change of music loaded its SoundFont on the game's thread";
        EXPECT_EQ(loads.OnTestThread(), 1);
    }
    {
        // The environment points at a SoundFont that is not there only inside this block.
        const testsupport::ScopedEnvironment gone("VEL_SOUNDFONT", folder / "gone.sf2");
        frame->PlayMusic(GP_TitleMusic);
    }
    EXPECT_FALSE(hasPort());
    const std::string text = testsupport::ReadFile(folder / "Exception.log");
    EXPECT_NE(text.find("Error add port DirectMusic performance\n"), std::string::npos) << text;
    EXPECT_NE(text.find("no General MIDI SoundFont is installed"), std::string::npos) << text;
    frame->music.reset();
    frame->directMusic.reset();
    frame->directSound.reset();
    GlobalDirectSoundEnabled = kept[0];
    GlobalDirectMusicEnabled = kept[1];
    GlobalMusicEnabled = kept[2];
}

// The background is red with a blue rectangle from 100,50 to 120,70, and the 40×40 overlay placed
// at 100,50 must come back as that background at half brightness.
TEST_F(FrameTickTest, ARestoredOverlayHoldsTheBackgroundBehindItDarkened)
{
    CGP_Surface background;
    ASSERT_EQ(background.Create(frame->display.get(), GP_SurfaceSystem, 640, 480), GP_SurfaceOk);
    background.Clear(0xF800);
    background.FillRect(100, 50, 120, 70, 0x001F);
    frame->backgroundSurface = &background;
    frame->OverlayPicture = std::make_unique<CGP_Surface>();
    ASSERT_EQ(frame->OverlayPicture->Create(frame->display.get(), GP_SurfaceSystem, 40, 40), GP_SurfaceOk);
    frame->OverlayPicture->Clear(0xFFFF);
    frame->overlayX = 100;
    frame->overlayY = 50;
    GP_RestoreOverlayPicture(frame->OverlayPicture.get(), frame.get());
    CGP_Surface& overlay = *frame->OverlayPicture;
    overlay.Lock();
    // Each 5-bit channel halves: blue 31 (0x001F) becomes 15 (0x000F), and red 31 (0xF800) becomes
    // 15 (0x7800) at overlay 39,39, that is 139,89 on screen, outside the blue rectangle.
    EXPECT_EQ(overlay.PixelRow(0)[0], 0x000F);    // blue half as bright
    EXPECT_EQ(overlay.PixelRow(39)[39], 0x7800);  // red outside the blue block, half as bright
    overlay.Unlock();

    platform::SetForeignDisplayMode(true);  // the display lost its mode while the game was active
    GP_RestoreOverlayPicture(frame->OverlayPicture.get(), frame.get());
    EXPECT_TRUE(GP_State.Paused);
    EXPECT_EQ(app.active, 0);
    GP_State.Paused = false;
    // Now inactive, the call leaves the lost surface for later and does not pause again.
    GP_RestoreOverlayPicture(frame->OverlayPicture.get(), frame.get());  // inactive: restored later
    EXPECT_EQ(frame->display->surfacesLost, 1);
    EXPECT_FALSE(GP_State.Paused);
    platform::SetForeignDisplayMode(false);
    frame->backgroundSurface = nullptr;
}

// The rectangles a session's library names, reaching off the screen as far as they like.
const TA_UpdateRect kSessionRects[] = {
    {600, 470, 2000000000, 481}, {-2147483647 - 1, 0, -10, 10}, {700, 500, 800, 600}, {10, 20, 30, 40}};
constexpr std::uint16_t kSessionColour = 0x07E0;

// A frame of a menu-library session: the library draws into the session surface and names its changed
// rectangles; each is copied to the same place of the back buffer, cut to the screen.
TEST_F(FrameTickTest, TheLibrarysRectanglesAreCopiedCutToTheScreen)
{
    // The menu-library binding is a global; it is kept here and put back at the end.
    const TA_Binding kept = TA_State;
    TA_State = TA_Binding{};
    TA_State.entered = true;
    TA_State.entry.DrawNextFrameIntoBuffer = [](void* buffer, int pitch, std::int16_t, std::int16_t, std::uint8_t,
                                                std::uint8_t) {
        // The session fills every row of the whole 640×480 buffer, stepping by pitch rather than
        // by width.
        for (int y = 0; y < 480; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(static_cast<char*>(buffer) + y * pitch);
            std::fill(row, row + 640, kSessionColour);
        }
    };
    TA_State.entry.GetNumberOfRectsToUpdate = [] { return static_cast<int>(std::size(kSessionRects)); };
    TA_State.entry.GetUpdateRect = [](int index) { return kSessionRects[index]; };
    // The session never completes, so it is still active after the step.
    TA_State.entry.IsTheMenuSessionComplete = []() -> std::uint8_t { return 0; };
    CGP_Surface session;
    ASSERT_EQ(session.Create(frame->display.get(), GP_SurfaceSystem, 640, 480), GP_SurfaceOk);
    GP_State.MenuSessionActive = true;
    GP_State.MenuSessionSurface = &session;
    frame->OnDeactivate(frame.get());  // the focus lost and regained during the session changes nothing
    frame->OnActivate(frame.get());
    CGP_Surface& back = *frame->display->backSurface;
    back.Clear(0);
    frame->InterfaceStep(16);
    back.Lock();
    // The first rectangle is cut to 600..639 and 470..479, the last covers 29,39; the row above
    // the first, the second rectangle's area and the rest stay 0.
    EXPECT_EQ(back.PixelRow(470)[600], kSessionColour);
    EXPECT_EQ(back.PixelRow(479)[639], kSessionColour);
    EXPECT_EQ(back.PixelRow(39)[29], kSessionColour);
    EXPECT_EQ(back.PixelRow(469)[600], 0);
    EXPECT_EQ(back.PixelRow(5)[5], 0);
    EXPECT_EQ(back.PixelRow(100)[100], 0);
    back.Unlock();
    EXPECT_TRUE(GP_State.MenuSessionActive);
    GP_State.MenuSessionSurface = nullptr;
    TA_State = kept;
}

}  // namespace
