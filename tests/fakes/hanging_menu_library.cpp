// A library file that hangs while it loads: its static initialiser notes the process that loads it (its number, in
// the file HANGING_LIBRARY_NOTE names) and then sleeps, as a library caught in a lock at its load would. It sleeps a
// minute at most, so that a process nobody ends still goes away. The update tests carry it as the library file of
// an update, which the game loads on trial.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kLongestHangSeconds = 60;

__attribute__((constructor)) void HangWhileLoading()
{
    if (const char* note = std::getenv("HANGING_LIBRARY_NOTE")) {
        if (std::FILE* file = std::fopen(note, "w")) {
            std::fprintf(file, "%d\n", static_cast<int>(::getpid()));
            std::fclose(file);
        }
    }
    for (unsigned slept = 0; slept < kLongestHangSeconds; ++slept) ::sleep(1);
}

}  // namespace
