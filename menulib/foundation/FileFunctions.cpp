/*
 * Answers questions about files (existence, folders, writability, times) and deletes or writes
 * whole files. Every disk path goes through DiskPath first. For a relative path, when archives are
 * mounted and kFileAbsolute is not set, the mounted VirtualFileTree is asked as well or instead.
 * Times travel as 64-bit FILETIME values, split into or joined from two 32-bit halves.
 */
#include "foundation/FileFunctions.h"

#include <string>
#include <string_view>

#include "foundation/CFile.h"
#include "foundation/FileState.h"
#include "foundation/PathHelpers.h"
#include "foundation/VirtualFileTree.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/win32_files.h"

namespace {

// The archive tree is used only when archives are mounted, the caller did not pass kFileAbsolute,
// and the path is not absolute itself.
bool UsesTree(const char* path, int flags)
{
    return FileState().archivesMounted && !(flags & kFileAbsolute) && !IsAbsolutePath(path);
}

// The shift is done on the unsigned value, so a negative value is not sign-extended;
// 0x0000000100000002 gives low 2, high 1.
FILETIME ToFileTime(std::int64_t value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFF),
                    static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32)};
}

}  // namespace

bool FileExists(const char* path, int flags)
{
    CFile file;
    // Existence is tested by opening for reading, with the create, write, in-memory and compressed
    // flags masked off so the test cannot create or change a file.
    return file.Open(path, (flags & ~(kFileCreate | kFileWrite | kFileInMemory | kFileCompressed)) | kFileRead);
}

bool FolderExists(const char* path, int flags)
{
    if (!path) return false;
    CString folder = DiskPath(path, flags);
    // A single trailing '/' is dropped unless the path is only "/", so "data/" is tested as
    // "data".
    if (folder.GetLength() > 1 && folder.GetAt(folder.GetLength() - 1) == '/')
        folder = folder.Left(folder.GetLength() - 1);
    const DWORD attributes = GetFileAttributesA(folder.GetText());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteDiskFile(const char* path, int flags) { return path && DeleteFileA(DiskPath(path, flags).GetText()); }

bool IsFileWritable(const char* path, int flags)
{
    if (!path) return false;
    bool writable = false;
    // The tree's answer is used only when IsWritable reports the path; otherwise the disk path
    // decides.
    if (UsesTree(path, flags) && VirtualFileTree::Instance().IsWritable(path, &writable)) return writable;
    return IsWritablePath(DiskPath(path, flags).GetText());
}

std::int64_t GetFileTime64(const char* path, int flags, int which)
{
    if (!path) return 0;
    FILETIME creation{}, access{}, write{};
    std::int64_t value = 0;
    if (platform::GetFileTimes(DiskPath(path, flags).GetText(), &creation, &access, &write)) {
        // which picks the time: 1 is creation, 2 is last access, and any other value is last
        // write.
        const FILETIME& t = which == 1 ? creation : which == 2 ? access : write;
        value = static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    }
    // A disk time of 0, from a failed read or a zero time, falls back to the archive tree.
    if (value == 0 && UsesTree(path, flags)) value = VirtualFileTree::Instance().GetTime(path, flags);
    return value;
}

bool SetFileTime64(const char* path, std::int64_t time, int flags, int which)
{
    if (!path) return false;
    const FILETIME t = ToFileTime(time);
    // which is a bit mask (1 creation, 2 access, 4 write); for example, 6 gives access and write
    // the same time, and a null pointer leaves creation unchanged.
    return platform::SetFileTimes(DiskPath(path, flags).GetText(), (which & 1) ? &t : nullptr,
                                  (which & 2) ? &t : nullptr, (which & 4) ? &t : nullptr);
}

bool SetFileTime64(const char* path, std::uint32_t low, std::uint32_t high, int flags, int which)
{
    // For example, high 1 and low 2 join into 0x100000002.
    return SetFileTime64(path, static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low), flags, which);
}

bool ArchiveFileExists(const char* path)
{
    return path && FileState().archivesMounted && VirtualFileTree::Instance().Exists(path, 0);
}

bool WriteDiskFileAtomically(const char* path, int flags, const void* data, int size)
{
    const std::string target = platform::ResolvePath(DiskPath(path, flags).GetText());
    // A size of zero or less writes empty contents.
    const std::string_view contents(static_cast<const char*>(data), size > 0 ? static_cast<std::size_t>(size) : 0);
    // A relative path lies inside the working folder, the library's own folder during its calls: no link there
    // leads the write out of it.
    if (!IsAbsolutePath(target.c_str()))
        return platform::ReplaceFileInside(
            ".", target, contents,
            {.makeFolders = (flags & kFileMakeFolders) != 0, .clearReadOnly = (flags & kFileClearReadOnly) != 0});
    if (flags & kFileMakeFolders) {
        CString folder;
        SplitPath(target.c_str(), &folder, nullptr);
        if (folder.IsNotEmpty()) CreateFolderPath(folder.GetText());
    }
    // A read-only target is made writable before it is replaced whole.
    if ((flags & kFileClearReadOnly) && IsReadOnly(target.c_str())) SetReadOnly(target.c_str(), false);
    return platform::ReplaceFileWhole(target, contents);
}
