/*
 * Holds one parsed store together with the identity of the file it came from. Refresh stats the
 * file and keeps the cached store only when it is valid, for the same path, was settled when read,
 * and the version still matches; otherwise Read opens, size-checks, reads and parses the file, and
 * Take installs the result with the installer's keys added. ReaderView lays the system's values
 * over the cached store. Replaced re-stamps the version after this process writes the file, and
 * Forget makes the next Refresh read again. Faults reach stderr through SayOnce, once per file and
 * kind of fault.
 */
#include "registry/registry_store_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "file_faults.h"
#include "open_without_waiting.h"
#include "registry/registry_installed_keys.h"
#include "registry/registry_system_values.h"

namespace platform::registry {

namespace {

// Longer than the coarse clock that stamps file times ticks (4 ms at most on Linux), with room to spare.
constexpr long long kSettleNanoseconds = 50'000'000;

// Whole nanoseconds, so two timespecs compare and subtract as single numbers.
long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Says a fault of the store's file on stderr, once a run for each file and kind of fault.
void SayOnce(const std::string& path, const char* fault, const std::string& words)
{
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> hold(lock);
    // The key joins path and fault. Insertion fails for a pair already reported, so repeats are
    // silent. The mutex serialises callers on different threads.
    if (!said.insert(path + '\n' + fault).second) return;
    std::fprintf(stderr, "registry store %s %s\n", path.c_str(), words.c_str());
}

constexpr const char* kNotUsed = "; settings are neither read from it nor saved in it while it is so";

LSTATUS Unreadable(const std::string& path)
{
    SayOnce(path, "unreadable", std::string("cannot be read (") + std::strerror(errno) + ")" + kNotUsed);
    return ERROR_BADDB;
}

LSTATUS TooLarge(const std::string& path, off_t size)
{
    SayOnce(path, "too large",
            "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxStoreFileSize) +
                " bytes a registry store may have" + kNotUsed);
    return ERROR_BADDB;
}

void SayDamaged(const std::string& path, const ParsedStore& parsed)
{
    std::string words = "is damaged; what cannot be read is skipped:";
    for (const std::string& problem : parsed.problems) words += "\n  " + problem;
    // problems holds only the first kProblemsNamed lines, while problemLines counts them all. With
    // 25 bad lines and 10 named, this adds "and 15 more lines".
    if (parsed.problemLines > parsed.problems.size())
        words += "\n  and " + std::to_string(parsed.problemLines - parsed.problems.size()) + " more lines";
    SayOnce(path, "damaged", words);
}

// size bytes of the descriptor into text; false when it ends or fails first.
bool ReadFully(int fd, std::string& text, std::size_t size)
{
    text.resize(size);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        // An interrupted read is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        // A zero-length read before size bytes means the file shrank after it was measured. errno
        // is set so that Unreadable has an error to name.
        if (got == 0) errno = EIO;  // shorter than it was a moment ago
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

StoreCache::FileVersion::FileVersion(const struct stat& info)
    : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim), changed(info.st_ctim)
{
}

bool StoreCache::FileVersion::operator==(const FileVersion& other) const
{
    // Any differing field counts as a different or rewritten file.
    return device == other.device && inode == other.inode && size == other.size &&
           Nanoseconds(modified) == Nanoseconds(other.modified) && Nanoseconds(changed) == Nanoseconds(other.changed);
}

bool StoreCache::FileVersion::Settled() const
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long latest = std::max(Nanoseconds(modified), Nanoseconds(changed));
    // A file stamped at 10.000 s and seen at 10.030 s is 30 ms old, under 50 ms, so it is not
    // settled and the next Refresh reads it again even if its version matches.
    return Nanoseconds(now) - latest > kSettleNanoseconds;
}

LSTATUS StoreCache::Refresh(const std::string& path)
{
    if (InjectedFileFault(path, FileAccess::Read)) return Unreadable(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A missing file is not a fault: the store becomes the installer's keys only.
        if (errno != ENOENT) return Unreadable(path);
        // Takes the empty store again only when the cache is not already that state for this path.
        // An empty version_ means it was built for a missing file.
        if (!valid_ || path_ != path || version_) Take(path, {}, std::nullopt, true);
        return ERROR_SUCCESS;
    }
    // The cache is kept only when all of these hold. A store read while unsettled is always read
    // again.
    if (valid_ && path_ == path && settled_ && version_ && *version_ == FileVersion(info)) return ERROR_SUCCESS;
    return Read(path);
}

LSTATUS StoreCache::Read(const std::string& path)
{
    // Invalidated first, so any failure below leaves the next call to read again instead of
    // serving the old store.
    Forget();
    struct stat info {};
    const UniqueFd fd = OpenWithoutWaiting(path, O_RDONLY, &info);
    if (!fd.IsOpen()) {
        if (errno != ENOENT) return Unreadable(path);
        // The file vanished between the stat and the open, so it is treated as missing.
        Take(path, {}, std::nullopt, true);
        return ERROR_SUCCESS;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (static_cast<std::size_t>(info.st_size) > kMaxStoreFileSize) return TooLarge(path, info.st_size);
    std::string text;
    if (!ReadFully(fd.Get(), text, static_cast<std::size_t>(info.st_size))) return Unreadable(path);
    ParsedStore parsed = ParseRegistryText(text);
    // A damaged store is still cached and used; only its unreadable lines are left out.
    if (parsed.problemLines != 0) SayDamaged(path, parsed);
    const FileVersion version(info);
    // Settled is judged now. An unsettled version forces a fresh read on the next Refresh.
    Take(path, std::move(parsed), version, version.Settled());
    return ERROR_SUCCESS;
}

void StoreCache::Take(const std::string& path, ParsedStore parsed, std::optional<FileVersion> version, bool settled)
{
    path_ = path;
    parsed_ = std::move(parsed);
    // Added on every take, so the installer's keys are there even for a missing file. They are
    // marked system and are not written while they stay empty.
    AddInstalledKeys(parsed_.store);
    version_ = version;
    settled_ = settled;
    valid_ = true;
}

const Store& StoreCache::ReaderView()
{
    // Runs on each call but returns early when the value is already present and unchanged. The
    // values land in parsed_.store, so FileStore holds them too, marked system, and
    // FormatRegistryText leaves them out.
    AddSystemValues(parsed_.store);
    return parsed_.store;
}

void StoreCache::Replaced()
{
    struct stat info {};
    // Without a stat of the new file, the cache cannot name the version it holds, so it is
    // dropped.
    if (::stat(path_.c_str(), &info) != 0) {
        Forget();
        return;
    }
    // The new file is this process's own, made under the store's lock: nothing else has written it since.
    parsed_.problems.clear();
    parsed_.problemLines = 0;
    version_ = FileVersion(info);
    // Marked settled at once; otherwise the next Refresh would read back the file this process
    // just wrote.
    settled_ = true;
}

// Only invalidates. parsed_ stays until the next Read or Take replaces it.
void StoreCache::Forget() { valid_ = false; }

}  // namespace platform::registry
