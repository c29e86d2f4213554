// Work that must finish within a time limit, run in a child process. The limit is processor time, which a busy
// machine does not stretch; the child is ended once ten times the limit has passed on the clock, so that work which
// overruns fails there instead of holding the suite for as long as it would take. The work's own checks run in the
// child too: it answers true when they held.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sanitizers.h"

namespace testsupport {

inline std::chrono::nanoseconds ProcessorTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Code under AddressSanitizer runs a few times slower; the limits tell a walk from a walk per character, so they
// stretch by as much there.
#if defined(VEL_ADDRESS_SANITIZER) || defined(VEL_THREAD_SANITIZER)
inline constexpr int kSanitizerSlowdown = 4;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

template <typename Work>
::testing::AssertionResult FinishesWithin(std::chrono::milliseconds limit, Work work)
{
    limit *= kSanitizerSlowdown;
    enum ChildAnswer {
        kInTime = 0,
        kWrongAnswer = 1,
        kOverTime = 2
    };
    constexpr int kBusyMachineAllowance = 10;
    const auto deadline = std::chrono::steady_clock::now() + limit * kBusyMachineAllowance;
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child process";
    if (child == 0) {
        const auto start = ProcessorTime();
        const bool answered = work();
        ::_exit(!answered ? kWrongAnswer : ProcessorTime() - start < limit ? kInTime : kOverTime);
    }
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return ::testing::AssertionFailure()
                   << "still working after " << (limit * kBusyMachineAllowance).count() << " ms";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kWrongAnswer) return ::testing::AssertionFailure() << "finished with a wrong answer";
    if (WEXITSTATUS(status) == kOverTime)
        return ::testing::AssertionFailure() << "took more than " << limit.count() << " ms of processor time";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
