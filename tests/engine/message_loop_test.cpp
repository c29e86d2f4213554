#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GP_AppBase.h"
#include "GP_DirectSound.h"
#include "GP_Window.h"
#include "QuietWindowSystem.h"
#include "ScopedEnvironment.h"
#include "SessionLogFixture.h"
#include "TimesIn.h"
#include "platform/headless.h"
#include "platform/win32_time.h"
#include "platform/win32_window.h"

namespace {

// Counts its steps and asks to quit after a given number of idle steps.
class CountingApp : public CGP_AppBase {
public:
    explicit CountingApp(int idleLimit) : idleLimit(idleLimit) {}
    void Init() override { ++inits; }
    void Idle(std::uint8_t*) override
    {
        if (++idles == idleLimit) PostQuitMessage(0);
    }
    int Exit() override
    {
        ++exits;
        return 42;
    }
    int idleLimit;
    int inits = 0, idles = 0, exits = 0;
};

class KeyWindow : public CGP_Window {
public:
    using CGP_Window::CGP_Window;
    void OnKeyDown(CGP_Window*, std::uint32_t key, std::uint32_t, std::uint8_t) override
    {
        seen += "down " + std::to_string(key) + ";";
    }
    void OnChar(CGP_Window*, WPARAM code) override { seen += "char " + std::to_string(code) + ";"; }
    std::string seen;
};

// Each loop starts from an empty queue (a quit left by an earlier test's window would end it at once) and an
// idle-turn counter at 0.
class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        TakeEveryWaitingMessage();
        platform::ResetHeadlessFrame();
    }
    void TearDown() override { TakeEveryWaitingMessage(); }
};

}  // namespace

// In a headless run each look at an empty queue and each wait with nothing to come is one idle turn of the
// frame counter, so the counter shows where the loop waited.
TEST_F(MessageLoop, AnActiveApplicationIdlesContinuously)
{
    CountingApp app(5);
    EXPECT_EQ(app.Run(), 42);
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(app.idles, 5);
    EXPECT_EQ(app.exits, 1);
    EXPECT_EQ(app.quitting, 1);
    EXPECT_EQ(platform::HeadlessFrame(), 5);
}

TEST_F(MessageLoop, AnInactiveApplicationWaitsAfterEachIdleStep)
{
    CountingApp app(5);
    app.active = 0;
    EXPECT_EQ(app.Run(), 42);
    EXPECT_EQ(app.idles, 5);
    // Five empty looks and four waits: after the last idle step the quit is already waiting.
    EXPECT_EQ(platform::HeadlessFrame(), 9);
}

namespace {

// An application whose idle steps are frames due 50 times a second (one a headless idle turn of 20 ms) and that is
// at rest from its third step on; each step notes how long the loop slept before it and how long it rested.
class PacedApp : public CountingApp {
public:
    PacedApp() : CountingApp(5) { framesPerSecond = 50; }
    void Idle(std::uint8_t* atRest) override
    {
        if (idles > 0) sleptBefore.push_back(platform::HeadlessSleeps().lastMs);
        rested.push_back(restedMs);
        CountingApp::Idle(atRest);
        *atRest = idles >= 3;
    }
    std::vector<DWORD> sleptBefore;
    std::vector<std::uint32_t> rested;
};

}  // namespace

TEST_F(MessageLoop, AnActiveApplicationSleepsUntilItsNextFrameAndLongerAtRest)
{
    PacedApp app;
    const long sleeps = platform::HeadlessSleeps().count;
    EXPECT_EQ(app.Run(), 42);
    EXPECT_EQ(app.idles, 5);
    EXPECT_EQ(platform::HeadlessFrame(), 5) << "the idle turns of a loop that never sleeps";
    // After the last step its quit is waiting: no sleep.
    EXPECT_EQ(platform::HeadlessSleeps().count - sleeps, 4);
    EXPECT_EQ(app.sleptBefore, (std::vector<DWORD>{20, 20, CGP_AppBase::RestWaitMs, CGP_AppBase::RestWaitMs}));
    // A headless wait takes no time on the fake clock, so the game's steps stay those of a run that never rests.
    EXPECT_EQ(app.rested, (std::vector<std::uint32_t>(5, 0)));
}

namespace {

DWORD g_restTakes = 0;
// A rest's wait that sleeps on past its time limit: by a little, as a busy machine wakes late, or for seconds, as a
// process stopped in its sleep (Ctrl+Z, a debugger, a paused virtual machine) and continued finds.
void RestTakesLong(DWORD milliseconds)
{
    if (milliseconds == CGP_AppBase::RestWaitMs) platform::AdvanceFakeClock(g_restTakes);
}

}  // namespace

// What a rest tells the next step is what it waited for, never more: a stopped process or a wake far later than asked
// is no time spent in the menus (the frame timer's own cap bounds any late wake).
TEST_F(MessageLoop, ARestThatSleptLongerThanItAskedCountsOnlyWhatItAskedFor)
{
    platform::UseFakeClock(1000);
    platform::SetHeadlessSleepHook(&RestTakesLong);
    for (const DWORD takes :
         {CGP_AppBase::RestWaitMs, CGP_AppBase::RestWaitMs + 30, DWORD{2000}, DWORD{10000}, DWORD{60000}}) {
        g_restTakes = takes;
        PacedApp app;
        TakeEveryWaitingMessage();
        EXPECT_EQ(app.Run(), 42);
        EXPECT_EQ(app.rested, (std::vector<std::uint32_t>{0, 0, 0, CGP_AppBase::RestWaitMs, CGP_AppBase::RestWaitMs}))
            << "a rest that took " << takes << " ms";
    }
    platform::SetHeadlessSleepHook(nullptr);
}

TEST_F(MessageLoop, MessagesAreTranslatedAndDispatched)
{
    CountingApp app(1);
    KeyWindow window(&app);
    ASSERT_TRUE(window.Create("LoopTest", WS_POPUP, 0, 0, 640, 480));
    PostMessageA(window.handle, WM_KEYDOWN, VK_RETURN, platform::MakeKeyLParam({1, 0x1C, false, false, false, false}));
    EXPECT_EQ(app.Run(), 42);
    EXPECT_EQ(window.seen, "down 13;char 13;");
    window.Destroy();
}

namespace {

constexpr char kDeviceLost[] = "was lost while the game ran";

// Steps of about 10 ms until the session log says the sound device was lost (and five steps more), or 3 s.
class LogWatchingApp : public CGP_AppBase {
public:
    explicit LogWatchingApp(const testsupport::SessionLogFixture& log) : log(log) {}
    void Idle(std::uint8_t*) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ++steps;
        if (stepsAfter < 0 && testsupport::TimesIn(log.Text(), kDeviceLost) > 0) stepsAfter = 0;
        if (stepsAfter >= 0 && ++stepsAfter == 5) PostQuitMessage(0);
        if (steps == 300) PostQuitMessage(0);
    }
    const testsupport::SessionLogFixture& log;
    int steps = 0;
    int stepsAfter = -1;  // steps since the log said it
};

}  // namespace

// SDL's disk driver writing to /dev/full loses the game's sound device at its first write the file refuses, as the
// pulseaudio driver loses it when the sound server ends: while the loop runs, the loss is written to the session log
// in words, once, and the steps go on.
TEST_F(MessageLoop, ASoundDeviceLostWhileTheLoopRunsIsWrittenOnceToTheSessionLog)
{
    const testsupport::SessionLogFixture log;
    const testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    const testsupport::ScopedEnvironment file("SDL_DISKAUDIOFILE", "/dev/full");
    const platform::HeadlessSettings headless = platform::GetHeadlessSettings();
    platform::HeadlessSettings onSoundCard = headless;
    onSoundCard.headless = false;
    platform::SetHeadlessSettings(onSoundCard);
    CGP_DirectSound sound(nullptr);
    const bool created = sound.Create();
    platform::SetHeadlessSettings(headless);
    if (!created) GTEST_SKIP() << "SDL offers no disk audio driver";
    LogWatchingApp app(log);
    app.Run();
    EXPECT_EQ(app.stepsAfter, 5) << "the loss was not written while the loop ran:\n" << log.Text();
    EXPECT_EQ(testsupport::TimesIn(log.Text(), kDeviceLost), 1u) << log.Text();
}
