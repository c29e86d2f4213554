// What must hold before the running library is unloaded for an update, so that an update that cannot be applied
// leaves it running: the staged files whole (the library file loads, every archive ends in its end record), the
// rights to move them into the library folder, and a backup of the library with room to put it back.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "GP_MenuLibrary.h"
#include "GP_RecordBytes.h"

namespace {

namespace fs = std::filesystem;

// The journal and the folders' entries, beside the backup's copies.
constexpr std::uintmax_t kRoomToSpare = 1 << 20;

// The end record of a zip archive: its signature ("PK" or "QX" then 5, 6), 22 bytes with the directory's size at
// 12, its offset at 16 and the comment's length at 20, then a comment of at most 65535 bytes.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLongestComment = 0xFFFF;

struct EndRecord {
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint16_t commentLength = 0;

    void Parse(const std::uint8_t* at)
    {
        directorySize = GP_LoadLe32(at + 12);
        directoryOffset = GP_LoadLe32(at + 16);
        commentLength = GP_LoadLe16(at + 20);
    }
};

bool IsEndRecordAt(const std::uint8_t* at)
{
    return ((at[0] == 'P' && at[1] == 'K') || (at[0] == 'Q' && at[1] == 'X')) && at[2] == 5 && at[3] == 6;
}

// True when the archive ends in an end record: the comment it counts reaches the end of the file exactly, and its
// directory lies inside the file. A copy cut short has none; the end record of an archive stored in a member is
// followed by more than its comment.
bool EndsInEndRecord(const fs::path& path, std::uintmax_t size)
{
    if (size < kEndRecordSize) return false;
    const std::uintmax_t tail = std::min<std::uintmax_t>(size, kEndRecordSize + kLongestComment);
    std::vector<std::uint8_t> bytes(tail);
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - tail));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(tail))) return false;
    for (std::size_t at = tail - kEndRecordSize + 1; at-- > 0;) {
        if (!IsEndRecordAt(&bytes[at])) continue;
        EndRecord record;
        record.Parse(&bytes[at]);
        if (at + kEndRecordSize + record.commentLength != tail) continue;
        const std::uintmax_t recordOffset = size - tail + at;
        return std::uintmax_t{record.directoryOffset} + record.directorySize <= recordOffset;
    }
    return false;
}

bool EndsWithNoCase(const std::string& name, const char* ending)
{
    const std::size_t n = std::strlen(ending);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

std::string Why(const std::string& what, const fs::path& path) { return what + " (" + path.string() + ")"; }

std::string WhyNotWritable(const fs::path& folder)
{
    if (::access(folder.c_str(), W_OK) == 0) return {};
    return Why(std::string("the folder cannot be written: ") + std::strerror(errno), folder);
}

// Why a staged file cannot take its place in the library folder, or empty.
std::string WhyNotWhole(const fs::directory_entry& staged, const std::string& libraryFolder)
{
    const fs::path& path = staged.path();
    const std::string name = path.filename().string();
    std::error_code failed;
    const std::uintmax_t size = staged.file_size(failed);
    if (failed || size == 0) return Why("a staged file is empty or cannot be read", path);
    if (::access(path.c_str(), R_OK) != 0) return Why("a staged file cannot be read", path);
    if (fs::is_directory(libraryFolder + name, failed)) return Why("a folder stands where a file goes", path);
    if (EndsWithNoCase(name, ".dat") && !EndsInEndRecord(path, size)) return Why("a staged archive is not whole", path);
    if (name == TA_LibraryFileName && !TA_LibraryFileLoads(path.string()))
        return Why("the staged library file does not load", path);
    return {};
}

// Every regular file of the folder, or none when it cannot be listed.
std::vector<fs::directory_entry> FilesIn(const std::string& folder)
{
    std::vector<fs::directory_entry> files;
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed))
        if (entry.is_regular_file(failed)) files.push_back(entry);
    return files;
}

// The room that putting the whole backup back takes, beside the journal; false, with the file, when the size of
// one cannot be read.
bool RoomToRestore(const std::vector<fs::directory_entry>& backup, std::uintmax_t* room, fs::path* unreadable)
{
    *room = kRoomToSpare;
    for (const fs::directory_entry& file : backup) {
        std::error_code failed;
        const std::uintmax_t size = file.file_size(failed);
        if (failed) {
            *unreadable = file.path();
            return false;
        }
        *room += size;
    }
    return true;
}

std::string WhyNoWayBack(const std::string& libraryFolder)
{
    const std::string backupFolder = libraryFolder + "Backup/";
    if (::access((backupFolder + TA_LibraryFileName).c_str(), R_OK) != 0)
        return Why("there is no backup of the library to go back to", backupFolder);
    std::uintmax_t room = 0;
    fs::path unreadable;
    if (!RoomToRestore(FilesIn(backupFolder), &room, &unreadable))
        return Why("the size of a backup file cannot be read", unreadable);
    std::error_code failed;
    const fs::space_info space = fs::space(libraryFolder, failed);
    if (failed || space.available < room) return Why("there is no room to put the backup back", libraryFolder);
    return {};
}

}  // namespace

bool TA_IsDownloadedArchive(const std::string& name) { return EndsWithNoCase(name, ".qxd"); }

std::string TA_WhyUpdateCannotBeApplied()
{
    const std::string& folder = TA_State.libraryFolder;
    const std::string updateFolder = folder + "Update/";
    std::vector<fs::directory_entry> staged = FilesIn(updateFolder);
    // The downloaded part archives go before the swap.
    std::erase_if(staged, [](const fs::directory_entry& file) {
        return TA_IsDownloadedArchive(file.path().filename().string());
    });
    if (staged.empty()) return Why("nothing is staged", updateFolder);
    for (const std::string& why : {WhyNotWritable(folder), WhyNotWritable(updateFolder), WhyNoWayBack(folder)})
        if (!why.empty()) return why;
    // The trial load last: it is the dearest.
    std::stable_partition(staged.begin(), staged.end(),
                          [](const fs::directory_entry& file) { return file.path().filename() != TA_LibraryFileName; });
    for (const fs::directory_entry& file : staged)
        if (std::string why = WhyNotWhole(file, folder); !why.empty()) return why;
    return {};
}
