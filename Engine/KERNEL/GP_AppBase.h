// The application base: the message loop calls Init once, Idle whenever no window message waits, and Exit
// when the loop ends. Between idle steps the loop sleeps until the next frame is due or a message comes.
#pragma once
#include <cstdint>

#include "platform/win32_base.h"

class CGP_AppBase {
public:
    CGP_AppBase() = default;
    explicit CGP_AppBase(HINSTANCE instance) : instance(instance) {}
    CGP_AppBase(const CGP_AppBase&) = delete;
    CGP_AppBase& operator=(const CGP_AppBase&) = delete;
    virtual ~CGP_AppBase() = default;

    virtual void Init() {}
    // The step sets the flag when the application is at rest: what it shows has held still a while, and a longer
    // pause before its next step changes nothing it does. The loop then rests (below).
    virtual void Idle(std::uint8_t* flag) {}
    virtual int Exit() { return 0; }

    // The message loop (GP_MessageLoop); returns what Exit returns.
    int Run();
    HINSTANCE GetInstance() const { return instance; }

    std::uint8_t active = 1;  // the application is in the foreground
    std::uint8_t quitting = 0;
    // While active, the idle step is a frame due this often a second, and the loop sleeps between frames until the
    // next is due or a message comes; 0 runs the idle step again at once. After a step at rest the loop sleeps
    // until a message comes or RestWaitMs have passed, and restedMs tells the next step how long it slept (on
    // timeGetTime's clock, at most RestWaitMs however late the wake: a stop of the process is no time rested; 0 after
    // a frame's own wait).
    std::uint32_t framesPerSecond = 0;
    std::uint32_t restedMs = 0;
    static constexpr DWORD RestWaitMs = 200;
    HICON icon = nullptr;  // set by the application
    HINSTANCE instance = nullptr;
};

// Peeks for a message; a message is translated and dispatched, WM_QUIT ends the loop; with none waiting the
// idle step runs and, while the application is not active, the loop waits for the next message; while it is, until
// the next frame is due (framesPerSecond), or the rest is over, or a message comes.
int GP_MessageLoop(CGP_AppBase* app);
