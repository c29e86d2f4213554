// The trial load of a library file that an update brings. It runs in the trial program of ours beside the game,
// started afresh (posix_spawn): a file that does not load, or crashes or hangs while it loads, never touches the
// running game and its library, and the load never runs in a copy of the game's threads, where a lock another thread
// held at the fork would stay held for ever. The program answers through a pipe, which tells the result even when
// someone else reaps it. A quit of the desktop's during the trial ends it at once: the game is going, and the update
// waits for another run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "GP_MenuLibrary.h"
#include "GP_MenuLibraryTrialProgram.h"
#include "platform/quit_wait.h"

extern char** environ;

namespace {

// Loading the library runs its static initialisers; a program that has not answered by then is taken as a failure.
// The time counts from the start of the trial, whatever signals come meanwhile.
constexpr int kLongestTrialMs = 20000;

TA_Trial AnswerOf(int answer)
{
    switch (platform::WaitReadableUnlessQuit(answer, kLongestTrialMs)) {
    case platform::WaitEnd::Readable: break;
    case platform::WaitEnd::Quit: return TA_Trial::Quit;
    case platform::WaitEnd::TimedOut:
    case platform::WaitEnd::Failed: return TA_Trial::NoAnswer;
    }
    char said = 0;
    const ssize_t got = ::read(answer, &said, 1);
    if (got < 0) return TA_Trial::NoAnswer;
    // Nothing to read is the pipe closed: the program has ended without saying the file loaded.
    return got == 1 && said == TA_TrialLoaded ? TA_Trial::Loaded : TA_Trial::NotLoaded;
}

// Starts the trial program on the library file, its answer descriptor the pipe's writing end and none of the game's
// other descriptors open in it; 0, or the errno of the failure.
int StartTrialProgram(const std::string& library, int answer, pid_t* program)
{
    posix_spawn_file_actions_t actions;
    if (int failed = ::posix_spawn_file_actions_init(&actions); failed != 0) return failed;
    int failed = ::posix_spawn_file_actions_adddup2(&actions, answer, TA_TrialAnswerFd);
    if (failed == 0) failed = ::posix_spawn_file_actions_addclosefrom_np(&actions, TA_TrialAnswerFd + 1);
    std::string path = TA_State.trialProgram, argument = library;
    char* const arguments[] = {path.data(), argument.data(), nullptr};
    if (failed == 0) failed = ::posix_spawn(program, path.c_str(), &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return failed;
}

}  // namespace

TA_Trial TA_TryLibraryFile(const std::string& path)
{
    int answer[2] = {-1, -1};
    if (::pipe2(answer, O_CLOEXEC) != 0) return TA_Trial::NoAnswer;
    pid_t program = 0;
    const int failed = StartTrialProgram(path, answer[1], &program);
    ::close(answer[1]);
    if (failed != 0) {
        ::close(answer[0]);
        errno = failed;
        return TA_Trial::NoProgram;
    }
    const TA_Trial said = AnswerOf(answer[0]);
    ::close(answer[0]);
    // A program given up on is ended before it is waited for, so that one that hangs cannot hold the game; it is
    // ours and not yet reaped, so its id names no other process.
    if (said == TA_Trial::NoAnswer || said == TA_Trial::Quit) ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    return said;
}
