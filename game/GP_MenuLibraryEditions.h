// The two editions of the menu library's files that a swap goes between: the one staged in "Update/", which the
// swap moves in, and the one kept in "Backup/", which a restore puts back. Each is written down (names, sizes and
// CRC-32s) in a record beside the journal before the first file moves, so that a start tells from the files
// themselves which edition the library folder holds, or that it holds neither, whatever the journal says.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The record's file in the library folder, written whole before the swap's journal and deleted after it.
constexpr const char* TA_EditionsRecordName = "Update.editions";

// One file of an edition: its name in the library folder and what it holds, or that it must not be there.
struct TA_EditionFile {
    std::string name;
    bool present = true;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const TA_EditionFile&) const = default;
};

struct TA_Editions {
    std::vector<TA_EditionFile> newFiles;  // the staged files, each present; empty when there is no new edition
    std::vector<TA_EditionFile> oldFiles;  // the backup's files and the added archives a restore deletes; empty when
                                           // there is no backup of the library to go back to
    bool operator==(const TA_Editions&) const = default;
};

// The edition of these files as the folder (ending in "/") holds them now, in name order; false, with errno, when
// one cannot be read.
bool TA_DescribeFiles(const std::string& folder, const std::vector<std::string>& names,
                      std::vector<TA_EditionFile>* files);
// The staged files' names in "Update/" (TA_IsStagedFileName), in name order; none when it cannot be listed.
std::vector<std::string> TA_StagedFileNames(const std::string& libraryFolder);
// The old edition: the backup's library file and archives as "Backup/" holds them now, and "Application.dat" and
// "Channel.dat" absent unless the backup has them (an update may add them; a restore deletes them). Empty when the
// backup has no library file. False, with errno, when a backup file cannot be read.
bool TA_DescribeBackup(const std::string& libraryFolder, std::vector<TA_EditionFile>* files);

// True when every file of the edition in the folder is as recorded (a file absent where it must be absent); an empty
// edition is no edition and is never whole.
bool TA_FolderHolds(const std::string& folder, const std::vector<TA_EditionFile>& files);
// True when the file in the folder is as recorded.
bool TA_FileHolds(const std::string& folder, const TA_EditionFile& file);

// The record as text, and back: false for a text that is not a record.
std::string TA_EditionsText(const TA_Editions& editions);
bool TA_ParseEditions(const std::string& text, TA_Editions* editions);
