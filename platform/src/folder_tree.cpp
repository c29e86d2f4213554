#include "platform/folder_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "folder_listing.h"
#include "owned_handles.h"

namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names in an open folder, "." and ".." left out; read whole before anything is removed from the folder.
std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    const int listed = ::dup(folder);
    if (listed < 0) return names;
    platform::FolderListing listing(::fdopendir(listed));
    if (!listing) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing.get()))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    return names;
}

// The first entry that stayed, and why.
struct Stayed {
    std::string path;
    int reason = 0;
    void Note(const std::string& entry)
    {
        if (reason != 0) return;
        path = entry;
        reason = errno;
    }
};

bool RemoveEntry(int folder, const std::string& name, const std::string& path, Stayed* stayed);

// Everything in an open folder (path names it); false when something stayed.
bool RemoveEverythingIn(int folder, const std::string& path, Stayed* stayed)
{
    bool emptied = true;
    for (const std::string& name : NamesIn(folder))
        emptied = RemoveEntry(folder, name, path + "/" + name, stayed) && emptied;
    return emptied;
}

// An entry of an open folder: a file or a link is unlinked as itself; a folder (opened without following a link,
// so a link swapped in meanwhile is never entered) is emptied first.
bool RemoveEntry(int folder, const std::string& name, const std::string& path, Stayed* stayed)
{
    if (::unlinkat(folder, name.c_str(), 0) == 0) return true;
    if (errno != EISDIR && errno != EPERM) {
        stayed->Note(path);
        return false;
    }
    const platform::UniqueFd inner(::openat(folder, name.c_str(), kOpenFolderFlags));
    if (!inner.IsOpen()) {
        stayed->Note(path);
        return false;
    }
    const bool emptied = RemoveEverythingIn(inner.Get(), path, stayed);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0) return emptied;
    stayed->Note(path);
    return false;
}

// The folder that holds path, opened as named (the program's own), and path's last name. A last name of "." or ".."
// names no entry of that folder: none (EINVAL).
platform::UniqueFd OpenParent(const std::string& path, std::string* name)
{
    std::filesystem::path entry(path);
    if (!entry.has_filename()) entry = entry.parent_path();
    *name = entry.filename().string();
    if (*name == "." || *name == "..") {
        errno = EINVAL;
        return platform::UniqueFd();
    }
    const std::string parent = entry.parent_path().string();
    return platform::UniqueFd(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The plain files that isLeftover takes, in an open folder (path names it) and below it.
void RemoveFilesBelow(int folder, const std::string& path, bool (*isLeftover)(std::string_view), Stayed* stayed)
{
    for (const std::string& name : NamesIn(folder)) {
        struct stat found {};
        if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string entry = path + "/" + name;
        if (S_ISDIR(found.st_mode)) {
            const platform::UniqueFd inner(::openat(folder, name.c_str(), kOpenFolderFlags));
            if (inner.IsOpen()) RemoveFilesBelow(inner.Get(), entry, isLeftover, stayed);
        } else if (S_ISREG(found.st_mode) && isLeftover(name) && ::unlinkat(folder, name.c_str(), 0) != 0 &&
                   errno != ENOENT) {
            stayed->Note(entry);
        }
    }
}

// The folder at a relative path, each of its folders opened without following a link; none (errno ENOENT when
// nothing is there) otherwise.
platform::UniqueFd OpenFolderDown(const std::string& path)
{
    platform::UniqueFd folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t start = 0;
    while (folder.IsOpen() && start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") folder.Reset(::openat(folder.Get(), part.c_str(), kOpenFolderFlags));
        start = end + 1;
    }
    return folder;
}

}  // namespace

namespace platform {

bool RemoveFolderTree(const std::string& path, std::string* stayedEntry)
{
    std::string name;
    const UniqueFd parent = OpenParent(path, &name);
    std::string shown = path;  // as the entries below it are named
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    Stayed stayed;
    if (!parent.IsOpen() || name.empty()) {
        stayed.Note(shown);
    } else if (RemoveEntry(parent.Get(), name, shown, &stayed)) {
        return true;
    }
    if (stayedEntry) *stayedEntry = stayed.path;
    errno = stayed.reason;
    return false;
}

void RemoveFolderFiles(const std::string& path)
{
    std::string name;
    const UniqueFd parent = OpenParent(path, &name);
    if (!parent.IsOpen() || name.empty()) return;
    const UniqueFd folder(::openat(parent.Get(), name.c_str(), kOpenFolderFlags));
    if (!folder.IsOpen()) {
        struct stat found {};
        if (::fstatat(parent.Get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode))
            ::unlinkat(parent.Get(), name.c_str(), 0);
        return;
    }
    for (const std::string& entry : NamesIn(folder.Get())) ::unlinkat(folder.Get(), entry.c_str(), 0);
}

bool RemoveFilesInTree(const std::string& path, bool (*isLeftover)(std::string_view name), std::string* stayedEntry)
{
    const UniqueFd folder = OpenFolderDown(path);
    Stayed stayed;
    if (folder.IsOpen()) {
        RemoveFilesBelow(folder.Get(), path, isLeftover, &stayed);
    } else if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR) {
        stayed.Note(path);  // a folder there that cannot be read; nothing there, or a link, holds nothing to remove
    }
    if (stayed.reason == 0) return true;
    if (stayedEntry) *stayedEntry = stayed.path;
    errno = stayed.reason;
    return false;
}

}  // namespace platform
