/*
 * Drives the game timer with the platform's fake clock and a recorder window whose Frame keeps
 * each callback's active flag and elapsed milliseconds. The tests cover the 20 ms cap on a step,
 * rest time added whole on top of it, Pause and Resume, Stop, and a 32-bit clock wrapping. SetUp
 * sets the clock and points the timer's callback at the recorder's Frame before each test. A last
 * test runs the thread timer, which calls back on a thread of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "GP_ThreadTimer.h"
#include "GP_Timer.h"
#include "GP_Window.h"
#include "platform/win32_time.h"

namespace {

class FrameRecorder : public CGP_Window {
public:
    FrameRecorder() : CGP_Window(nullptr) {}
    // Kept in call order, so a test compares the whole sequence at once.
    void Frame(bool active, float elapsedMs) { frames.emplace_back(active, elapsedMs); }
    std::vector<std::pair<bool, float>> frames;
};

class GameTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock moves only by AdvanceFakeClock, so each elapsed time is exact.
        platform::UseFakeClock(1000);
        timer.callback = static_cast<GP_TimerCallback>(&FrameRecorder::Frame);
    }
    FrameRecorder recorder;
    CGP_GameTimer timer{&recorder, 0};
};

}  // namespace

TEST_F(GameTimer, PassesTheElapsedTimeButNeverMoreThan20Ms)
{
    timer.Start();
    platform::AdvanceFakeClock(500);
    // 500 ms is capped to 20. The next 5 ms passes through as is, and the active flag is passed as
    // given.
    timer.Tick(true);
    platform::AdvanceFakeClock(5);
    timer.Tick(false);
    EXPECT_EQ(recorder.frames, (std::vector<std::pair<bool, float>>{{true, 20.0f}, {false, 5.0f}}));
}

// The time the application rested between frames is no slow frame: it counts whole, on top of a step.
TEST_F(GameTimer, TimeRestedCountsWholeOnTopOfTheStep)
{
    timer.Start();
    platform::AdvanceFakeClock(150);
    // The first tick sees 150 ms with 130 rested, so 20 stepped plus 130 gives 150. The second
    // sees 500 with 200 rested: 300 capped to 20, plus 200, gives 220.
    timer.restMs = 130;
    timer.Tick(true);
    platform::AdvanceFakeClock(500);
    timer.restMs = 200;
    timer.Tick(true);
    platform::AdvanceFakeClock(150);
    timer.Tick(true);  // the rest was taken by the tick before
    EXPECT_EQ(recorder.frames, (std::vector<std::pair<bool, float>>{{true, 150.0f}, {true, 220.0f}, {true, 20.0f}}));
    EXPECT_EQ(timer.restMs, 0u);
}

TEST_F(GameTimer, CountsFromTheResumeNotFromThePause)
{
    timer.Start();
    platform::AdvanceFakeClock(3);
    // The 1000 ms spent paused is not counted: the tick after Resume sees only the 7 ms since it.
    timer.Pause();
    platform::AdvanceFakeClock(1000);
    timer.Tick(true);
    EXPECT_TRUE(recorder.frames.empty()) << "a paused timer never calls back";
    timer.Resume();
    platform::AdvanceFakeClock(7);
    timer.Tick(true);
    ASSERT_EQ(recorder.frames.size(), 1u);
    EXPECT_EQ(recorder.frames[0].second, 7.0f);
}

TEST_F(GameTimer, AStoppedTimerNeverCallsBack)
{
    // A tick before Start, and one after Stop, each call nothing.
    platform::AdvanceFakeClock(10);
    timer.Tick(true);
    timer.Start();
    timer.Stop();
    platform::AdvanceFakeClock(10);
    timer.Tick(true);
    EXPECT_TRUE(recorder.frames.empty());
}

TEST_F(GameTimer, MeasuresAcrossTheClockWrap)
{
    // Starts 4 ms before 2^32, so +9 wraps to 5; the unsigned difference 5 - 0xFFFFFFFC is still
    // 9.
    platform::UseFakeClock(0xFFFFFFFCu);
    timer.Start();
    platform::AdvanceFakeClock(9);
    timer.Tick(true);
    ASSERT_EQ(recorder.frames.size(), 1u);
    EXPECT_EQ(recorder.frames[0].second, 9.0f);
}

TEST(ThreadTimer, CallsBackOnItsOwnThreadOncePeriodHasPassed)
{
    struct Counter : CGP_Window {
        Counter() : CGP_Window(nullptr) {}
        void Frame(bool active, float elapsedMs)
        {
            lastMs = elapsedMs;
            wasActive = active;
            ++calls;
        }
        std::atomic<int> calls{0};
        std::atomic<float> lastMs{0};
        std::atomic<bool> wasActive{false};
    } counter;
    platform::UseFakeClock(0);
    {
        // A period of 5 ms with the clock moved 6 gives exactly one callback, since the fake clock
        // then stands still.
        CGP_ThreadTimer timer(&counter, 5);
        timer.callback = static_cast<GP_TimerCallback>(&Counter::Frame);
        timer.Start();
        platform::AdvanceFakeClock(6);
        // Polls real time, up to about five seconds, for the timer's thread to call back.
        for (int i = 0; i < 5000 && counter.calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(counter.calls, 1);
        EXPECT_EQ(counter.lastMs, 6.0f);
        EXPECT_TRUE(counter.wasActive);
    }  // the destructor ends the thread
}
