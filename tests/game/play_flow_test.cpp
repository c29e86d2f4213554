// The level's flow on the main frame with a fake clock: a cleared stage waits before the next one, the last
// stage completes the mission and the player's progress, the game over enters the top list only on the
// player's frontier mission, the end of a level takes the player back to the forms, and keys while a level runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GP_AppBase.h"
#include "GP_Campaigns.h"
#include "GP_Display.h"
#include "GP_Effects.h"
#include "GP_Form.h"
#include "GP_GameMainFrame.h"
#include "GP_GameObject.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_IDList.h"
#include "GP_Log.h"
#include "GP_Main.h"
#include "GP_ObjectList.h"
#include "GP_PlayField.h"
#include "GP_Players.h"
#include "GP_Scene.h"
#include "GP_Surface.h"
#include "GP_TopList.h"
#include "LoopbackHttpServer.h"
#include "StageLists.h"
#include "TempDir.h"
#include "platform/win32_window.h"

namespace {

// A main frame whose stages are recorded instead of loaded.
class StageFrame : public CGP_GameMainFrame {
public:
    using CGP_GameMainFrame::CGP_GameMainFrame;
    // Records the stage instead of loading it, so the tests can see which stage the flow would
    // start.
    void StartStage(std::uint32_t stage) override { stages.push_back(stage); }
    std::vector<std::uint32_t> stages;
};

class PlayFlowTest : public ::testing::Test {
protected:
    // Sixteen object lists, so indices 12 and 15 used by the tests exist.
    static constexpr int Lists = 16;
    static constexpr std::uint32_t Slot = 3;

    // Points the registry and working folder at the temp folder, and resets the global game state
    // so no other test leaks in. It sets up a 640x480 display with a dummy window handle and a
    // two-stage list with the first stage in play. state 1 is a level running; the tests expect 0
    // once the level has gone back to the forms. The profile in Slot gets a second record for the
    // "Demo" campaign, which Progress() returns.
    void SetUp() override
    {
        ::setenv("VEL_REGISTRY_FILE", (folder / "registry.reg").c_str(), 1);
        savedFolder = GP_WorkingFolder;
        GP_WorkingFolder = folder.path().string();
        GP_State = GP_GameState{};
        GP_State.StartupTimerOn = false;
        GP_TransitionsEnabled = 0;
        frame = std::make_unique<StageFrame>(&app);
        frame->display = std::make_unique<CGP_Display>();
        ASSERT_EQ(frame->display->Init(), GP_DisplayOk);
        ASSERT_EQ(frame->display->SetFullScreen(0, reinterpret_cast<HWND>(0x1000), 640, 480, 16), GP_DisplayOk);
        GP_PublishDisplayValues(frame->display.get());
        for (int i = 0; i < Lists; ++i) frame->objectLists.push_back(std::make_unique<CGP_ObjectList>(frame.get()));
        stages = StageList({0x40001, 0x40002});
        frame->stageList = stages.get();
        frame->stageList->Rewind();
        frame->stageList->Next();  // the first stage is in play
        frame->state = 1;

        campaign.title = "Demo";
        campaign.missionCountText = "/2";
        GP_State.CurrentCampaign = &campaign;
        GP_State.PlayerSlot = Slot;
        frame->players = std::make_unique<CGP_Players>("", nullptr);
        PlayerProfile& profile = frame->players->profiles[Slot];
        profile.SetName("Ada");
        profile.records.push_back(CampaignRecord{"Other", 5, 9, 1});
        profile.records.push_back(CampaignRecord{"Demo", 100, 0, 3});
        frame->topList = std::make_unique<CGP_TopList>();
        frame->idLists.resize(2);
    }

    // The frame is destroyed first; then the globals changed in SetUp are put back for the tests
    // that follow.
    void TearDown() override
    {
        frame.reset();
        GP_DisplayPtr = nullptr;
        GP_State = GP_GameState{};
        GP_TransitionsEnabled = 1;
        GP_WorkingFolder = savedFolder;
    }

    // Adds a live object with no sprite to a list. behaviourState sets its behaviour state, which
    // the stage-end check reads for list 12.
    CGP_GameObject* Put(std::uint16_t list, std::int32_t behaviourState = 0)
    {
        auto* object = new CGP_GameObject(nullptr, nullptr, frame.get());
        object->state = 1;
        object->stateBlock = std::make_unique<GP_BehaviourState>();
        object->stateBlock->state = behaviourState;
        frame->objectLists[list]->Add(object);
        return object;
    }
    // Runs count play steps of elapsed ms each; for example, Steps(5, 200) is 1000 ms of game
    // time.
    void Steps(int count, float elapsed)
    {
        for (int i = 0; i < count; ++i) frame->PlayStep(elapsed);
    }
    // The "Demo" record, index 1 of the profile's records. It is invalid after a case pops that
    // record.
    CampaignRecord& Progress() { return frame->players->profiles[Slot].records[1]; }
    // Play steps, with the time running, until the results being sent have their answer.
    void AwaitPostAnswer()
    {
        // Real time bounds the wait to 20 s. Each loop advances game time by 20 ms and sleeps 2 ms
        // so the answer of the post can arrive.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (frame->scorePost && std::chrono::steady_clock::now() < deadline) {
            frame->PlayStep(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(frame->scorePost, nullptr) << "the post had no answer";
    }
    // The game's state for an Escape at the end of a lost level that posts the results.
    void LoseTheFrontierMission(testsupport::LoopbackHttpServer& server)
    {
        ::setenv("VEL_HALL_OF_FAME", server.Base().c_str(), 1);
        // Posting is on and the e-mail is known. Mission index 0 equals the progress reached, so
        // the lost mission is the frontier one.
        PutResults = 1;
        frame->account.eMailKnown = 1;
        frame->account.playerEMail = "ada@example.org";
        GP_State.GameOver = 1;
        GP_State.MissionIndex = 0;
        Progress().mission = 0;
    }
    // Returns 0 when the top list has no group for the campaign.
    std::size_t TopListEntries() const
    {
        const TopListGroup* group = frame->topList->Find("Demo");
        return group ? static_cast<std::size_t>(group->UsedCount()) : 0;
    }

    // Declared before log, and members are built in declaration order, so the folder exists when
    // the log's path is made from it.
    testsupport::TempDir folder;
    // The session log of the test, read back whole.
    struct Log {
        // Opens the session log in the temp folder, where the frame's lines are checked.
        explicit Log(const std::filesystem::path& file) : path(file), log(file.c_str()) { log.Open(); }
        bool Contains(const std::string& text) const { return Count(text) > 0; }
        // Re-reads the whole file on each call. The search restarts one past each hit, so
        // overlapping occurrences count too.
        int Count(const std::string& text) const
        {
            std::ifstream in(path);
            std::stringstream all;
            all << in.rdbuf();
            int count = 0;
            for (std::size_t at = all.str().find(text); at != std::string::npos; at = all.str().find(text, at + 1))
                ++count;
            return count;
        }
        std::filesystem::path path;
        CGP_Log log;
    } log{folder / "Exception.log"};
    std::string savedFolder;
    // The frame is made with &app, and frame->stageList points into stages. Members are destroyed
    // in reverse order, so frame goes before both.
    CGP_AppBase app;
    CampaignFile campaign;
    std::unique_ptr<CGP_IDList> stages;
    std::unique_ptr<StageFrame> frame;
};

TEST_F(PlayFlowTest, AClearedStageWaitsMoreThanASecondAndAnyRequiredObjectRestartsTheWait)
{
    // A list-0 object holds the stage open: ten steps, 2000 ms, leave EndTimer at 0.
    CGP_GameObject* enemy = Put(0);
    CGP_GameObject* holder = Put(12, 1);
    Steps(10, 200);
    EXPECT_EQ(GP_State.EndTimer, 0);
    enemy->state = GP_StateGone;
    Steps(3, 200);
    EXPECT_EQ(GP_State.EndTimer, 0) << "a list-12 object in a busy state holds the stage open";
    holder->stateBlock->state = 0;
    Steps(4, 200);
    // Four steps of 200 ms with nothing holding the stage give 800.
    EXPECT_EQ(GP_State.EndTimer, 800);
    CGP_GameObject* block = Put(15);
    frame->PlayStep(200);
    EXPECT_EQ(GP_State.EndTimer, 0) << "an object in a required list restarts the wait";
    block->state = GP_StateGone;
    // After the reset, five steps give exactly 1000 ms, and the stage ends only above that.
    Steps(5, 200);
    EXPECT_TRUE(frame->stages.empty()) << "1000 ms are not above the wait";
    // 1001 ms exceeds the wait, so the next stage in the list, 0x40002, starts and the timer goes
    // back to 0.
    frame->PlayStep(1);
    ASSERT_EQ(frame->stages, std::vector<std::uint32_t>{0x40002});
    EXPECT_EQ(GP_State.StageNumber, 1);  // the test's level started at 0
    EXPECT_EQ(GP_State.EndTimer, 0);
    EXPECT_FALSE(GP_State.MissionComplete);
}

TEST_F(PlayFlowTest, APausedOrMenuCoveredLevelDoesNotEndItsStage)
{
    GP_State.Paused = true;
    GP_State.MessageTime = 4000;
    // Twenty steps of 200 ms, 4000 ms, are well past the wait, yet nothing counts while paused.
    Steps(20, 200);
    EXPECT_EQ(GP_State.EndTimer, 0);
    EXPECT_TRUE(frame->stages.empty());
    GP_State.Paused = false;
    GP_State.InGameMenu = true;
    Steps(20, 200);
    EXPECT_TRUE(frame->stages.empty());
}

TEST_F(PlayFlowTest, TheLastStageCompletesTheMissionOnceAndEscapeFollowsAfterFiveSeconds)
{
    frame->stageList->Next();  // the last stage is in play
    GP_State.Score = 1234;
    GP_State.Lives = 2;
    // Six steps give 1200 ms, above the 1000 ms wait, so the last stage completes the mission.
    Steps(6, 200);
    ASSERT_TRUE(GP_State.MissionComplete);
    EXPECT_EQ(Progress().mission, 1);
    EXPECT_EQ(Progress().score, 1234);
    EXPECT_EQ(Progress().lives, 2);
    EXPECT_EQ(GP_State.BestMissionBefore, 0);
    EXPECT_EQ(GP_State.MissionsDone, 2);
    EXPECT_EQ(TopListEntries(), 0u) << "one mission of two is not the campaign";
    // The log line carries the mission's number (its index plus one), the lives and the score, as
    // this and the next test's lines compare.
    EXPECT_TRUE(log.Contains("ENM 1 2 1234 "));
    // The timer restarted at the completion: 25 steps are 5000 ms, not above the wait.
    Steps(25, 200);
    EXPECT_EQ(frame->state, 1u) << "the end of the level waits for more than 5000 ms";
    Steps(1, 1);
    EXPECT_EQ(frame->state, 0u);
    EXPECT_FALSE(GP_State.MissionComplete);
    // 25 × 200 + 1 = 5001 ms since the completion.
    EXPECT_EQ(GP_State.EndTimer, 5001);
}

TEST_F(PlayFlowTest, FinishingTheFrontierMissionOfTheCampaignEntersTheTopListAndABehindMissionOnlyLogs)
{
    // Index 1 equals the progress reached, so this is the frontier mission, and finishing it
    // raises the progress to 2.
    GP_State.MissionIndex = 1;
    Progress().mission = 1;
    GP_State.Score = 900;
    frame->EndMission();
    EXPECT_EQ(Progress().mission, 2);
    EXPECT_EQ(TopListEntries(), 1u);
    EXPECT_TRUE(log.Contains("ENM 2 0 900 "));

    // Index 0 is now behind the frontier of 2, so only an "EOM" line is logged.
    GP_State.MissionIndex = 0;
    GP_State.Score = 5;
    frame->EndMission();
    EXPECT_EQ(Progress().mission, 2);
    EXPECT_EQ(Progress().score, 900) << "a finished mission behind the frontier changes nothing";
    EXPECT_EQ(TopListEntries(), 1u);
    EXPECT_TRUE(log.Contains("EOM 1 0 5 "));

    frame->players->profiles[Slot].records.clear();
    // With the records gone only the earlier log line can be checked; the call must simply not
    // fail.
    frame->EndMission();  // no progress record: nothing to update, no crash
    EXPECT_TRUE(log.Contains("EOM 1 0 5 "));
}

TEST_F(PlayFlowTest, OnlyAFirstFinishOfTheLastMissionWithAProgressRecordShowsTheFinalForm)
{
    struct Case {
        bool record;
        std::uint32_t bestBefore;
        bool finalForm;
    } cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " " << c.bestBefore);
        // The record is popped in the last case only, so Progress() is never called once it is
        // gone.
        if (!c.record) frame->players->profiles[Slot].records.pop_back();
        frame->state = 1;
        GP_State.FinalFormShown = false;
        GP_State.MissionIndex = 1;
        GP_State.MissionComplete = 1;
        GP_State.BestMissionBefore = c.bestBefore;
        if (c.record) Progress().mission = 2;
        // Escape on a completed mission ends the level and goes back to the forms, state 0.
        frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);
        EXPECT_EQ(frame->state, 0u);
        EXPECT_EQ(GP_State.FinalFormShown, c.finalForm);
        EXPECT_FALSE(GP_State.CampaignFinished);
    }
}

// The end of a level: only a first finish of the campaign or a game over on the player's frontier mission is
// posted; the results screen shows only when the service took the result, and goes after 10 seconds.
TEST_F(PlayFlowTest, TheEndOfALevelPostsOnlyWhatCountsAndShowsTheResultsOnlyWhenTaken)
{
    testsupport::LoopbackHttpServer server;
    ::setenv("VEL_HALL_OF_FAME", server.Base().c_str(), 1);
    // PutResults is a global; it is restored at the end for the other tests.
    const std::uint8_t keptPutResults = PutResults;
    PutResults = 1;
    frame->account.eMailKnown = 1;
    frame->account.playerEMail = "ada@example.org";
    const std::string taken = "0AAAAAAAAAAA", refused = "1AAAAAAAAAAA0";
    struct Case {
        const char* name;
        bool complete;
        std::uint32_t mission;
        std::int32_t reached;
        std::uint32_t bestBefore;
        const std::string* reply;  // null: nothing may be posted
        bool results;
    } cases[] = {
        {"first finish of the campaign, taken", true, 1, 2, 1, &taken, true},
        {"first finish of the campaign, refused", true, 1, 2, 1, &refused, false},
        {"the campaign was finished before", true, 1, 2, 2, nullptr, false},
        {"a mission before the last", true, 0, 1, 0, nullptr, false},
        {"game over on the frontier mission", false, 1, 1, 1, &taken, true},
        {"game over behind the frontier", false, 0, 1, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->state = 1;
        GP_State.FinalFormShown = false;
        GP_State.MissionComplete = c.complete;
        GP_State.GameOver = !c.complete;
        GP_State.MissionIndex = c.mission;
        GP_State.BestMissionBefore = c.bestBefore;
        Progress().mission = c.reached;
        const std::size_t postsBefore = server.Targets().size();
        // Queues the server's answer before the Escape sends the post.
        if (c.reply) server.Push({*c.reply});
        frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);
        AwaitPostAnswer();
        EXPECT_EQ(server.Targets().size() - postsBefore, c.reply ? 1u : 0u);
        EXPECT_EQ(GP_State.ResultsShown, c.results);
        EXPECT_EQ(frame->state, c.results ? 1u : 0u);
        if (!c.results) continue;
        // Losing and regaining the focus must not end the results early.
        frame->OnDeactivate(frame.get());  // the focus lost and regained over the results changes nothing
        frame->OnActivate(frame.get());
        // 500 × 20 ms is exactly 10000 ms, which keeps the results; the next 20 ms step ends them.
        Steps(500, 20);  // 10 seconds
        EXPECT_EQ(frame->state, 1u);
        Steps(1, 20);
        EXPECT_EQ(frame->state, 0u);
        EXPECT_FALSE(GP_State.ResultsShown);
        EXPECT_EQ(server.Targets().size() - postsBefore, 1u) << "posted once only";
    }
    // Only the refused case may write this line, and it must write it once across all six cases.
    EXPECT_EQ(log.Count("Results not sent to the hall of fame: the server refused it\n"), 1)
        << "the refused post says so once, and nothing else does";
    PutResults = keptPutResults;
    ::unsetenv("VEL_HALL_OF_FAME");
}

// While the results are being sent the level goes on in its frames and any key or click is dropped, so that none is
// left over for the form that follows; F12 still quits, and the post still waiting is abandoned at once.
TEST_F(PlayFlowTest, WhileTheResultsAreBeingSentOnlyF12ActsAndAQuitAbandonsThePostAtOnce)
{
    testsupport::LoopbackHttpServer server;
    const std::uint8_t keptPutResults = PutResults;
    LoseTheFrontierMission(server);
    // A slow answer, so the post is still waiting while the keys and the click below arrive.
    server.Push({.body = "1", .pieceMs = 150});
    frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);
    ASSERT_NE(frame->scorePost, nullptr);
    frame->PlayStep(20);
    frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);
    frame->OnKeyDown(frame.get(), 'A', 0, 0);
    frame->OnMouseDown(frame.get(), 1, 10, 10);
    frame->PlayStep(20);
    EXPECT_EQ(frame->state, 1u) << "the level waits for the answer";
    AwaitPostAnswer();
    EXPECT_EQ(frame->state, 0u);
    // Keys typed during the wait are dropped. The letter is checked at 'a' because typed keys are
    // stored lower case.
    EXPECT_EQ(frame->TypedKeys[GP_KeyEscape], 0) << "a key of the wait is left for the next form";
    EXPECT_EQ(frame->TypedKeys[std::uint8_t{'a'}], 0);
    EXPECT_EQ(server.Targets().size(), 1u) << "posted once only";

    testsupport::LoopbackHttpServer silent;
    frame->state = 1;
    LoseTheFrontierMission(silent);
    // A server that never answers, so only abandoning the post can let the frame go.
    silent.Push({.silent = true});
    frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);
    ASSERT_NE(frame->scorePost, nullptr);
    while (silent.Targets().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frame->OnKeyDown(frame.get(), VK_F12, 0, 0);
    MSG quit{};
    // F12 quits by posting WM_QUIT to the thread's message queue.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "F12 did not quit";
    const auto quitAt = std::chrono::steady_clock::now();
    // Destroying the frame must abandon the waiting post within a second.
    frame.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, std::chrono::seconds(1)) << "the post held the quit";
    // The one line expected comes from the first post; the abandoned post may add none.
    EXPECT_EQ(log.Count("Results not sent"), 1) << "an abandoned post is no failure";
    PutResults = keptPutResults;
    ::unsetenv("VEL_HALL_OF_FAME");
}

// The key that leaves the final form frees the graphics server's pictures and forgets the background picture,
// one of them, with them, so that the next interface frame does not draw a freed picture.
TEST_F(PlayFlowTest, LeavingTheFinalFormForgetsTheFreedBackgroundPicture)
{
    CGP_Surface background;
    // State 0 is the forms, where the final form is shown.
    frame->state = 0;
    frame->backgroundSurface = &background;
    GP_State.FinalFormShown = true;
    frame->OnKeyDown(frame.get(), 'A', 0, 0);
    EXPECT_FALSE(GP_State.FinalFormShown);
    EXPECT_EQ(frame->backgroundSurface, nullptr);
}

// The next enemy shot comes one to two fire periods later; a period below a millisecond has no random part.
TEST_F(PlayFlowTest, TheRandomEnemyFireWaitsItsPeriodAndAPeriodOfZeroDividesNothing)
{
    // A gone list-0 object and a live one, so the fire step has an enemy and must skip the gone
    // one.
    Put(0)->state = GP_StateGone;
    Put(0);
    frame->scene = std::make_unique<CGP_Scene>(frame.get());
    struct Case {
        float period, least, most;
    } cases[] = {{1500, 1500, 3000}, {1.5f, 1.5f, 2.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {-20, -20, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        frame->scene->parameters->enemyFirePeriod = c.period;
        for (int i = 0; i < 20; ++i) {
            // A 1 ms step expires a timer of 0.5, so each of the 20 rounds draws a new wait.
            GP_State.EnemyFireTimer = 0.5f;
            frame->PlayStep(1);
            EXPECT_GE(GP_State.EnemyFireTimer, c.least);
            EXPECT_LE(GP_State.EnemyFireTimer, c.most);
        }
    }
}

TEST_F(PlayFlowTest, SlowMotionSlowsTheEnemyFireAndEndsWhenItsTimeRunsOut)
{
    Put(0);
    GP_State.EnemyFireTimer = 1000;
    GP_State.SlowMotion = 1;
    GP_State.SlowMotionTime = 150;
    frame->PlayStep(100);
    // Slow motion runs the timer at a tenth: 100 ms takes 10 off 1000.
    EXPECT_FLOAT_EQ(GP_State.EnemyFireTimer, 990);
    EXPECT_TRUE(GP_State.SlowMotion);
    // 150 - 100 leaves 50 ms of slow motion, which runs out in this step. The full 100 ms then
    // counts: 990 - 100 = 890.
    frame->PlayStep(100);
    EXPECT_FALSE(GP_State.SlowMotion);
    EXPECT_FLOAT_EQ(GP_State.EnemyFireTimer, 890);
    GP_State.GameOver = 1;
    frame->PlayStep(100);
    EXPECT_FLOAT_EQ(GP_State.EnemyFireTimer, 890) << "nobody fires once the game is over";
}

TEST_F(PlayFlowTest, AStageStartsWithNoSpecialKillsOrLaunchedObjectLeftAndEndsWithNoObjectLeft)
{
    CGP_GameObject* launched = Put(1);
    GP_State.SpecialKillsA = 5;
    GP_State.SpecialKillsB = 7;
    GP_State.FrameSharedDone = 0;
    GP_State.LaunchedObject = launched;
    // Calls the base class's StartStage past the recording override, so a real scene is built.
    frame->CGP_GameMainFrame::StartStage(0x40002);
    ASSERT_NE(frame->scene, nullptr);
    EXPECT_EQ(GP_State.SpecialKillsA, 0);
    EXPECT_EQ(GP_State.SpecialKillsB, 0);
    EXPECT_EQ(GP_State.FrameSharedDone, 1);
    EXPECT_EQ(GP_State.LaunchedObject, nullptr);

    GP_State.LaunchedObject = Put(1);
    // Ending the stage removes the scene and every object, and forgets the launched object so no
    // pointer to a freed object is left.
    frame->EndStage();
    EXPECT_EQ(frame->scene, nullptr);
    for (const auto& list : frame->objectLists) EXPECT_EQ(list->Count(), 0u);
    EXPECT_EQ(GP_State.LaunchedObject, nullptr);
}

TEST_F(PlayFlowTest, GameOverEntersTheTopListOnlyOnTheFrontierMission)
{
    struct Case {
        std::uint32_t mission;
        bool record;
        std::size_t entries;
    } cases[] = {{0, true, 1}, {1, true, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        // A fresh top list per case, so each count is that case's alone.
        frame->topList = std::make_unique<CGP_TopList>();
        if (!c.record) frame->players->profiles[Slot].records.pop_back();
        GP_State.MissionIndex = c.mission;
        GP_State.Score = 77;
        GP_State.GameOver = 0;
        frame->GameOver();
        EXPECT_TRUE(GP_State.GameOver);
        EXPECT_EQ(GP_State.EndTimer, 0);
        EXPECT_EQ(TopListEntries(), c.entries);
        // The game-over line carries the mission's number, its index plus one, then the score.
        EXPECT_TRUE(log.Contains("GO " + std::to_string(c.mission + 1) + " 77 "));
    }
}

// What a mission earns is in the players file at once, won or lost, so that a kill of the game loses nothing.
TEST_F(PlayFlowTest, TheEndOfEveryMissionWritesThePlayersFileAtOnce)
{
    // Both ways a mission ends, called through member pointers on the same frame.
    const std::pair<const char*, void (CGP_GameMainFrame::*)()> ends[] = {
        {"mission complete", &CGP_GameMainFrame::EndMission},
        {"game over", &CGP_GameMainFrame::GameOver},
    };
    frame->players->profiles[Slot].newFlag = 0;  // a named player
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // Removing the file first means the reload reads only what this end wrote.
        std::filesystem::remove(GP_PlayersFilePath(GP_WorkingFolder));
        Progress().score = 4321;
        ((*frame).*end)();
        CGP_Players stored("", nullptr);
        GP_LoadPlayersFile(stored, GP_WorkingFolder);
        EXPECT_EQ(stored.fileLoad, GP_ScoreFileLoad::Sound);
        EXPECT_STREQ(stored.profiles[Slot].name, "Ada");
        ASSERT_EQ(stored.profiles[Slot].records.size(), 2u);
        EXPECT_EQ(stored.profiles[Slot].records[1].score, Progress().score);
    }
}

TEST_F(PlayFlowTest, AfterTheGameOverEveryKeyOrClickLeavesTheLevelForTheForms)
{
    frame->GameOver();
    // After a game over with results posting off, a key goes straight to the forms with no results
    // screen.
    frame->OnKeyDown(frame.get(), 'A', 0, 0);
    EXPECT_EQ(frame->state, 0u);
    EXPECT_FALSE(GP_State.ResultsShown);

    frame->state = 1;
    GP_State.GameOver = 1;
    frame->OnMouseDown(frame.get(), 1, 10, 10);
    EXPECT_EQ(frame->state, 0u);
}

TEST_F(PlayFlowTest, TypedKeysAreStoredLowerCaseAndOutOfRangeOrExtendedKeysAreNot)
{
    frame->state = 0;
    struct Case {
        std::uint32_t key, modifiers;
        std::uint8_t extended;
        int index;  // -1 nothing recorded
    } cases[] = {{'A', 0, 0, 'a'}, {'A', 1, 0, 'A'}, {0x70, 0, 0, 0x90}, {0x26, 0, 1, -1}, {300, 0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::fill(std::begin(frame->TypedKeys), std::end(frame->TypedKeys), 0);
        frame->OnKeyDown(frame.get(), c.key, c.modifiers, c.extended);
        int set = -1;
        // Keeps the highest index set, or -1 when none is.
        for (int i = 0; i < 256; ++i)
            if (frame->TypedKeys[i]) set = i;
        EXPECT_EQ(set, c.index);
    }
}

TEST_F(PlayFlowTest, AQuestionTakesTheYesAndNoLettersOfTheInterfaceLanguageAsEnterAndEscape)
{
    frame->state = 0;
    CGP_Form question(nullptr, nullptr, frame.get());
    *question.GetFormID() = 0xA0001;
    frame->currentForm = &question;
    // InterfaceLanguage is a global, restored after the cases.
    const std::uint32_t savedLanguage = InterfaceLanguage;
    struct Case {
        std::uint32_t language, key;
        int answer;  // the key it stands for, or -1 for none
    } cases[] = {{GP_LanguageGerman, 'J', GP_KeyEnter},
                 {GP_LanguageGerman, 'N', GP_KeyEscape},
                 {GP_LanguageGerman, 'Y', -1},
                 {GP_LanguageFrench, 'O', GP_KeyEnter},
                 {GP_LanguageFrench, 'N', GP_KeyEscape},
                 {GP_LanguageRussian, 'L', GP_KeyEnter},
                 {GP_LanguageRussian, 'Y', GP_KeyEscape},
                 {GP_LanguageEnglish, 'Y', GP_KeyEnter},
                 {GP_LanguageEnglish, 'N', GP_KeyEscape},
                 {GP_LanguageEnglish, 'J', -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << static_cast<char>(c.key));
        InterfaceLanguage = c.language;
        std::fill(std::begin(frame->TypedKeys), std::end(frame->TypedKeys), 0);
        frame->OnKeyDown(frame.get(), c.key, 0, 0);
        EXPECT_EQ(frame->TypedKeys[GP_KeyEnter], c.answer == GP_KeyEnter);
        EXPECT_EQ(frame->TypedKeys[GP_KeyEscape], c.answer == GP_KeyEscape);
    }
    frame->currentForm = nullptr;
    InterfaceLanguage = savedLanguage;
}

TEST_F(PlayFlowTest, PauseBeforeTheShipIsReadyWaitsForTheNextKey)
{
    // Key 19 before the ship is ready does not pause at once.
    frame->OnKeyDown(frame.get(), 19, 0, 0);
    EXPECT_FALSE(GP_State.Paused);
    GP_State.ShipReady = 1;
    frame->OnKeyDown(frame.get(), 'X', 0, 0);
    // The pause waited for the next key, and 19 is not left in TypedKeys.
    EXPECT_TRUE(GP_State.Paused);
    EXPECT_EQ(frame->TypedKeys[19], 0);
    frame->OnKeyDown(frame.get(), 19, 0, 0);
    EXPECT_FALSE(GP_State.Paused);
}

TEST_F(PlayFlowTest, EscapeInPlayOpensTheInGameMenuOverThePausedLevel)
{
    frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);
    EXPECT_EQ(frame->state, 1u);
    EXPECT_TRUE(GP_State.Paused);
    EXPECT_TRUE(GP_State.InGameMenu);
    // The pointer goes to the middle of the 640x480 display set up in SetUp.
    EXPECT_EQ(frame->pointerX, 320);
    EXPECT_EQ(frame->pointerY, 240);
    frame->OnKeyDown(frame.get(), GP_KeyEscape, 0, 0);  // the menu's own handlers take it from here
    EXPECT_TRUE(GP_State.InGameMenu);
}

TEST_F(PlayFlowTest, HelpOrOptionsSuspendTheLevelAndResumingTakesItUpAgain)
{
    // Keys 0x70 and 0x77 both suspend the running level, go to the forms and pause the level.
    for (std::uint32_t key : {0x70u, 0x77u}) {
        SCOPED_TRACE(key);
        frame->state = 1;
        GP_State.Paused = false;
        frame->OnKeyDown(frame.get(), key, 0, 0);
        EXPECT_EQ(frame->state, 0u);
        EXPECT_TRUE(GP_State.LevelSuspended);
        EXPECT_TRUE(GP_State.Paused);
        frame->ResumeLevel();
        EXPECT_EQ(frame->state, 1u);
        // Cleared by hand so the next key starts from a level that is not suspended.
        GP_State.LevelSuspended = false;
    }
    GP_State.InGameMenu = true;
    // With the in-game menu up, the same key leaves the level running.
    frame->OnKeyDown(frame.get(), 0x70, 0, 0);
    EXPECT_EQ(frame->state, 1u) << "not while the in-game menu is up";
}

}  // namespace
