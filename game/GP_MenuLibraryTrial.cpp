// The trial load of a library file that an update brings. It runs in a child process, so that a file that does not
// load, or crashes or hangs while it loads, never touches the running game and its library. The child answers
// through a pipe, which tells the result even when someone else reaps the child.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "GP_MenuLibrary.h"

namespace {

// Loading the library runs its static initialisers; a child that has not answered by then is taken as a failure.
constexpr int kLongestTrialMs = 20000;
constexpr char kLoaded = 'L';

[[noreturn]] void TryInChild(const std::string& path, int answer)
{
    const HMODULE module = LoadLibraryA(path.c_str());
    const bool loaded = module && TA_HasEveryExport(module);
    if (loaded) (void)!::write(answer, &kLoaded, 1);
    ::_exit(loaded ? 0 : 1);
}

enum class Answer {
    Loaded,
    NotLoaded,
    None,  // no answer came: the child took too long, or waiting for it failed; the child may still run
};

Answer AnswerOf(int answer)
{
    pollfd waiting{answer, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&waiting, 1, kLongestTrialMs);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1) return Answer::None;
    char said = 0;
    const ssize_t got = ::read(answer, &said, 1);
    if (got < 0) return Answer::None;
    // Nothing to read is the pipe closed: the child has ended without saying it loaded.
    return got == 1 && said == kLoaded ? Answer::Loaded : Answer::NotLoaded;
}

}  // namespace

bool TA_LibraryFileLoads(const std::string& path)
{
    int answer[2] = {-1, -1};
    if (::pipe2(answer, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        TryInChild(path, answer[1]);
    }
    ::close(answer[1]);
    const Answer said = child > 0 ? AnswerOf(answer[0]) : Answer::NotLoaded;
    ::close(answer[0]);
    if (child > 0) {
        // A child given up on is ended before it is waited for, so that one that hangs cannot hold the game; it is
        // ours and not yet reaped, so its id names no other process.
        if (said == Answer::None) ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return said == Answer::Loaded;
}
