#include "front/LibraryUpdateFiles.h"

#include <climits>
#include <cstdio>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "foundation/ModulePath.h"
#include "front/DiskSync.h"

std::string LibraryFolderPath(const std::string& name)
{
    char folder[PATH_MAX + 1] = {};
    if (!GetModuleFolder(folder, sizeof folder)) return name;
    return folder + name;
}

bool CopyLibraryFile(const std::string& source, const std::string& destination)
{
    CFile from, to;
    if (!from.Open(source.c_str(), kFileAbsolute | kFileRead)) return false;
    if (!to.Open(destination.c_str(), kFileAbsolute | kFileMakeFolders | kFileCreate | kFileWrite)) return false;
    const bool copied = from.CopyContents(to, nullptr) && SyncFileToDisk(to);
    to.Close();
    if (copied) {
        SyncFolderOf(destination);
        return true;
    }
    DeleteLibraryFile(destination);
    return false;
}

bool CopyLibraryFileWhole(const std::string& source, const std::string& destination)
{
    const std::string copy = destination + kWholeCopySuffix;
    const bool replaced = CopyLibraryFile(source, copy) && std::rename(copy.c_str(), destination.c_str()) == 0;
    if (!replaced) {
        DeleteLibraryFile(copy);
        return false;
    }
    SyncFolderOf(destination);
    return true;
}

bool DeleteLibraryFile(const std::string& path) { return DeleteDiskFile(path.c_str(), kFileAbsolute); }
