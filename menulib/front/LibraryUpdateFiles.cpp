#include "front/LibraryUpdateFiles.h"

#include <cstdio>
#include <filesystem>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "foundation/ModulePath.h"
#include "foundation/PathHelpers.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/temporary_name.h"

namespace {

// A new file opened for writing, its missing folders made; with exclusive only when no file of that name is there.
std::FILE* MakeFile(const std::string& path, bool exclusive)
{
    const char* mode = exclusive ? "wbx" : "wb";
    if (std::FILE* file = platform::OpenFile(path, mode)) return file;
    CreateFolderPath(std::filesystem::path(path).parent_path().c_str());
    return platform::OpenFile(path, mode);
}

// The whole source into a file made at destination, its bytes on the disk when this answers true (its name is
// once the folder is synced); a destination written in part is deleted again, one that could not be made is left
// alone.
bool CopyInto(const std::string& source, const std::string& destination, bool exclusive)
{
    CFile from, to;
    if (!from.Open(source.c_str(), kFileAbsolute | kFileRead)) return false;
    std::FILE* made = MakeFile(destination, exclusive);
    if (!made || !to.Attach(new CFileBuf(made, true), kFileWrite)) return false;
    const bool copied = from.CopyContents(to, nullptr) && to.SyncToDisk();
    if (to.Close() && copied) return true;
    DeleteLibraryFile(destination);
    return false;
}

}  // namespace

std::string LibraryFolderPath(const std::string& name)
{
    char folder[kModulePathRoom] = {};
    if (!GetModuleFolder(folder, sizeof folder)) return name;
    return folder + name;
}

bool CopyLibraryFile(const std::string& source, const std::string& destination)
{
    return CopyInto(source, destination, false) && platform::SyncFolderOf(destination);
}

bool CopyBesideTarget(const std::string& source, const std::string& target, std::string* copy)
{
    *copy = platform::TemporaryNameBeside(target, kWholeCopySuffix);
    if (CopyInto(source, *copy, true)) return true;
    copy->clear();
    return false;
}

bool CopyLibraryFileWhole(const std::string& source, const std::string& destination)
{
    std::string copy;
    if (!CopyBesideTarget(source, destination, &copy)) return false;
    if (std::rename(copy.c_str(), destination.c_str()) != 0) {
        DeleteLibraryFile(copy);
        return false;
    }
    return platform::SyncFolderOf(destination);
}

bool DeleteLibraryFile(const std::string& path) { return DeleteDiskFile(path.c_str(), kFileAbsolute); }
