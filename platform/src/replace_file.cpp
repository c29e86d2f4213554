#include "platform/replace_file.h"

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

#include "file_faults.h"
#include "owned_handles.h"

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

// Removes a file left by a failed step without losing the reason of the failure.
void RemoveKeepingErrno(const std::string& path)
{
    const int reason = errno;
    ::unlink(path.c_str());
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
bool MayReplace(const std::string& target, const struct stat& existing)
{
    if (S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(existing.st_mode) || !(existing.st_mode & S_IWUSR) ||
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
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

// How many temporaries this process has named: with its process number, each writer's temporary gets a name of its
// own, so that writers at once (two processes in one folder, or two threads) never write into or rename another's.
std::atomic<unsigned long> temporariesNamed{0};
// Names tried before giving up, should earlier processes of the same number have left some behind.
constexpr int kTemporaryNameTries = 100;

// A name for this writer's own temporary beside target: "<file>.tmp.<process>.<count>".
std::string TemporaryName(const std::string& target)
{
    return target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(temporariesNamed++);
}

// Creates this writer's own temporary beside target; -1, with errno, when none can be made.
int CreateTemporary(const std::string& target, unsigned permissions, std::string* temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        *temporary = TemporaryName(target);
        const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the file at path a second name, this writer's own temporary beside target; false, with errno, when none can
// be made.
bool LinkTemporary(const std::string& path, const std::string& target, std::string* temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        *temporary = TemporaryName(target);
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temporary->c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Writes the text into a new temporary file of this writer's own and syncs it; the temporary is gone again on
// failure.
bool WriteTemporary(const std::string& target, std::string_view contents, unsigned permissions,
                    const struct stat* existing, std::string* temporary)
{
    const int fd = CreateTemporary(target, permissions, temporary);
    if (fd < 0) return false;
    if (existing) KeepOwnerAndMode(fd, *existing);
    const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
    const int reason = errno;
    if (::close(fd) != 0 || !written) {
        if (!written) errno = reason;
        RemoveKeepingErrno(*temporary);
        return false;
    }
    return true;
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
    if (exists && !MayReplace(target, existing)) return false;

    std::string temporary;
    if (!WriteTemporary(target, contents, permissions, exists ? &existing : nullptr, &temporary)) return false;
    if (beforeReplace) beforeReplace(temporary.c_str());
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        RemoveKeepingErrno(temporary);
        return false;
    }
    return SyncFolderOf(target);
}

bool KeepCopyOfFile(const std::string& path, const std::string& copyPath)
{
    if (InjectedFileFault(path, FileAccess::Read) || InjectedFileFault(copyPath, FileAccess::Write)) return false;
    // A second name: no room needed, and the bytes stay those of the file whatever later replaces it.
    std::string temporary;
    if (LinkTemporary(path, copyPath, &temporary)) {
        if (::rename(temporary.c_str(), copyPath.c_str()) != 0) {
            RemoveKeepingErrno(temporary);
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

bool SyncToDisk(const std::string& path)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.IsOpen() && ::fsync(fd.Get()) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return SyncToDisk(folder.empty() ? "." : folder);
}

}  // namespace platform
