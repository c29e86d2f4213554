#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/sanitizers.h"
#include "platform/structured_exceptions.h"

namespace {

// What the filter saw, sent from the child that faulted to the test.
struct Seen {
    DWORD code = 0;
    DWORD parameterCount = 0;
    ULONG_PTR parameters[2] = {};
    ULONG_PTR instructionPointer = 0;
    ULONG_PTR stackPointer = 0;
    int onGuardedThread = -1;
};

Seen seen;

LONG RecordingFilter(DWORD code, EXCEPTION_POINTERS* pointers)
{
    seen.code = code;
    seen.parameterCount = pointers->ExceptionRecord->NumberParameters;
    for (DWORD i = 0; i < 2 && i < seen.parameterCount; ++i)
        seen.parameters[i] = pointers->ExceptionRecord->ExceptionInformation[i];
    seen.instructionPointer = pointers->ContextRecord->Eip;
    seen.stackPointer = pointers->ContextRecord->Esp;
    return EXCEPTION_EXECUTE_HANDLER;
}

// A page that is never mapped, and not null: the sanitizers would stop a null access before the machine does.
volatile int* volatile nowhere = reinterpret_cast<volatile int*>(16);
volatile int zero = 0;
volatile int sink = 0;
volatile int bottomless = 1 << 30;

void ReadNowhere(void*) { sink = *nowhere; }
void WriteNowhere(void*) { *nowhere = 1; }
// Divided by the machine itself, since a division by zero in C++ never reaches it in a sanitized build.
void DivideByZero(void*)
{
#if defined(__x86_64__)
    int quotient = 10;
    const int divisor = zero;
    asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(divisor) : "edx");
    sink = quotient;
#else
    sink = 10 / zero;
#endif
}
void Trap(void*) { __builtin_trap(); }
void Breakpoint(void*) { raise(SIGTRAP); }
void ThrowObject(void*) { throw std::runtime_error("thrown past the body"); }
int Recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return depth > bottomless ? 0 : Recurse(depth + 1) + frame[0];
}
void OverflowStack(void*) { sink = Recurse(0); }

// The child's guarded thread and the channel to the test, for the filter that reports from inside the child.
pthread_t guardedThread;
int reportChannel = -1;

// Reports what it saw at once, since after a machine fault the child does not return from the guarded call; it
// also tells whether it ran on the guarded thread.
LONG ReportingFilter(DWORD code, EXCEPTION_POINTERS* pointers)
{
    RecordingFilter(code, pointers);
    seen.onGuardedThread = pthread_equal(pthread_self(), guardedThread) ? 1 : 0;
    if (::write(reportChannel, &seen, sizeof seen) != sizeof seen) ::_exit(2);
    return EXCEPTION_EXECUTE_HANDLER;
}

// How a child's guarded run ended: exit status 0 when the guarded call returned false (and the child's tidy-up
// ran), 1 when it returned true, 255 when the guarded call ended the process itself.
struct ChildRun {
    Seen seen;
    int status = 0;     // the child's wait status
    bool ended = true;  // false: it was still running long after the fault, and was killed
};

constexpr int kExitedAfterReturning = 0;
constexpr int kEndedByTheGuardedCall = 255;

// Waits for the child, killing it when it has not ended in good time (a sanitized child is slower).
bool WaitForChild(pid_t child, int& status)
{
#if defined(VEL_ADDRESS_SANITIZER)
    constexpr int kWaitSteps = 3000;
#else
    constexpr int kWaitSteps = 1000;
#endif
    for (int step = 0; step < kWaitSteps; ++step) {
        if (::waitpid(child, &status, WNOHANG) == child) return true;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// Runs body guarded by the reporting filter in a child process, then, when the guarded call returns, the child's
// tidy-up; what the filter saw comes back through the channel.
ChildRun RunGuardedInChild(platform::GuardedBody body, void (*tidyUp)() = nullptr)
{
    int channel[2];
    if (::pipe(channel) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        reportChannel = channel[1];
        guardedThread = pthread_self();
        const bool returned = platform::RunGuarded(body, nullptr, ReportingFilter);
        if (tidyUp) tidyUp();
        ::_exit(returned ? 1 : kExitedAfterReturning);
    }
    ::close(channel[1]);
    ChildRun run;
    const ssize_t got = ::read(channel[0], &run.seen, sizeof run.seen);
    ::close(channel[0]);
    run.ended = WaitForChild(child, run.status);
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof run.seen)) << "the filter did not report";
    return run;
}

int ExitStatus(const ChildRun& run) { return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1; }

TEST(StructuredExceptions, EachFaultReachesTheFilterWithItsCodeAndAMachineFaultEndsTheProcess)
{
    struct Case {
        const char* name;
        platform::GuardedBody body;
        DWORD code;
        int exitStatus;
    };
    const Case cases[] = {
        {"read through null", ReadNowhere, platform::kExceptionAccessViolation, kEndedByTheGuardedCall},
        {"integer division by zero", DivideByZero, platform::kExceptionIntDivideByZero, kEndedByTheGuardedCall},
        {"trap instruction", Trap, platform::kExceptionIllegalInstruction, kEndedByTheGuardedCall},
        {"breakpoint", Breakpoint, platform::kExceptionBreakpoint, kEndedByTheGuardedCall},
        {"stack overflow", OverflowStack, platform::kExceptionStackOverflow, kEndedByTheGuardedCall},
        {"thrown object", ThrowObject, platform::kExceptionCodeCpp, kExitedAfterReturning},
    };
    for (const Case& c : cases) {
        const ChildRun run = RunGuardedInChild(c.body);
        EXPECT_EQ(run.seen.code, c.code) << c.name;
        EXPECT_EQ(run.seen.onGuardedThread, 1) << c.name;
        EXPECT_EQ(ExitStatus(run), c.exitStatus) << c.name << ": status " << run.status;
    }
}

TEST(StructuredExceptions, AnAccessViolationNamesTheKindOfAccessAndTheAddress)
{
    const Seen reading = RunGuardedInChild(ReadNowhere).seen;
    ASSERT_EQ(reading.parameterCount, 2u);
    EXPECT_EQ(reading.parameters[0], 0u);
    EXPECT_EQ(reading.parameters[1], 16u);
#if defined(__x86_64__)
    EXPECT_NE(reading.instructionPointer, 0u);
    EXPECT_NE(reading.stackPointer, 0u);
#endif
    const Seen writing = RunGuardedInChild(WriteNowhere).seen;
    ASSERT_EQ(writing.parameterCount, 2u);
    EXPECT_EQ(writing.parameters[0], 1u);
}

std::mutex mixerLock;

TEST(StructuredExceptions, AFaultOnAnotherThreadIsFilteredOnTheGuardedThreadAndEndsTheProcessWithMinusOne)
{
    struct Case {
        const char* name;
        platform::GuardedBody body;
    };
    const Case cases[] = {
        {"guarded thread waits for the other", [](void*) { std::thread([] { ReadNowhere(nullptr); }).join(); }},
        {"guarded thread waits for a lock the faulting thread holds",
         [](void*) {
             std::thread other([] {
                 mixerLock.lock();
                 WriteNowhere(nullptr);
             });
             while (mixerLock.try_lock()) mixerLock.unlock();
             std::lock_guard<std::mutex> wait(mixerLock);
             other.join();
         }},
        {"guarded thread goes on working",
         [](void*) {
             std::thread(DivideByZero, nullptr).detach();
             for (;;) sink = sink + 1;
         }},
    };
    for (const Case& c : cases) {
        const ChildRun run = RunGuardedInChild(c.body);
        EXPECT_EQ(run.seen.onGuardedThread, 1) << c.name << ": the filter runs on the guarded thread";
        EXPECT_NE(run.seen.code, 0u) << c.name;
        EXPECT_EQ(ExitStatus(run), kEndedByTheGuardedCall) << c.name << ": status " << run.status;
    }
}

// The guarded thread faults while it holds a lock that the caller's tidy-up takes, as the music's lock is held
// while the game renders its music: the process ends after the filter instead of waiting for that lock for ever.
TEST(StructuredExceptions, AFaultOfTheGuardedThreadHoldingALockEndsTheProcessBeforeAnyTidyUp)
{
    const ChildRun run = RunGuardedInChild(
        [](void*) {
            mixerLock.lock();
            WriteNowhere(nullptr);
        },
        [] { std::lock_guard<std::mutex> tidyUp(mixerLock); });
    EXPECT_TRUE(run.ended) << "the process waited for the lock its faulting frames held";
    EXPECT_EQ(run.seen.code, platform::kExceptionAccessViolation);
    EXPECT_EQ(ExitStatus(run), kEndedByTheGuardedCall) << "status " << run.status;
}

TEST(StructuredExceptions, ABodyThatReturnsIsNotFiltered)
{
    bool ran = false;
    seen = Seen{};
    EXPECT_TRUE(platform::RunGuarded([](void* ran) { *static_cast<bool*>(ran) = true; }, &ran, RecordingFilter));
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen.code, 0u);
}

TEST(StructuredExceptions, AThrownObjectTheFilterDeclinesIsThrownOn)
{
    EXPECT_THROW(platform::RunGuarded(ThrowObject, nullptr,
                                      [](DWORD, EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }),
                 std::runtime_error);
}

TEST(StructuredExceptions, AFaultTheFilterDeclinesEndsTheProcessByItsSignal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        platform::RunGuarded(ReadNowhere, nullptr,
                             [](DWORD, EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
}

}  // namespace
