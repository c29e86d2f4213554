// The C library's file calls as the game suite sees them: each is counted, and failed or made the last one, while a
// plan is armed (FileCallFaults.h); otherwise each goes straight on to the C library's own.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "FileCallFaults.h"

namespace {

// Counting and faults happen only while this is set; when it is clear, every call goes straight to
// the C library.
std::atomic<bool> armed{false};
testsupport::FileCallPlan plan;
// Each entry counts the calls that matched the fault at the same index in `plan.faults`.
std::vector<int> matchedByFault;
std::array<int, testsupport::kFileCallKinds> counted{};
int countedAll = 0;

// `RTLD_NEXT` finds the next definition after this object, which is the C library's own function.
// Each wrapper looks it up once and keeps it in a static.
template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string PathOf(int fd)
{
    char path[4096] = {};
    // `readlink` writes no terminator, so the returned length builds the string. A failed lookup
    // gives an empty path, which no `where` text matches.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// 0 when the call goes on; else the errno it fails with. A call planned as the last ends the process.
int Before(testsupport::FileCall call, const char* path, int fd = -1)
{
    if (!armed.load(std::memory_order_relaxed)) return 0;
    ++counted[static_cast<std::size_t>(call)];
    // The counter is incremented before the compare, so a `killAt` of 0 never matches, and a
    // `killAt` of 5 kills the process at the fifth counted call.
    if (++countedAll == plan.killAt) ::raise(SIGKILL);
    // From call number `stopAt` on, every counted call fails with `EIO`.
    if (plan.stopAt != 0 && countedAll >= plan.stopAt) {
        errno = EIO;
        return EIO;
    }
    // Faults are tried in plan order, and the first one that fires ends the loop. A later fault
    // for the same call does not count that call.
    for (std::size_t i = 0; i < plan.faults.size(); ++i) {
        const testsupport::FileCallFault& fault = plan.faults[i];
        if (fault.call != call) continue;
        if (fault.where && (path ? std::string(path) : PathOf(fd)).find(fault.where) == std::string::npos) continue;
        // `number` is 1-based among the calls this fault matches. For example, a Write fault with
        // `where` "save" and `number` 2 fails the second write to a path containing "save".
        if (++matchedByFault[i] != fault.number) continue;
        if (fault.error == testsupport::kKillHere) ::raise(SIGKILL);
        errno = fault.error;
        return fault.error;
    }
    return 0;
}

// Read-only opens without `O_CREAT` are neither counted nor failed.
bool OpensForWriting(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0; }

unsigned ModeOf(int flags, std::va_list modes)
{
    // The mode argument is present only with `O_CREAT` or `O_TMPFILE`, so reading it otherwise
    // would take an argument that was not passed. `O_TMPFILE` spans more than one bit, so all of
    // its bits must be set.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(modes, unsigned) : 0;
}

}  // namespace

namespace testsupport {

const char* FileCallName(FileCall call)
{
    constexpr const char* kNames[] = {"unlink", "create", "write", "fsync", "rename", "renameat2", "rmdir", "chmod"};
    // This is indexed by the enum's value, so the order here must follow `FileCall`'s.
    return kNames[static_cast<int>(call)];
}

void ArmFileCalls(FileCallPlan given)
{
    // Arming resets every counter, so each plan counts from one. `armed` is set last, after the
    // plan is in place.
    plan = std::move(given);
    matchedByFault.assign(plan.faults.size(), 0);
    counted = {};
    countedAll = 0;
    armed = true;
}

// Disarming leaves the counts in place for `FileCallsCounted` and `AllFileCallsCounted` to read.
void DisarmFileCalls() { armed = false; }

std::array<int, kFileCallKinds> FileCallsCounted() { return counted; }
int AllFileCallsCounted() { return countedAll; }

}  // namespace testsupport

using testsupport::FileCall;

extern "C" int unlink(const char* path) noexcept
{
    static const auto real = Real<int (*)(const char*)>("unlink");
    return Before(FileCall::Unlink, path) ? -1 : real(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
    // Removing a directory through `unlinkat` counts as Rmdir, not Unlink.
    const FileCall call = (flags & AT_REMOVEDIR) != 0 ? FileCall::Rmdir : FileCall::Unlink;
    return Before(call, path) ? -1 : real(folder, path, flags);
}

extern "C" int rmdir(const char* path) noexcept
{
    static const auto real = Real<int (*)(const char*)>("rmdir");
    return Before(FileCall::Rmdir, path) ? -1 : real(path);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    // Only the source path is matched against a fault's `where`.
    return Before(FileCall::Rename, from) ? -1 : real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    return Before(FileCall::Rename, from) ? -1 : real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return Before(FileCall::Renameat2, from) ? -1 : real(fromFolder, from, toFolder, to, flags);
}

extern "C" int open(const char* path, int flags, ...)
{
    static const auto real = Real<int (*)(const char*, int, ...)>("open");
    std::va_list modes;
    va_start(modes, flags);
    const unsigned mode = ModeOf(flags, modes);
    va_end(modes);
    // `Before` runs only for writing opens, so only they consume counts.
    return OpensForWriting(flags) && Before(FileCall::Create, path) ? -1 : real(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    static const auto real = Real<int (*)(const char*, int, ...)>("open64");
    std::va_list modes;
    va_start(modes, flags);
    const unsigned mode = ModeOf(flags, modes);
    va_end(modes);
    return OpensForWriting(flags) && Before(FileCall::Create, path) ? -1 : real(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
    std::va_list modes;
    va_start(modes, flags);
    const unsigned mode = ModeOf(flags, modes);
    va_end(modes);
    return OpensForWriting(flags) && Before(FileCall::Create, path) ? -1 : real(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...)
{
    static const auto real = Real<int (*)(int, const char*, int, ...)>("openat64");
    std::va_list modes;
    va_start(modes, flags);
    const unsigned mode = ModeOf(flags, modes);
    va_end(modes);
    return OpensForWriting(flags) && Before(FileCall::Create, path) ? -1 : real(folder, path, flags, mode);
}

extern "C" int creat(const char* path, mode_t mode)
{
    static const auto real = Real<int (*)(const char*, mode_t)>("creat");
    return Before(FileCall::Create, path) ? -1 : real(path, mode);
}

// The standard streams are the test's own output, not the program's files.
extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    // Descriptors 0 to 2 are never counted, so test output cannot trip a plan.
    return fd > STDERR_FILENO && Before(FileCall::Write, nullptr, fd) ? -1 : real(fd, data, size);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return fd > STDERR_FILENO && Before(FileCall::Write, nullptr, fd) ? -1 : real(fd, data, size, at);
}

extern "C" int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    // `fsync` and `fdatasync` both count as Fsync, matched by the descriptor's path.
    return Before(FileCall::Fsync, nullptr, fd) ? -1 : real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    return Before(FileCall::Fsync, nullptr, fd) ? -1 : real(fd);
}

extern "C" int chmod(const char* path, mode_t mode) noexcept
{
    static const auto real = Real<int (*)(const char*, mode_t)>("chmod");
    return Before(FileCall::Chmod, path) ? -1 : real(path, mode);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    static const auto real = Real<int (*)(int, mode_t)>("fchmod");
    // `fchmod` matches a fault's `where` by the path behind its descriptor.
    return Before(FileCall::Chmod, nullptr, fd) ? -1 : real(fd, mode);
}

extern "C" int fchmodat(int folder, const char* path, mode_t mode, int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return Before(FileCall::Chmod, path) ? -1 : real(folder, path, mode, flags);
}
