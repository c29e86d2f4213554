// VelmorineLibraryTrial: loads the menu library file its argument names, as the game loads it, and says whether it
// loaded with every export the game binds (see GP_MenuLibraryTrialProgram.h). The game runs it for a library file
// that an update brings, so that a file that does not load, or crashes or hangs while it loads, never touches the
// running game, and so that the load runs in a fresh process, never in a copy of the game's threads and their locks.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "GP_MenuLibraryExports.h"
#include "GP_MenuLibraryTrialProgram.h"
#include "platform/win32_module.h"

namespace {

bool HasEveryExport(HMODULE module)
{
    for (const TA_ExportName& wanted : TA_Exports)
        if (!GetProcAddress(module, wanted.name)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    // Ends with the game, whatever ends it (a kill included), rather than outlive it in a load that hangs.
    const pid_t game = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != game) return 1;
    const HMODULE module = LoadLibraryA(argv[1]);
    if (!module || !HasEveryExport(module)) return 1;
    const bool told = ::write(TA_TrialAnswerFd, &TA_TrialLoaded, 1) == 1;
    // Ends at once: the answer is given, and the library's objects need not be taken down.
    ::_exit(told ? 0 : 1);
}
