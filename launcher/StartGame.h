// Starts an installed program from a player's folder, as its working folder.
#pragma once
#include <filesystem>

namespace launcher {

// Replaces this process by folder/program with the folder as the working folder and the same arguments after
// the program's name. Returns only on failure, having told why on stderr; the result is the exit status to give.
int StartInFolder(const std::filesystem::path& folder, const char* program, char** arguments);

}  // namespace launcher
