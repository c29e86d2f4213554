#include "front/LibraryUpdateFiles.h"

#include <climits>
#include <cstdio>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "foundation/ModulePath.h"

std::string LibraryFolderPath(const std::string& name)
{
    char folder[PATH_MAX + 1] = {};
    if (!GetModuleFolder(folder, sizeof folder)) return name;
    return folder + name;
}

bool CopyLibraryFile(const std::string& source, const std::string& destination)
{
    CFile from;
    if (!from.Open(source.c_str(), kFileAbsolute | kFileRead)) return false;
    if (from.CopyTo(destination.c_str(), kFileAbsolute | kFileMakeFolders, nullptr)) return true;
    DeleteLibraryFile(destination);
    return false;
}

bool CopyLibraryFileWhole(const std::string& source, const std::string& destination)
{
    const std::string copy = destination + kWholeCopySuffix;
    const bool replaced = CopyLibraryFile(source, copy) && std::rename(copy.c_str(), destination.c_str()) == 0;
    if (!replaced) DeleteLibraryFile(copy);
    return replaced;
}

bool DeleteLibraryFile(const std::string& path) { return DeleteDiskFile(path.c_str(), kFileAbsolute); }
