// Runs a step in a child process under bounds of time and memory, to show that a reader ends soon and takes little
// memory whatever its input: a step that waits for ever is ended by its alarm, and one that needs more memory than
// its bound fails to allocate there (std::bad_alloc, or a crash) instead of slowing the machine down.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

#include "platform/sanitizers.h"

namespace testsupport {

// The child's answers when the step threw, and when its memory could not be bounded.
constexpr int kStepThrew = 120;
constexpr int kNoMemoryBound = 121;

struct ChildBounds {
    unsigned seconds = 0;        // 0: no alarm
    std::size_t moreMemory = 0;  // address space the step may take beyond what the child holds at its start; 0: any
};

// The address space the process holds now, in bytes (VmSize); 0 when it cannot be told.
inline std::size_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmSize:" && status >> word) return std::stoull(word) * 1024;
    return 0;
}

// Runs step (which answers an exit code) in a child within bounds, and answers the child's exit code: the step's
// answer, kStepThrew when it threw, or -1 when the child was killed (by its alarm, or a crash). AddressSanitizer
// reserves terabytes of address space for itself, so under it the step runs without a memory bound: it shows there
// only that the step does no harm.
template <typename Step>
int RunInChild(const ChildBounds& bounds, Step step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (bounds.seconds) ::alarm(bounds.seconds);
#if !defined(VEL_ADDRESS_SANITIZER)
        if (bounds.moreMemory) {
            const std::size_t inUse = AddressSpaceInUse();
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = inUse + bounds.moreMemory;
            if (inUse == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kNoMemoryBound);
        }
#endif
        int answer = kStepThrew;
        try {
            answer = step();
        } catch (...) {
        }
        ::_exit(answer);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
