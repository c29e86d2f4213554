/*
 * Opens and reads files by paths spelled as on Windows: backslashes become slashes, and each
 * missing part is looked up without regard to case. A hook set through SetFileFaultHook can fail
 * any open before it is tried. OpenWithoutWaiting opens without blocking, refuses folders and,
 * depending on access, other non-regular files, then restores blocking mode. OpenFile and
 * ReadWholeFile go through ResolvePath, the hook and then OpenWithoutWaiting.
 */
#include "platform/files.h"

#include "ascii_case.h"
#include "file_faults.h"
#include "folder_listing.h"
#include "open_without_waiting.h"
#include "owned_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::atomic<platform::FileFaultHook> faultHook{nullptr};

// Any w, a or + counts, so "r+" counts as writing for the fault hook.
bool OpensForWriting(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// The open(2) flags of an fopen mode ("rb", "r+b", "wbx", "a"...); -1 for a mode fopen does not take.
int OpenFlagsOf(const char* mode)
{
    const bool update = std::strchr(mode, '+') != nullptr;
    const int exclusive = std::strchr(mode, 'x') ? O_EXCL : 0;
    // Example: "r+b" gives O_RDWR and "wbx" gives O_WRONLY|O_CREAT|O_TRUNC|O_EXCL. An x after r is
    // ignored, and an empty mode gives -1.
    switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | exclusive;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND | exclusive;
    default: return -1;
    }
}

// Why a file opened so must be refused, as an errno value; 0 when it may be used.
int RefusalOf(const struct stat& info, int flags)
{
    if (S_ISREG(info.st_mode)) return 0;
    if (S_ISDIR(info.st_mode)) return EISDIR;  // a folder never opens as a file, as on Windows
    const bool readOnly = (flags & O_ACCMODE) == O_RDONLY;
    // A read-only open of a device is refused, while a write open of one passes. FIFOs and sockets
    // are refused either way.
    return readOnly || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ? ENOTSUP : 0;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    // lstat is used, so a link counts as existing even when what it points to is missing.
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder that equals name without regard to case, or "" when there is none.
std::string FindIgnoringCase(const std::string& folder, std::string_view name)
{
    const platform::FolderListing listing = platform::OpenFolderListing(folder);
    if (!listing) return {};
    while (dirent* entry = ::readdir(listing.get()))
        if (platform::EqualIgnoringCase(entry->d_name, name)) return entry->d_name;
    return {};
}

std::string Join(const std::string& folder, std::string_view name)
{
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

}  // namespace

namespace platform {

std::string ResolvePath(std::string_view path)
{
    std::string unified(path);
    for (char& c : unified)
        if (c == '\\') c = '/';
    // A path that exists as spelled, after the slash change, is used without listing any folder.
    if (unified.empty() || Exists(unified)) return unified;

    std::vector<std::string_view> parts;
    std::string_view rest(unified);
    const bool absolute = rest.front() == '/';
    while (!rest.empty()) {
        std::size_t cut = rest.find('/');
        std::string_view part = rest.substr(0, cut);
        if (!part.empty()) parts.push_back(part);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }

    std::string resolved = absolute ? "/" : "";
    bool searching = true;
    // Example: "/home/u/Save\GAME.sav", with /home/u/save/game.sav on disk, becomes
    // "/home/u/Save/GAME.sav" and fails Exists. Each part is then joined in turn, and the missing
    // Save and GAME.sav are replaced by the entries save and game.sav found in their folders.
    for (std::string_view part : parts) {
        std::string candidate = Join(resolved, part);
        // "." and ".." are kept as written. Once a part is not found, later parts skip the search.
        if (searching && part != "." && part != ".." && !Exists(candidate)) {
            const std::string match = FindIgnoringCase(resolved, part);
            searching = !match.empty();  // else the rest does not exist yet: keep it as spelled
            if (searching) candidate = Join(resolved, match);
        }
        resolved = std::move(candidate);
    }
    if (unified.back() == '/' && !resolved.empty() && resolved.back() != '/') resolved += '/';
    return resolved;
}

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

int InjectedFileFault(const std::string& path, FileAccess access)
{
    const FileFaultHook hook = faultHook.load();
    const int fault = hook ? hook(path.c_str(), access) : 0;
    // errno is set so that callers report an injected fault exactly as a failed open.
    if (fault) errno = fault;
    return fault;
}

UniqueFd OpenWithoutWaiting(const std::string& path, int flags, struct stat* info)
{
    // O_NONBLOCK keeps the open of a FIFO with no writer from blocking. 0666 applies only when the
    // flags create the file.
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666));
    struct stat found {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &found) != 0) return UniqueFd();
    if (const int refusal = RefusalOf(found, flags)) {
        errno = refusal;
        return UniqueFd();
    }
    const int status = ::fcntl(fd.Get(), F_GETFL);
    // Blocking mode is restored so that later reads and writes wait as usual.
    if (status == -1 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) == -1) return UniqueFd();
    if (info) *info = found;
    return fd;
}

std::FILE* OpenFile(std::string_view path, const char* mode)
{
    const std::string resolved = ResolvePath(path);
    if (InjectedFileFault(resolved, OpensForWriting(mode) ? FileAccess::Write : FileAccess::Read)) return nullptr;
    const int flags = OpenFlagsOf(mode);
    if (flags == -1) {
        errno = EINVAL;
        return nullptr;
    }
    UniqueFd fd = OpenWithoutWaiting(resolved, flags);
    std::FILE* file = fd.IsOpen() ? ::fdopen(fd.Get(), mode) : nullptr;
    if (file) fd.Release();  // the stream closes it now
    return file;
}

WholeFile ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string* contents)
{
    const std::string resolved = ResolvePath(path);
    if (InjectedFileFault(resolved, FileAccess::Read))
        return errno == ENOENT ? WholeFile::Missing : WholeFile::Unreadable;
    struct stat info {};
    const UniqueFd fd = OpenWithoutWaiting(resolved, O_RDONLY, &info);
    if (!fd.IsOpen()) return errno == ENOENT ? WholeFile::Missing : WholeFile::Unreadable;
    // The size from fstat is checked first, so an oversized file is refused before any read.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        errno = EFBIG;
        return WholeFile::TooLarge;
    }
    try {
        // The text builds in a local, so *contents is written only when the whole file was read.
        std::string text;
        char chunk[8192];
        for (;;) {
            const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                return WholeFile::Unreadable;
            }
            if (text.size() + static_cast<std::size_t>(got) > maxBytes) {  // it grew while being read
                errno = EFBIG;
                return WholeFile::TooLarge;
            }
            text.append(chunk, static_cast<std::size_t>(got));
        }
        *contents = std::move(text);
        return WholeFile::Read;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return WholeFile::Unreadable;
    }
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // These shortcuts match every name, even one with no dot, which the general loop would refuse
    // for "*.*".
    if (pattern == "*.*" || pattern == "*") return true;
    // Iterative matching with one back-track point for the last "*".
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || platform::AsciiLower(pattern[p]) == platform::AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Example: "a*c" against "abcbc". After a, the star is noted at n=1. c fails on b,
            // then matches at n=2 but leaves "bc" unmatched, so the retries move on until c meets
            // the final c and the pattern ends with the name.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace platform
