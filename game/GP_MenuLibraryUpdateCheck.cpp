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

#include "../menulib/foundation/ZipFormat.h"
#include "GP_MenuLibrary.h"

namespace {

namespace fs = std::filesystem;

// The journal and the folders' entries, beside the backup's copies.
constexpr std::uintmax_t kRoomToSpare = 1 << 20;

// True when the archive ends in an end record (as FindZipEndRecord finds it) whose directory lies before it.
bool EndsInEndRecord(const fs::path& path, std::uintmax_t size)
{
    const auto tailSize = static_cast<long long>(std::min<std::uintmax_t>(size, kZipLongestEndTail));
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailSize));
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - static_cast<std::uintmax_t>(tailSize)));
    if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tailSize))) return false;
    ZipEndRecord end;
    long long at = 0;
    if (!FindZipEndRecord(tail.data(), tailSize, &end, &at)) return false;
    const std::uintmax_t recordStart = size - static_cast<std::uintmax_t>(tailSize - at);
    return std::uintmax_t{end.directoryOffset} + end.directorySize <= recordStart;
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

std::string WhyNotLoadable(const fs::path& library, const char* kind)
{
    const std::string file = std::string("the ") + kind + " library file";
    switch (TA_TryLibraryFile(library.string())) {
    case TA_Trial::Loaded: return {};
    case TA_Trial::NotLoaded: return Why(file + " does not load", library);
    case TA_Trial::NoAnswer: return Why(file + " did not answer its trial load", library);
    case TA_Trial::Quit: return Why(file + "'s trial load was cut short by a quit", library);
    case TA_Trial::NoProgram:
        return Why(
            std::string("the program that loads a library file on trial cannot be started: ") + std::strerror(errno),
            TA_State.trialProgram);
    }
    return Why(file + "'s trial load ended in no known way", library);
}

// Why a file of an edition (kind: "staged" or "backed-up") cannot take its place in the library folder, or empty.
std::string WhyNotWhole(const fs::directory_entry& file, const std::string& libraryFolder, const char* kind)
{
    const fs::path& path = file.path();
    const std::string name = path.filename().string();
    const std::string a = std::string("a ") + kind;
    std::error_code failed;
    const std::uintmax_t size = file.file_size(failed);
    if (failed || size == 0) return Why(a + " file is empty or cannot be read", path);
    if (::access(path.c_str(), R_OK) != 0) return Why(a + " file cannot be read", path);
    if (fs::is_directory(libraryFolder + name, failed)) return Why("a folder stands where a file goes", path);
    if (EndsWithNoCase(name, ".dat") && !EndsInEndRecord(path, size)) return Why(a + " archive is not whole", path);
    if (name == TA_LibraryFileName) return WhyNotLoadable(path, kind);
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

// The files of an edition in the folder: the library file and its archives. Nothing else there is moved in (the
// downloaded part archives go before the swap).
std::vector<fs::directory_entry> EditionFilesIn(const std::string& folder)
{
    std::vector<fs::directory_entry> files = FilesIn(folder);
    std::erase_if(
        files, [](const fs::directory_entry& file) { return !TA_IsStagedFileName(file.path().filename().string()); });
    return files;
}

// Why a file of the edition in the folder cannot take its place in the library folder (the trial load last: it is
// the dearest), or empty.
std::string WhyFilesAreNotWhole(const std::string& folder, const char* kind)
{
    std::vector<fs::directory_entry> files = EditionFilesIn(folder);
    std::stable_partition(files.begin(), files.end(),
                          [](const fs::directory_entry& file) { return file.path().filename() != TA_LibraryFileName; });
    for (const fs::directory_entry& file : files)
        if (std::string why = WhyNotWhole(file, TA_State.libraryFolder, kind); !why.empty()) return why;
    return {};
}

bool IsFile(const std::string& path)
{
    std::error_code failed;
    return fs::is_regular_file(path, failed);
}

// Why the files in place and the staged ones would not make an edition the library can start from, or empty.
std::string WhyNoWholeEditionAfter(const std::string& libraryFolder)
{
    for (const char* needed : TA_EditionPair)
        if (!IsFile(libraryFolder + "Update/" + needed) && !IsFile(libraryFolder + needed))
            return Why(std::string("the update would leave the library folder without ") + needed, libraryFolder);
    return {};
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
    for (const char* needed : TA_EditionPair)
        if (::access((backupFolder + needed).c_str(), R_OK) != 0)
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

bool TA_IsStagedFileName(const std::string& name)
{
    return name == TA_LibraryFileName || (name.size() > 4 && EndsWithNoCase(name, ".dat"));
}

bool TA_IsDownloadedArchive(const std::string& name) { return EndsWithNoCase(name, ".qxd"); }

std::string TA_WhyStagedFilesAreNotWhole() { return WhyFilesAreNotWhole(TA_State.libraryFolder + "Update/", "staged"); }

std::string TA_WhyEditionIsNotWhole(const std::string& folder, const char* kind)
{
    for (const char* needed : TA_EditionPair)
        if (!IsFile(folder + needed)) return Why(std::string("there is no ") + kind + " " + needed, folder);
    return WhyFilesAreNotWhole(folder, kind);
}

std::string TA_WhyUpdateCannotBeApplied()
{
    const std::string& folder = TA_State.libraryFolder;
    const std::string updateFolder = folder + "Update/";
    if (EditionFilesIn(updateFolder).empty()) return Why("nothing is staged", updateFolder);
    for (const std::string& why :
         {WhyNotWritable(folder), WhyNotWritable(updateFolder), WhyNoWayBack(folder), WhyNoWholeEditionAfter(folder)})
        if (!why.empty()) return why;
    return TA_WhyStagedFilesAreNotWhole();
}
