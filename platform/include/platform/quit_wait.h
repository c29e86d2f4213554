// A wait of the program's own on a descriptor (the pipe of a program it started) that the desktop's quit (SIGTERM,
// SIGINT, SIGHUP, once the program listens for them) cuts short, so that a quit never waits for what it waits on.
#pragma once
#include "platform/win32_base.h"

namespace platform {

enum class WaitEnd {
    Readable,  // the descriptor has something to read, or its other end closed
    Quit,      // a quit signal waits to be served; it stays waiting for the program's loop to serve it
    TimedOut,
    Failed,  // the wait itself failed (errno)
};

// Waits until fd is readable, a quit signal waits to be served, or timeoutMs have passed since the call: one
// deadline, however many signals come meanwhile. A program that does not listen for quit signals waits on fd alone.
PLATFORM_API WaitEnd WaitReadableUnlessQuit(int fd, int timeoutMs);

}  // namespace platform
