#include "PlayerFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace launcher {

namespace {

// The stamp of the installed library's folder that the player's copy was made from, beside the copy.
constexpr const char* kLibraryStampName = "TollarineArcade.installed";
constexpr const char* kNewSuffix = ".new";
// The lock of a start preparing the folder, in the state folder.
constexpr const char* kLockName = "Game.lock";
constexpr const char* kOldSuffix = ".old";

fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    const passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && *user->pw_dir == '/') return user->pw_dir;
    throw PlayerFolderError("No home folder: set HOME to the player's home folder.");
}

fs::path XdgFolder(const char* variable, const char* belowHome)
{
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') return xdg;
    return HomeFolder() / belowHome;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) { return fs::path(path.string() + suffix); }

// Every regular file of the folder by its relative path, size and time: what a new install changes.
std::string Fingerprint(const fs::path& folder)
{
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ostringstream line;
        line << entry.path().lexically_relative(folder).string() << ' ' << entry.file_size() << ' '
             << entry.last_write_time().time_since_epoch().count();
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (const std::string& line : lines) joined += line + '\n';
    return joined;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside and renamed over, so that a crash leaves the old stamp or the new one.
void WriteWhole(const fs::path& path, const std::string& text)
{
    const fs::path temporary = WithSuffix(path, kNewSuffix);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw PlayerFolderError("Cannot write " + temporary.string() + ".");
    fs::rename(temporary, path);
}

// A link at the path to the target, made again when missing or pointing elsewhere (a broken or stale link).
// Anything at the path that is not a link is the player's and is kept.
void EnsureLink(const fs::path& link, const fs::path& target)
{
    const fs::file_status status = fs::symlink_status(link);
    if (fs::exists(status) && !fs::is_symlink(status)) return;
    if (fs::is_symlink(status) && fs::read_symlink(link) == target) return;
    const fs::path temporary = WithSuffix(link, kNewSuffix);
    fs::remove(temporary);
    fs::create_symlink(target, temporary);
    fs::rename(temporary, link);
}

// A copy of the folder that its owner may change: an installed tree's folders and files may be read-only to all.
void CopyWritable(const fs::path& from, const fs::path& to)
{
    fs::create_directory(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / entry.path().lexically_relative(from);
        if (entry.is_symlink()) {
            fs::copy_symlink(entry.path(), target);
        } else if (entry.is_directory()) {
            fs::create_directory(target);
        } else {
            fs::copy_file(entry.path(), target);
            fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        }
    }
}

// Held while a start prepares the folder, so that two starts at once (a double click) do not copy over each other.
class FolderLock {
public:
    explicit FolderLock(const fs::path& path) : descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0)
            throw fs::filesystem_error("cannot lock", path, std::error_code(errno, std::generic_category()));
    }
    ~FolderLock()
    {
        if (descriptor >= 0) ::close(descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int descriptor;
};

// The player's copy of the library's folder, made beside and swapped in, so that a crash never leaves half a copy
// in its place; a copy left aside by a crash during the swap is put back first.
void EnsureLibraryCopy(const PlayerPlaces& places)
{
    const fs::path installed = places.installedTree / kLibraryFolderName;
    const fs::path copy = places.gameFolder / kLibraryFolderName;
    const fs::path stamp = places.gameFolder / kLibraryStampName;
    const fs::path aside = WithSuffix(copy, kOldSuffix);
    if (!fs::exists(copy) && fs::exists(aside)) fs::rename(aside, copy);
    const std::string fingerprint = Fingerprint(installed);
    if (fs::is_directory(copy) && fs::exists(stamp) && ReadWhole(stamp) == fingerprint) return;

    const fs::path fresh = WithSuffix(copy, kNewSuffix);
    fs::remove_all(fresh);
    CopyWritable(installed, fresh);
    fs::remove_all(aside);
    if (fs::exists(fs::symlink_status(copy))) fs::rename(copy, aside);
    fs::rename(fresh, copy);
    fs::remove_all(aside);
    WriteWhole(stamp, fingerprint);
}

void Prepare(const PlayerPlaces& places)
{
    if (!fs::is_directory(places.installedTree))
        throw PlayerFolderError("The installed game is not at " + places.installedTree.string() +
                                ": install it again.");
    fs::create_directories(places.gameFolder);
    fs::create_directories(places.stateFolder);
    const FolderLock lock(places.stateFolder / kLockName);
    for (const fs::directory_entry& entry : fs::directory_iterator(places.installedTree)) {
        const fs::path name = entry.path().filename();
        if (name != kLibraryFolderName) EnsureLink(places.gameFolder / name, entry.path());
    }
    EnsureLink(places.gameFolder / kSessionLogName, places.stateFolder / kSessionLogName);
    EnsureLibraryCopy(places);
}

}  // namespace

PlayerPlaces PlayerPlacesFor(const fs::path& installedTree)
{
    return {installedTree, XdgFolder("XDG_DATA_HOME", ".local/share") / "Velmorine" / "Game",
            XdgFolder("XDG_STATE_HOME", ".local/state") / "Velmorine"};
}

void PreparePlayerFolder(const PlayerPlaces& places)
{
    try {
        Prepare(places);
    } catch (const fs::filesystem_error& failure) {
        std::string account =
            "Cannot prepare the player's folder " + places.gameFolder.string() + ": " + failure.code().message();
        if (!failure.path1().empty()) account += " (" + failure.path1().string() + ")";
        throw PlayerFolderError(account + ".");
    }
}

}  // namespace launcher
