/*
 * Joins the folder and program into the program's path, enters the folder, then replaces this
 * process with the program, passing that path as its first argument and the caller's arguments
 * after it.
 */
#include "StartGame.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace launcher {

int StartInFolder(const std::filesystem::path& folder, const char* program, char** arguments)
{
    const std::string path = (folder / program).string();
    if (::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "Cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
        return 1;
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    // A null arguments pointer adds nothing; copying stops at the first null entry, and execv
    // needs the closing null pushed next.
    for (char** argument = arguments; argument && *argument; ++argument) argv.push_back(*argument);
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 127;
}

}  // namespace launcher
