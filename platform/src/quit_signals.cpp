#include "quit_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
int wakePipe[2] = {-1, -1};
std::vector<platform::QuitListener> listeners;

void OnQuitSignal(int)
{
    const int savedErrno = errno;
    quitSignalled.store(true);
    const char byte = 1;
    // Non-blocking: a full pipe wakes its reader already.
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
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
    char drained[64];
    if (wakePipe[0] >= 0)
        while (::read(wakePipe[0], drained, sizeof drained) > 0) continue;
    return quitSignalled.exchange(false);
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

bool ServeQuitSignal()
{
    if (!TakeQuitSignal()) return false;
    for (QuitListener listener : std::vector(listeners)) listener();
    return true;
}

}  // namespace platform
