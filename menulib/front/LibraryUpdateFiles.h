// The file steps of the library's update. Every file is named by its absolute path in the library's folder, so no
// step depends on the working folder of the moment.
#pragma once
#include <string>

// The ending of a copy made beside its target before it is renamed over it: "<target>.tmp.<process>.<count>.new"
// (platform/temporary_name.h), a name of that copy alone, so that two games passing the same file on to a shared
// folder at once never write into one file.
constexpr const char* kWholeCopySuffix = ".new";

// The absolute path of a file or folder of the library's folder ("Update/Arcade.dat").
std::string LibraryFolderPath(const std::string& name);
// Copies a whole file, making the destination's folders; the copy and its name are on the disk when it returns, and
// a destination written in part is deleted again.
bool CopyLibraryFile(const std::string& source, const std::string& destination);
// Copies a whole file into a temporary file beside target that this call alone makes, and names it in copy; on
// failure no copy is left and copy is empty.
bool CopyBesideTarget(const std::string& source, const std::string& target, std::string* copy);
// Copies a whole file beside the destination and renames it over it, so that the destination is the old file or
// the whole new one, never a part; the copy is deleted on failure.
bool CopyLibraryFileWhole(const std::string& source, const std::string& destination);
bool DeleteLibraryFile(const std::string& path);
