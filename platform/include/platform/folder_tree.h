// Removing what a program keeps in a folder of its own without following a symbolic link out of it: a link found
// there is removed as a link, and what it points at stays as it was.
#pragma once
#include <string>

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

}  // namespace platform
