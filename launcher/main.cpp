// The `velmorine` and `dobranth` commands: each gives the player a working folder of their own beside the installed
// game and starts its program (VEL_PROGRAM: the game, or the language chooser, which finds the game beside itself)
// there, from whatever folder the command is run in.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "PlayerFolder.h"
#include "StartGame.h"

namespace {

// The installed game's folder, found from where this command is installed (VEL_TREE_FROM_COMMAND: the relative
// path from the commands' folder), so that an install under any prefix or DESTDIR finds its own tree.
std::filesystem::path InstalledTree()
{
    const std::filesystem::path command = std::filesystem::canonical("/proc/self/exe");
    return (command.parent_path() / VEL_TREE_FROM_COMMAND).lexically_normal();
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const launcher::PlayerPlaces places = launcher::PlayerPlacesFor(InstalledTree());
        launcher::PreparePlayerFolder(places);
        return launcher::StartInFolder(places.gameFolder, VEL_PROGRAM, argc > 0 ? argv + 1 : argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", VEL_COMMAND, failure.what());
        return 1;
    }
}
