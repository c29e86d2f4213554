// Removing what a program keeps in a folder of its own without following a symbolic link out of it: a link found
// there is removed as a link, and what it points at stays as it was.
#pragma once
#include <string>
#include <string_view>

#include "platform/win32_base.h"

namespace platform {

// Removes the folder at path with everything below it; a link at path itself, or anywhere below it, goes as a link.
// What cannot be removed is passed over and the rest still goes. True when the folder (or the link) at path is gone;
// false when something stayed or nothing was there, with the first entry that stayed in stayedEntry (when given) and
// its reason in errno.
PLATFORM_API bool RemoveFolderTree(const std::string& path, std::string* stayedEntry = nullptr);

// Removes every entry of the folder at path that is not a folder: files, and links whatever they point at. A link
// in the folder's own place is no folder of the program's and is removed itself, its target left alone.
PLATFORM_API void RemoveFolderFiles(const std::string& path);

// Removes, in the folder at path (relative to the working folder) and in every folder below it, each plain file whose
// name isLeftover takes; folders, links and everything else stay. No link is followed, neither on the way down to the
// folder nor below it. What cannot be removed is passed over: false then, with the first file that stayed in
// stayedEntry (when given) and its reason in errno. A folder that is not there, or is reached only through a link,
// holds nothing to remove.
PLATFORM_API bool RemoveFilesInTree(const std::string& path, bool (*isLeftover)(std::string_view name),
                                    std::string* stayedEntry = nullptr);

}  // namespace platform
