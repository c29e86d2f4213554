#include "platform/replace_file.h"

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_faults.h"
#include "owned_handles.h"
#include "platform/temporary_name.h"

namespace {

// The longest chain of symbolic links followed, as the kernel's own limit.
constexpr int kMaxLinks = 40;

bool WriteAll(int fd, std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Removes a file of folder (AT_FDCWD: the working folder) left by a failed step without losing the reason of the
// failure.
void RemoveKeepingErrno(int folder, const std::string& name)
{
    const int reason = errno;
    ::unlinkat(folder, name.c_str(), 0);
    errno = reason;
}

// The file that path finally names: a symbolic link (or a chain of them) is followed to its target, so that the
// link stays a link and its target gets the new text, as when the file is opened for writing. False for a loop.
bool FollowLinks(const std::string& path, std::string* target)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code failed;
        const std::filesystem::path link = std::filesystem::read_symlink(current, failed);
        if (failed) {  // not a link (or nothing there yet): this is the file
            *target = current;
            return true;
        }
        current = link.is_absolute() ? link.string() : (std::filesystem::path(current).parent_path() / link).string();
    }
    errno = ELOOP;
    return false;
}

// What opening an existing file for writing refuses: a folder or other non-file, and a read-only file (the
// platform's read-only attribute is the owner's missing write permission, which stops even the superuser,
// as the attribute stops every Windows user), or a file this process may not write.
bool MayReplace(int folder, const std::string& target, const struct stat& existing)
{
    if (S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(existing.st_mode) || !(existing.st_mode & S_IWUSR) ||
        ::faccessat(folder, target.c_str(), W_OK, AT_EACCESS) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// The new file takes over the old one's owner and mode. Where this process may not give the file away, it stays
// the process's own. The owner goes first: changing it clears the set-ID bits.
void KeepOwnerAndMode(int fd, const struct stat& existing)
{
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
        static_cast<void>(::fchown(fd, existing.st_uid, existing.st_gid) == 0);
    ::fchmod(fd, existing.st_mode & 07777);
}

// Names tried before giving up, should earlier processes of the same number have left some behind.
constexpr int kTemporaryNameTries = 100;

// Creates this writer's own temporary beside target, a name in folder; -1, with errno, when none can be made.
int CreateTemporary(int folder, const std::string& target, unsigned permissions, std::string* temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        *temporary = platform::TemporaryNameBeside(target);
        const int fd =
            ::openat(folder, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the file at path a second name, this writer's own temporary beside target; false, with errno, when none can
// be made.
bool LinkTemporary(const std::string& path, const std::string& target, std::string* temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        *temporary = platform::TemporaryNameBeside(target);
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temporary->c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Writes the text into a new temporary file of this writer's own beside target, a name in folder, and syncs it; the
// temporary is gone again on failure.
bool WriteTemporary(int folder, const std::string& target, std::string_view contents, unsigned permissions,
                    const struct stat* existing, std::string* temporary)
{
    const int fd = CreateTemporary(folder, target, permissions, temporary);
    if (fd < 0) return false;
    if (existing) KeepOwnerAndMode(fd, *existing);
    const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
    const int reason = errno;
    if (::close(fd) != 0 || !written) {
        if (!written) errno = reason;
        RemoveKeepingErrno(folder, *temporary);
        return false;
    }
    return true;
}

// A folder below folder, opened without following a symbolic link in its place; made first when it is missing and
// make is set. -1, with errno, when there is none or a link or other thing stands there.
int OpenFolderBelow(int folder, const std::string& name, bool make)
{
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(folder, name.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT || !make) return fd;
    if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    return ::openat(folder, name.c_str(), kFlags);
}

// The folder that holds the file relative names inside root, reached by walking down from root one folder at a time,
// none of them a symbolic link; the file's own name goes to name. -1 with errno: ELOOP (or ENOTDIR) where a link or
// a file stands on the way, EACCES for a ".." (a way out of root), EISDIR when relative names no file.
int OpenFolderInside(const std::string& root, std::string_view relative, bool makeFolders, std::string* name)
{
    platform::UniqueFd folder(::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t start = 0;
    while (folder.IsOpen()) {
        const std::size_t end = relative.find('/', start);
        const std::string part(relative.substr(start, end == std::string_view::npos ? end : end - start));
        if (part == "..") {
            errno = EACCES;
            return -1;
        }
        if (end == std::string_view::npos) {
            if (part.empty() || part == ".") {
                errno = EISDIR;
                return -1;
            }
            *name = part;
            return folder.Release();
        }
        start = end + 1;
        if (!part.empty() && part != ".") folder.Reset(OpenFolderBelow(folder.Get(), part, makeFolders));
    }
    return -1;
}

// What a write inside a folder may replace: a plain file (with clearReadOnly even one the read-only attribute
// marks), as ReplaceFileWhole would, or a symbolic link, which goes as a link and leaves its target alone.
bool MayReplaceInside(int folder, const std::string& name, const struct stat& existing, bool clearReadOnly)
{
    if (S_ISLNK(existing.st_mode)) return true;
    if (clearReadOnly && S_ISREG(existing.st_mode)) return true;
    return MayReplace(folder, name, existing);
}

// Where a second name for a file cannot be made, a copy of its bytes has to be written.
bool NeedsByteCopy(int reason) { return reason == EPERM || reason == EXDEV || reason == EMLINK || reason == ENOTSUP; }

// The longest file kept by copying its bytes: far above any file the programs keep aside.
constexpr std::size_t kMaxCopiedFileBytes = 256u << 20;

}  // namespace

namespace platform {

bool ReplaceFileWhole(const std::string& path, std::string_view contents, unsigned permissions,
                      BeforeReplaceHook beforeReplace)
{
    std::string target;
    if (path.empty() || !FollowLinks(path, &target)) return false;
    if (InjectedFileFault(target, FileAccess::Write)) return false;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !MayReplace(AT_FDCWD, target, existing)) return false;

    std::string temporary;
    if (!WriteTemporary(AT_FDCWD, target, contents, permissions, exists ? &existing : nullptr, &temporary))
        return false;
    if (beforeReplace) beforeReplace(temporary.c_str());
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        RemoveKeepingErrno(AT_FDCWD, temporary);
        return false;
    }
    return SyncFolderOf(target);
}

bool ReplaceFileInside(const std::string& root, std::string_view relative, std::string_view contents,
                       InsideWrite options)
{
    if (InjectedFileFault(root + "/" + std::string(relative), FileAccess::Write)) return false;
    std::string name;
    const UniqueFd folder(OpenFolderInside(root, relative, options.makeFolders, &name));
    if (!folder.IsOpen()) return false;
    struct stat existing {};
    const bool exists = ::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !MayReplaceInside(folder.Get(), name, existing, options.clearReadOnly)) return false;
    // A file keeps its mode (made writable where the read-only attribute is cleared); a link's place gets a new one.
    const bool keepsMode = exists && S_ISREG(existing.st_mode);
    if (keepsMode && options.clearReadOnly) existing.st_mode |= S_IWUSR;

    std::string temporary;
    if (!WriteTemporary(folder.Get(), name, contents, 0644, keepsMode ? &existing : nullptr, &temporary)) return false;
    if (::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) != 0) {
        RemoveKeepingErrno(folder.Get(), temporary);
        return false;
    }
    return !InjectedFileFault(root, FileAccess::Sync) && ::fsync(folder.Get()) == 0;
}

bool KeepCopyOfFile(const std::string& path, const std::string& copyPath)
{
    if (InjectedFileFault(path, FileAccess::Read) || InjectedFileFault(copyPath, FileAccess::Write)) return false;
    // A second name: no room needed, and the bytes stay those of the file whatever later replaces it.
    std::string temporary;
    if (LinkTemporary(path, copyPath, &temporary)) {
        if (::rename(temporary.c_str(), copyPath.c_str()) != 0) {
            RemoveKeepingErrno(AT_FDCWD, temporary);
            return false;
        }
        // Where the copy already was a name of the same file, the rename did nothing and left the second name.
        ::unlink(temporary.c_str());
        return SyncFolderOf(copyPath);
    }
    if (!NeedsByteCopy(errno)) return false;
    std::string contents;
    if (ReadWholeFile(path, kMaxCopiedFileBytes, &contents) != WholeFile::Read) return false;
    return ReplaceFileWhole(copyPath, contents, 0600);
}

bool ExchangeFiles(const std::string& path, const std::string& otherPath)
{
    if (InjectedFileFault(otherPath, FileAccess::Rename)) return false;
    return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, otherPath.c_str(), RENAME_EXCHANGE) == 0;
}

bool SyncToDisk(const std::string& path)
{
    if (InjectedFileFault(path, FileAccess::Sync)) return false;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.IsOpen() && ::fsync(fd.Get()) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return SyncToDisk(folder.empty() ? "." : folder);
}

}  // namespace platform
