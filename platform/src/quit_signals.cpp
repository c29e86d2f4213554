#include "quit_signals.h"

#include "platform/quit_wait.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
int wakePipe[2] = {-1, -1};
std::vector<platform::QuitListener> listeners;

// Non-blocking: a full pipe wakes its reader already.
void Wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

void NoteQuit()
{
    const int savedErrno = errno;
    quitSignalled.store(true);
    Wake();
    errno = savedErrno;
}

void OnQuitSignal(int) { NoteQuit(); }

void DrainWakeBytes()
{
    char drained[64];
    while (::read(wakePipe[0], drained, sizeof drained) > 0) continue;
}

void Install(int signalNumber)
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction before {};
    if (sigaction(signalNumber, &action, &before) == 0 && before.sa_handler == SIG_IGN)
        sigaction(signalNumber, &before, nullptr);
}

// The bytes first, then the flag: a signal between the two leaves its byte for a later wake that finds no note.
bool TakeQuitSignal()
{
    if (wakePipe[0] >= 0) DrainWakeBytes();
    return quitSignalled.exchange(false);
}

// Whether a quit note waits, for a wait that leaves it to the loops to serve: the wake bytes of notes already served
// are taken away, so that the wait does not wake for them again, and a note that came meanwhile wakes the pipe again
// for the loops that sleep on it.
bool QuitNoteWaiting()
{
    if (quitSignalled.load()) return true;
    DrainWakeBytes();
    if (!quitSignalled.load()) return false;
    Wake();
    return true;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

namespace platform {

void ListenForQuitSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
        for (int signalNumber : kQuitSignals) Install(signalNumber);
    });
}

int QuitSignalDescriptor() { return wakePipe[0]; }

void AddQuitListener(QuitListener listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

WaitEnd WaitReadableUnlessQuit(int fd, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool listening = wakePipe[0] >= 0;
    for (;;) {
        if (listening && QuitNoteWaiting()) return WaitEnd::Quit;
        pollfd watched[] = {{fd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        const int ready = ::poll(watched, listening ? 2 : 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) return WaitEnd::Failed;
        if (ready > 0 && watched[0].revents != 0) return WaitEnd::Readable;
        if (ready == 0) return WaitEnd::TimedOut;
        // A signal or a wake byte: the next turn tells a quit from the rest, with the time that is left.
    }
}

void AskToQuit() { NoteQuit(); }

bool ServeQuitSignal()
{
    if (!TakeQuitSignal()) return false;
    for (QuitListener listener : std::vector(listeners)) listener();
    return true;
}

}  // namespace platform
