/*
 * Describes the two editions of the library's files that an update swap moves between, by each
 * file's size and CRC-32: new ones from "Update/" and old ones from "Backup/". It writes and reads
 * these descriptions as a line-based text record. TA_DescribeSwap builds the description from the
 * folders, TA_EditionsText and TA_AddedText turn it into text, and TA_ParseEditions and
 * TA_ParseAdded read such text back, rejecting it at any line they cannot read. TA_FileHolds and
 * TA_FolderHolds compare files on disk with recorded entries.
 */
#include "GP_MenuLibraryEditions.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "GP_MenuLibrary.h"
#include "platform/unique_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadPiece = 64 * 1024;
// Each record starts with its heading line. Every following line reads "<edition> <size> <crc>
// <name>", with the size in decimal and the CRC as eight hex digits, for example "new 1048576
// 0a1b2c3d Arcade.dat".
constexpr const char* kRecordHeading = "editions 1";
constexpr const char* kAddedHeading = "added 1";
constexpr const char* kNewEdition = "new";
constexpr const char* kOldEdition = "old";
// Written in place of size and CRC for a file that an edition lacks; only old lines may use it.
constexpr const char* kAbsent = "absent";

bool IsFolder(const std::string& path)
{
    struct stat kind {};
    return ::stat(path.c_str(), &kind) == 0 && S_ISDIR(kind.st_mode);
}

// What the file at path holds: its size and CRC-32, or that there is none (present false; a folder in its place is
// none of the edition's files). False, with errno, when it cannot be read.
bool Describe(const std::string& path, TA_EditionFile* file)
{
    // A folder at path and a missing file both succeed with present false; any other failure to
    // open, or a read error, gives false.
    file->present = false;
    if (IsFolder(path)) return true;
    const platform::UniqueFile in = platform::OpenUniqueFile(path, "rb");
    if (!in) return errno == ENOENT;
    std::vector<unsigned char> piece(kReadPiece);
    // zlib's starting CRC; each piece extends it, so the result is the CRC-32 of the whole file,
    // with the size counted alongside.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::uint64_t size = 0;
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), in.get())) > 0;) {
        crc = ::crc32(crc, piece.data(), static_cast<uInt>(got));
        size += got;
    }
    if (std::ferror(in.get())) return false;
    file->present = true;
    file->size = size;
    file->crc = static_cast<std::uint32_t>(crc);
    return true;
}

bool NameLess(const TA_EditionFile& a, const TA_EditionFile& b) { return a.name < b.name; }

// A name the swap may move or delete: the library file or an archive, in the library folder itself.
bool IsEditionFileName(std::string_view name)
{
    // Separators and control characters are refused, so each named file lies in the library folder
    // itself and no name can hold the newline that ends a record line. Blanks are allowed, since
    // the name is the rest of the line.
    const bool plain = std::none_of(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    return plain && TA_IsStagedFileName(std::string(name));
}

template <typename Number>
bool ParseNumber(std::string_view text, Number* value, int base)
{
    // The whole field must be the number, so "12x" or an empty field fails. The hex field takes no
    // 0x prefix, and AppendLines writes none.
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return failed == std::errc() && end == text.data() + text.size();
}

// The next field of a line, up to the next blank; the line keeps what follows it.
std::string_view NextField(std::string_view* line)
{
    // A line without a blank yields itself whole and is left empty: "old absent Arcade.dat" gives
    // "old", then "absent", leaving "Arcade.dat" as the name.
    const std::size_t blank = line->find(' ');
    const std::string_view field = line->substr(0, blank);
    line->remove_prefix(blank == std::string_view::npos ? line->size() : blank + 1);
    return field;
}

// One line of the record: "<edition> <size> <crc> <name>" or "old absent <name>".
bool ParseLine(std::string_view line, TA_Editions* editions)
{
    const std::string_view edition = NextField(&line);
    if (edition != kNewEdition && edition != kOldEdition) return false;
    TA_EditionFile file;
    const std::string_view first = NextField(&line);
    if (first == kAbsent) {
        file.present = false;
        // A new edition can never lack a file.
        if (edition == kNewEdition) return false;
    } else if (!ParseNumber(first, &file.size, 10) || !ParseNumber(NextField(&line), &file.crc, 16)) {
        return false;
    }
    if (!IsEditionFileName(line)) return false;
    file.name = line;
    std::vector<TA_EditionFile>& files = edition == kNewEdition ? editions->newFiles : editions->oldFiles;
    // A name given twice in one edition rejects the line, and with it the record.
    if (TA_FindFile(files, line)) return false;
    files.push_back(std::move(file));
    return true;
}

void AppendLines(std::string* text, const char* edition, const std::vector<TA_EditionFile>& files)
{
    char crc[9] = {};
    for (const TA_EditionFile& file : files) {
        *text += edition;
        if (file.present) {
            // The CRC is written as eight lowercase hex digits, zero padded, which ParseNumber
            // reads back in base 16.
            std::snprintf(crc, sizeof crc, "%08x", file.crc);
            text->append(" ").append(std::to_string(file.size)).append(" ").append(crc).append(" ");
        } else {
            text->append(" ").append(kAbsent).append(" ");
        }
        text->append(file.name).append("\n");
    }
}

// The lines under their heading, each read by ParseLine; false at the first that is not.
bool ParseLines(const std::string& lines, const char* heading, TA_Editions* editions)
{
    *editions = TA_Editions{};
    std::string_view rest = lines;
    std::size_t lineNumber = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A final line without its newline rejects the record, so a record whose end is missing is
        // not read.
        if (end == std::string_view::npos) return false;  // a record ends every line
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        // The first line must equal the heading exactly. Empty text gives false, while a heading
        // alone gives true with both lists empty.
        const bool read = lineNumber++ == 0 ? line == heading : ParseLine(line, editions);
        if (!read) return false;
    }
    return lineNumber > 0;
}

}  // namespace

const TA_EditionFile* TA_FindFile(const std::vector<TA_EditionFile>& files, std::string_view name)
{
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const TA_EditionFile& f) { return f.name == name; });
    return found == files.end() ? nullptr : &*found;
}

bool TA_DescribeFiles(const std::string& folder, const std::vector<std::string>& names,
                      std::vector<TA_EditionFile>* files)
{
    // A name with no file behind it stays in the list with present false; after a failed read the
    // list holds only the names before it.
    files->clear();
    for (const std::string& name : names) {
        TA_EditionFile file{name};
        if (!Describe(folder + name, &file)) return false;
        files->push_back(std::move(file));
    }
    std::sort(files->begin(), files->end(), NameLess);
    return true;
}

std::vector<std::string> TA_EditionFileNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code failed;
    // A folder that cannot be opened gives no names instead of an exception, and an entry whose
    // type cannot be read is skipped.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
        std::error_code unreadableType;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(unreadableType) && TA_IsStagedFileName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool TA_DescribeSwap(const std::string& libraryFolder, TA_Editions* editions)
{
    const std::vector<std::string> staged = TA_EditionFileNames(libraryFolder + "Update/");
    const std::string backup = libraryFolder + "Backup/";
    if (!TA_DescribeFiles(libraryFolder + "Update/", staged, &editions->newFiles) ||
        !TA_DescribeFiles(backup, TA_EditionFileNames(backup), &editions->oldFiles))
        return false;
    // A file of the pair that is not staged stays in the library folder through the swap, so its
    // copy in place is described as part of the new edition; if it is missing there too, the new
    // edition goes without it.
    for (const char* kept : TA_EditionPair) {
        if (TA_FindFile(editions->newFiles, kept)) continue;
        TA_EditionFile inPlace{kept};
        if (!Describe(libraryFolder + kept, &inPlace)) return false;
        if (inPlace.present) editions->newFiles.push_back(std::move(inPlace));
    }
    // A staged name without a backup copy is recorded as old and absent, because the old edition
    // had no such file.
    for (const std::string& name : staged)
        if (!TA_FindFile(editions->oldFiles, name)) editions->oldFiles.push_back(TA_EditionFile{name, false});
    std::sort(editions->newFiles.begin(), editions->newFiles.end(), NameLess);
    std::sort(editions->oldFiles.begin(), editions->oldFiles.end(), NameLess);
    return true;
}

bool TA_IsWholeEdition(const std::vector<TA_EditionFile>& files)
{
    return std::all_of(std::begin(TA_EditionPair), std::end(TA_EditionPair), [&](const char* needed) {
        const TA_EditionFile* file = TA_FindFile(files, needed);
        return file && file->present;
    });
}

bool TA_FileHolds(const std::string& folder, const TA_EditionFile& file)
{
    TA_EditionFile found{file.name};
    // A file that cannot be read never holds; otherwise its fresh description must compare equal
    // to the recorded one.
    return Describe(folder + file.name, &found) && found == file;
}

bool TA_FolderHolds(const std::string& folder, const std::vector<TA_EditionFile>& files)
{
    // An empty list holds nothing, so a description with no files never matches a folder.
    if (files.empty()) return false;
    return std::all_of(files.begin(), files.end(), [&](const TA_EditionFile& f) { return TA_FileHolds(folder, f); });
}

std::string TA_EditionsText(const TA_Editions& editions)
{
    std::string text = std::string(kRecordHeading) + "\n";
    AppendLines(&text, kNewEdition, editions.newFiles);
    AppendLines(&text, kOldEdition, editions.oldFiles);
    return text;
}

bool TA_ParseEditions(const std::string& lines, TA_Editions* editions)
{
    if (!ParseLines(lines, kRecordHeading, editions)) return false;
    // Each side must be empty or hold both the library file and Arcade.dat as present, and a
    // record naming no file at all is refused.
    const auto wholeOrNone = [](const std::vector<TA_EditionFile>& files) {
        return files.empty() || TA_IsWholeEdition(files);
    };
    const bool named = !editions->newFiles.empty() || !editions->oldFiles.empty();
    return named && wholeOrNone(editions->newFiles) && wholeOrNone(editions->oldFiles);
}

std::string TA_AddedText(const TA_Editions& editions)
{
    std::vector<TA_EditionFile> added;
    // Only new files whose old entry is absent are listed, that is, staged files with nothing in
    // the backup. A pair file kept in place has no old entry and is not listed.
    for (const TA_EditionFile& file : editions.newFiles)
        if (const TA_EditionFile* old = TA_FindFile(editions.oldFiles, file.name); old && !old->present)
            added.push_back(file);
    std::string text = std::string(kAddedHeading) + "\n";
    AppendLines(&text, kNewEdition, added);
    return text;
}

bool TA_ParseAdded(const std::string& lines, std::vector<TA_EditionFile>* added)
{
    TA_Editions editions;
    // An added record holds only new lines; any old line rejects it, and a heading alone reads as
    // an empty list.
    if (!ParseLines(lines, kAddedHeading, &editions) || !editions.oldFiles.empty()) return false;
    *added = std::move(editions.newFiles);
    return true;
}
