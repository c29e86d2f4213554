// Replacing a whole file so that a crash at any moment leaves either the old file or the new one: the text goes
// to a temporary file of the writer's own beside the file (platform/temporary_name.h, so that writers at once never
// mix their texts), is synced, and is renamed over the file. Settings, player data and saved objects are
// written this way.
#pragma once
#include <string>
#include <string_view>

#include "platform/win32_base.h"

namespace platform {

// Called with the temporary file's path after it is complete and synced, just before the rename (tests end
// the process there to show that nothing is lost).
using BeforeReplaceHook = void (*)(const char* temporaryPath);

// Writes contents over the file at path (used as given, not resolved), with the given permissions when it is
// new; an existing file keeps its mode and owner, and a symbolic link keeps pointing at its target, which gets
// the text. A file that opening for writing would refuse (read-only, a folder, not this process's to write) is
// refused too. False, with the old file untouched and no temporary file left, when any step fails; false too when
// the folder could not be synced after the rename, when the new file is in place but may not outlast a crash.
PLATFORM_API bool ReplaceFileWhole(const std::string& path, std::string_view contents, unsigned permissions = 0644,
                                   BeforeReplaceHook beforeReplace = nullptr);

// How ReplaceFileInside treats what it finds on the way.
struct InsideWrite {
    bool makeFolders = false;    // missing folders on the way are made
    bool clearReadOnly = false;  // a file the read-only attribute marks is replaced too, and the new one is writable
};

// ReplaceFileWhole for a file inside a folder the program keeps as its own (the menu library's folder, root), named
// by its path relative to root ("Arcade/Cache/x.Frame"). Nothing below root is followed out of it: the folders on
// the way are walked without following a symbolic link, and one that is a link (or a ".." on the way) refuses the
// write; a link in the file's own place is replaced by the new file, its target left as it was. Refused otherwise as
// ReplaceFileWhole refuses; false, with errno, and no temporary left, when any step fails.
PLATFORM_API bool ReplaceFileInside(const std::string& root, std::string_view relative, std::string_view contents,
                                    InsideWrite options = {});

// Keeps the file at path as copyPath too (replacing an older copy), before something writes over the file: a second
// name for the same bytes where the file system has them (which needs no room), else a copy written through
// ReplaceFileWhole. A failure leaves the older copy or none, never a part of one; false, with errno, then.
PLATFORM_API bool KeepCopyOfFile(const std::string& path, const std::string& copyPath);

// Exchanges the names of the files at path and otherPath at once (renameat2 with RENAME_EXCHANGE): each is then found
// under the other's name, and neither name is ever without a file. False, with errno, when either is missing or the
// file system cannot exchange names (EINVAL).
PLATFORM_API bool ExchangeFiles(const std::string& path, const std::string& otherPath);

// Waits until the disk holds the file or folder at path as it is now (a file written by other means, before it is
// renamed into place); a pipe at path is not waited on. False when it cannot be opened or synced.
PLATFORM_API bool SyncToDisk(const std::string& path);

// Waits until the disk holds the entries of the folder that holds path as they are now, a rename into it included.
// False when the folder cannot be opened or synced.
PLATFORM_API bool SyncFolderOf(const std::string& path);

}  // namespace platform
