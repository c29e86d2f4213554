// The checks of the archives that an update of the library's files brings: a downloaded update archive is whole
// only when it and every part archive inside it are whole (see foundation/ZipCheck.h). A refused archive is named
// on the debugger output with the reason.
#pragma once
#include <string>

#include "foundation/ZipCheck.h"

// The parts of the library that an update may replace; a downloaded update carries each as "<part>.upd".
inline constexpr const char* kUpdateParts[] = {"Arcade", "Application", "Channel"};

// The downloaded archive and each "<part>.upd" member in it (every member of that name, found without regard to
// case as the archive reader finds them).
ZipCheck CheckUpdateArchive(ZipBytes& bytes);

// The check of the file on disk: the downloaded update archive (withParts) or one plain archive.
ZipCheck CheckArchiveFile(const std::string& path, bool withParts);

// Whether the file on disk is whole (CheckArchiveFile). A file that is not is named on the debugger output.
bool IsWholeUpdateFile(const std::string& path, bool withParts);
