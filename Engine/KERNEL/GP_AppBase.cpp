#include "GP_AppBase.h"

#include <algorithm>

#include "GP_DirectSound.h"
#include "platform/win32_time.h"
#include "platform/win32_window.h"

int CGP_AppBase::Run() { return GP_MessageLoop(this); }

namespace {

// When the next frame is due, on a grid of the frame rate in the performance counter's ticks. A frame that a message
// brought early leaves the grid as it is; one late by a whole frame or more (a slow frame, a machine that slept)
// starts it again from its own start.
class FrameSchedule {
public:
    FrameSchedule()
    {
        LARGE_INTEGER ticks{};
        QueryPerformanceFrequency(&ticks);
        perSecond = ticks.QuadPart > 0 ? ticks.QuadPart : 1;
    }

    void FrameStarts(std::uint32_t framesPerSecond)
    {
        const LONGLONG now = Now();
        if (now < due) return;
        const LONGLONG period = perSecond / framesPerSecond;
        due = now - due >= period ? now + period : due + period;
    }

    // Until the next frame is due, in whole milliseconds rounded up.
    DWORD MillisecondsLeft() const
    {
        const LONGLONG left = due - Now();
        return left <= 0 ? 0 : static_cast<DWORD>((left * 1000 + perSecond - 1) / perSecond);
    }

private:
    static LONGLONG Now()
    {
        LARGE_INTEGER ticks{};
        QueryPerformanceCounter(&ticks);
        return ticks.QuadPart;
    }

    LONGLONG perSecond = 1;
    LONGLONG due = 0;
};

// Waits until no time is left or a message comes; a wake that brings no message (input that makes none, or
// nothing) waits on, so that frames keep their time.
template <typename TimeLeft>
void WaitForMessageOr(TimeLeft left)
{
    for (DWORD ms = left(); ms != 0; ms = left()) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT) != WAIT_OBJECT_0) return;
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
    }
}

// Sleeps until the next frame is due or, at rest, for the rest's length, unless a message comes first; how long a
// rest waited, up to its length: a wake far later than asked (the process stopped in its sleep and continued, a
// machine that slept) is no time the game spent, and the frame timer's own cap bounds how late a wake counts.
std::uint32_t SleepBetweenFrames(const FrameSchedule& frames, bool atRest)
{
    if (!atRest) {
        WaitForMessageOr([&] { return frames.MillisecondsLeft(); });
        return 0;
    }
    const DWORD start = timeGetTime();
    WaitForMessageOr([&] {
        const DWORD passed = timeGetTime() - start;
        return passed < CGP_AppBase::RestWaitMs ? CGP_AppBase::RestWaitMs - passed : 0;
    });
    return std::min<DWORD>(timeGetTime() - start, CGP_AppBase::RestWaitMs);
}

// Takes the waiting message and dispatches it; false when it is WM_QUIT.
bool DispatchWaitingMessage(MSG& msg)
{
    if (!GetMessageA(&msg, nullptr, 0, 0)) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

}  // namespace

int GP_MessageLoop(CGP_AppBase* app)
{
    app->Init();
    MSG msg{};
    FrameSchedule frames;
    while (!app->quitting) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!DispatchWaitingMessage(msg)) app->quitting = 1;
            continue;
        }
        std::uint8_t atRest = 0;
        const std::uint32_t rate = app->framesPerSecond;
        if (rate) frames.FrameStarts(rate);
        app->Idle(&atRest);
        // What the sound device said on its own thread since (a device lost while the game runs) reaches the log
        // within the step it was said in or the next.
        GP_LogAudioReport();
        app->restedMs = 0;
        if (!app->active)
            WaitMessage();
        else if (rate)
            app->restedMs = SleepBetweenFrames(frames, atRest != 0);
    }
    GP_LogAudioReport();  // said while the loop waited for the message that ended it
    return app->Exit();
}
