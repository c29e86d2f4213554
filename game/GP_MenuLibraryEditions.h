// The two editions of the menu library's files that a swap goes between: the one staged in "Update/", which the
// swap moves in, and the one kept in "Backup/", which a restore puts back. Each is written down (names, sizes and
// CRC-32s) in a record beside the journal before the first file moves, so that a start tells from the files
// themselves which edition the library folder holds, or that it holds neither, whatever the journal says. The record
// is a sealed text (platform/sealed_text.h): its last line counts and checks the lines before it, so that a record
// cut, changed or of another kind never passes for one the game wrote.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The record's file in the library folder, written whole before the swap's journal and deleted after it.
constexpr const char* TA_EditionsRecordName = "Update.editions";
// No record the game writes comes near this; a longer file is not read.
constexpr std::size_t TA_LongestEditionsRecord = 64 * 1024;
// The note kept with the backup ("Backup/" + this) of the files the update adds, each as the update has it: written
// sealed with the record, before anything moves, so that a start without a record to believe still tells a file the
// update added from one the old edition had.
constexpr const char* TA_AddedNoteName = "Update.added";

// One file of an edition: its name in the library folder and what it holds, or that it must not be there.
struct TA_EditionFile {
    std::string name;
    bool present = true;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const TA_EditionFile&) const = default;
};

struct TA_Editions {
    std::vector<TA_EditionFile> newFiles;  // the edition the swap moves in; empty when there is none
    std::vector<TA_EditionFile> oldFiles;  // the backup's edition, with every file the new one adds absent; empty when
                                           // there is no backup to go back to
    bool operator==(const TA_Editions&) const = default;
};

// The edition's file of that name, or null.
const TA_EditionFile* TA_FindFile(const std::vector<TA_EditionFile>& files, std::string_view name);

// The edition of these files as the folder (ending in "/") holds them now, in name order; false, with errno, when
// one cannot be read. A name with no file, or a folder, in its place is described as absent.
bool TA_DescribeFiles(const std::string& folder, const std::vector<std::string>& names,
                      std::vector<TA_EditionFile>* files);
// The names of the edition's files (the library file and its archives, TA_IsStagedFileName) that are regular files
// in the folder, in name order; none when it cannot be listed.
std::vector<std::string> TA_EditionFileNames(const std::string& folder);
// Both editions of the swap about to begin, as the files are now: the new one is the staged files, with the library
// file and "Arcade.dat" as the library folder holds them where they are not staged; the old one is the backup's
// files, with every staged file the backup has not as absent (a restore deletes what the update added). False, with
// errno, when a file cannot be read.
bool TA_DescribeSwap(const std::string& libraryFolder, TA_Editions* editions);

// True when the edition names the library file and "Arcade.dat", each as present: an edition the library can start
// from. The record's editions are whole or empty.
bool TA_IsWholeEdition(const std::vector<TA_EditionFile>& files);

// True when the file in the folder is as recorded (absent where it must be absent).
bool TA_FileHolds(const std::string& folder, const TA_EditionFile& file);
// True when every file of the edition in the folder is as recorded; an empty edition is never held.
bool TA_FolderHolds(const std::string& folder, const std::vector<TA_EditionFile>& files);

// The record's lines, which its file holds sealed; and back, from the lines a proven seal gives: false for lines that
// are not a record, or name no whole edition, or an edition that is not whole, or a file outside the library folder.
std::string TA_EditionsText(const TA_Editions& editions);
bool TA_ParseEditions(const std::string& lines, TA_Editions* editions);
// The note's lines: every file of the new edition that the old one has as absent. And back: false for lines that are
// not such a note.
std::string TA_AddedText(const TA_Editions& editions);
bool TA_ParseAdded(const std::string& lines, std::vector<TA_EditionFile>* added);
