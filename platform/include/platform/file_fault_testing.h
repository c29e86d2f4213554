// A switch with which tests reach the file layer's rare roads: a disk that is full, a folder that is read-only, a
// file this user may not read. The programs never set it; while no hook is set, every file opens as it is.
#pragma once
#include "platform/win32_base.h"

namespace platform {

enum class FileAccess {
    Read,
    Write,   // creating, replacing or appending to a file, or keeping a copy of one
    Sync,    // making a file's bytes or a folder's names last on the disk (SyncToDisk, SyncFolderOf)
    Rename,  // a file taking a name that another has: two names exchanged (ExchangeFiles); the path is the name taken
    Remove,  // a file's name removed (DeleteFileA)
};

// Asked before the file layer opens a file (OpenFile, ReplaceFileWhole, KeepCopyOfFile, ReadWholeFile and the
// registry store's file), syncs one, exchanges two names or removes one: an errno value makes that step fail with it,
// as the system would, and 0 lets it go on.
using FileFaultHook = int (*)(const char* path, FileAccess access);
PLATFORM_API void SetFileFaultHook(FileFaultHook hook);

}  // namespace platform
