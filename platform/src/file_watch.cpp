/*
 * Tells whether any of a set of paths may have changed since the last Watch, through one
 * non-blocking inotify descriptor. Watch rebuilds the state: it watches each path through the
 * nearest existing folder at or above it, then hands the descriptor to a WaitedDescriptor whose
 * callback drains events. Changed drains on demand when that descriptor needs a look. A counted
 * event keeps changed set until the next Watch.
 */
#include "platform/file_watch.h"

#include <sys/inotify.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "owned_handles.h"
#include "window/waited_descriptors.h"

namespace platform {

namespace {

// The SELF events catch the watched folder itself going away. IN_ONLYDIR, added on each call,
// makes a file path fail with ENOTDIR, so its folder is watched instead.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY |
                                   IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// A watch that stands for the whole folder, not one name in it.
const std::string kAnyName;

// The folder above a path, or nothing above the root or a lone name's ".".
std::optional<std::string> FolderAbove(const std::string& path)
{
    if (path == "/" || path == ".") return std::nullopt;
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

struct FileWatch::Notes {
    UniqueFd inotify;
    std::optional<WaitedDescriptor> waited;
    std::map<int, std::set<std::string>> namesByWatch;  // kAnyName: every change in the folder counts
    bool changed = true;

    // The nearest folder at or above path is watched, for path's own name in it unless it is path itself.
    bool Add(const std::string& path)
    {
        std::string folder = WithoutTrailingSlashes(path);
        std::string name = kAnyName;
        for (;;) {
            const int watch = ::inotify_add_watch(inotify.Get(), folder.c_str(), kChanges | IN_ONLYDIR);
            if (watch >= 0) {
                // inotify returns one descriptor for a folder added twice, so names from several
                // paths gather in one set.
                namesByWatch[watch].insert(name);
                return true;
            }
            // For a/b/c where only a exists, a/b/c and a/b fail with ENOENT. Then a is watched for
            // the name b, so creating b counts.
            const std::optional<std::string> above = FolderAbove(folder);
            if ((errno != ENOENT && errno != ENOTDIR) || !above) return false;
            const std::size_t cut = folder.find_last_of('/');
            name = cut == std::string::npos ? folder : folder.substr(cut + 1);
            folder = *above;
        }
    }

    bool Counts(const inotify_event& event) const
    {
        // Overflow, a dropped watch and the folder's own removal or move count whatever names were
        // asked for.
        if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) return true;
        const auto names = namesByWatch.find(event.wd);
        if (names == namesByWatch.end()) return false;
        return names->second.contains(kAnyName) || (event.len > 0 && names->second.contains(event.name));
    }

    // Takes in the notes that came.
    void Drain()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(inotify.Get(), buffer, sizeof buffer);
            if (got <= 0) return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                changed = changed || Counts(*event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
};

FileWatch::FileWatch() : notes_(std::make_unique<Notes>()) {}
FileWatch::~FileWatch() = default;

void FileWatch::Watch(const std::vector<std::string>& paths)
{
    Notes& notes = *notes_;
    notes.waited.reset();
    notes.namesByWatch.clear();
    notes.inotify = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // changed stays true until every path is watched, so a failed Watch reports a change on every
    // later call.
    notes.changed = true;
    if (!notes.inotify.IsOpen()) return;
    for (const std::string& path : paths)
        if (!notes.Add(path)) {
            notes.inotify = UniqueFd();
            return;
        }
    notes.changed = false;
    notes.waited.emplace(notes.inotify.Get(), [&notes] {
        notes.Drain();
        return false;
    });
}

bool FileWatch::Changed()
{
    Notes& notes = *notes_;
    if (!notes.changed && notes.waited && notes.waited->NeedsLook()) notes.Drain();
    return notes.changed;
}

}  // namespace platform
