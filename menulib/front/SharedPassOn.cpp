#include "front/SharedPassOn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "foundation/CString.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/replace_file.h"

namespace {

namespace fs = std::filesystem;

// Far above the two lines of a journal.
constexpr std::size_t kLongestJournal = 4096;
constexpr const char* kTriedAgain = "the next start tries again";

// One place of the pair: the file there, the copy beside it, and the copy's file when the journal was written.
struct PassOnFile {
    std::string target;
    std::string copy;
    ino_t copied = 0;
};

std::optional<ino_t> FileAt(const std::string& path)
{
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) return std::nullopt;
    return found.st_ino;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; });
}

// Whether entry is a temporary file beside name: name, ".tmp.<process>.<count>" and ending
// (platform/temporary_name.h).
bool IsTemporaryOf(std::string_view entry, std::string_view name, std::string_view ending)
{
    constexpr std::string_view kTemporary = ".tmp.";
    if (entry.size() <= name.size() + kTemporary.size() + ending.size()) return false;
    if (!entry.starts_with(name) || !entry.ends_with(ending)) return false;
    std::string_view numbers = entry.substr(name.size(), entry.size() - name.size() - ending.size());
    if (!numbers.starts_with(kTemporary)) return false;
    numbers.remove_prefix(kTemporary.size());
    const std::size_t dot = numbers.find('.');
    return dot != std::string_view::npos && AllDigits(numbers.substr(0, dot)) && AllDigits(numbers.substr(dot + 1));
}

std::string NameIn(const std::string& path) { return fs::path(path).filename().string(); }

// "<copy's name> <its file's number>", a line for each place.
bool WriteJournal(const std::string& journal, const PassOnFile (&files)[2], FileStepFailure* failure)
{
    std::string text;
    for (const PassOnFile& file : files) text += NameIn(file.copy) + " " + std::to_string(file.copied) + "\n";
    return platform::ReplaceFileWhole(journal, text) || NoteFailedStep(failure, "write", journal);
}

// The journal's places, each copy a temporary copy beside its place in this folder; false for a text this library
// does not write (what it would name is unknown).
bool ParseJournal(const std::string& text, const std::string& folder, const char* const (&names)[2],
                  PassOnFile (&files)[2])
{
    std::istringstream lines(text);
    for (int i = 0; i < 2; ++i) {
        std::string copy, number, rest;
        std::string line;
        if (!std::getline(lines, line)) return false;
        std::istringstream words(line);
        if (!(words >> copy >> number) || (words >> rest)) return false;
        ino_t copied = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), copied);
        if (!IsTemporaryOf(copy, names[i], kWholeCopySuffix) || error != std::errc() ||
            end != number.data() + number.size())
            return false;
        files[i] = PassOnFile{folder + names[i], folder + copy, copied};
    }
    return true;
}

// Puts the copy in the target's place at once. The target's old file, where there is one, is then under the copy's
// name (the two names are exchanged), so that it can be put back. A folder in the target's place stays.
bool SwapIntoPlace(const std::string& copy, const std::string& target, FileStepFailure* failure)
{
    struct stat found {};
    if (::lstat(target.c_str(), &found) != 0) {
        if (errno != ENOENT) return NoteFailedStep(failure, "look at", target);
        return std::rename(copy.c_str(), target.c_str()) == 0 || NoteFailedStep(failure, "rename into", target);
    }
    if (S_ISDIR(found.st_mode)) {
        errno = EISDIR;
        return NoteFailedStep(failure, "exchange", target);
    }
    return platform::ExchangeFiles(copy, target) || NoteFailedStep(failure, "exchange", target);
}

// Undoes SwapIntoPlace: the old file goes back, or the new one goes where there was none (no file has the copy's
// name). Where the names cannot be exchanged again, the old file is renamed over the new one.
bool SwapBack(const std::string& copy, const std::string& target, FileStepFailure* failure)
{
    if (!FileAt(copy)) return DeleteLibraryFile(target) || NoteFailedStep(failure, "delete", target);
    if (platform::ExchangeFiles(copy, target) || std::rename(copy.c_str(), target.c_str()) == 0) return true;
    return NoteFailedStep(failure, "put back", target);
}

// The pair whole again after a pass-on cut off between its two places: the second place's file goes in, or, where
// it cannot, the first place's goes back.
bool MakePairWhole(const PassOnFile& in, const PassOnFile& out, FileStepFailure* failure)
{
    FileStepFailure notFinished{"find", out.copy, ENOENT};
    if (FileAt(out.copy) == out.copied && SwapIntoPlace(out.copy, out.target, &notFinished)) return true;
    if (!SwapBack(in.copy, in.target, failure)) return false;
    TellFailedStep("a pass-on to the shared folder that was cut off could not be finished, and is undone", notFinished,
                   "the shared folder keeps its old files");
    return true;
}

void DeleteCopy(const std::string& copy)
{
    if (DeleteLibraryFile(copy)) return;
    FileStepFailure failure;
    NoteFailedStep(&failure, "delete", copy);
    TellFailedStep("a temporary copy of the shared folder could not be deleted", failure,
                   "it is removed at a later start");
}

// Deletes the temporary copies that ended games left beside the files name and second, and the journal's own
// temporary files.
void DeleteLeftCopies(const std::string& folder, const char* name, const char* second)
{
    std::error_code unlisted;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, unlisted)) {
        std::error_code unreadable;
        if (entry.is_directory(unreadable)) continue;
        const std::string found = entry.path().filename().string();
        const bool left =
            IsTemporaryOf(found, name, kWholeCopySuffix) ||
            (second && (IsTemporaryOf(found, second, kWholeCopySuffix) || IsTemporaryOf(found, kPassOnJournal, "")));
        if (left) DeleteCopy(entry.path().string());
    }
}

}  // namespace

SharedFolderLock::SharedFolderLock(const std::string& folder, bool makeFolder)
{
    std::error_code notMade;
    if (makeFolder) fs::create_directories(folder, notMade);
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        NoteFailedStep(&m_failure, "open", folder);
        return;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        m_busy = errno == EWOULDBLOCK;
        NoteFailedStep(&m_failure, "lock", folder);
        ::close(opened);
        return;
    }
    m_folder = opened;
}

SharedFolderLock::~SharedFolderLock()
{
    if (m_folder >= 0) ::close(m_folder);
}

bool FinishCutOffPassOn(const std::string& folder, const char* first, const char* second, FileStepFailure* failure)
{
    const std::string journal = folder + kPassOnJournal;
    std::string text;
    switch (platform::ReadWholeFile(journal, kLongestJournal, &text)) {
    case platform::WholeFile::Missing: return true;
    case platform::WholeFile::Read: break;
    case platform::WholeFile::TooLarge: text.clear(); break;  // no journal of this library's
    case platform::WholeFile::Unreadable: return NoteFailedStep(failure, "read", journal);
    }
    PassOnFile files[2];
    if (ParseJournal(text, folder, {first, second}, files)) {
        const bool firstIn = FileAt(files[0].target) == files[0].copied;
        const bool secondIn = FileAt(files[1].target) == files[1].copied;
        if (firstIn != secondIn && !MakePairWhole(files[firstIn ? 0 : 1], files[firstIn ? 1 : 0], failure))
            return false;
        if (!platform::SyncFolderOf(journal)) return NoteFailedStep(failure, "sync the folder of", journal);
    }
    return DeleteLibraryFile(journal) || NoteFailedStep(failure, "delete", journal);
}

bool ReplaceSharedPair(const std::string& folder, const char* first, const std::string& firstSource, const char* second,
                       const std::string& secondSource, FileStepFailure* failure)
{
    const std::string journal = folder + kPassOnJournal;
    PassOnFile files[2] = {{folder + first, {}, 0}, {folder + second, {}, 0}};
    const bool copied = CopyBesideTarget(firstSource, files[0].target, &files[0].copy, failure) &&
                        CopyBesideTarget(secondSource, files[1].target, &files[1].copy, failure);
    for (PassOnFile& file : files) file.copied = FileAt(file.copy).value_or(0);
    const bool noted = copied && WriteJournal(journal, files, failure);
    bool replaced = noted && SwapIntoPlace(files[0].copy, files[0].target, failure);
    if (replaced && !SwapIntoPlace(files[1].copy, files[1].target, failure)) {
        replaced = false;
        FileStepFailure notPutBack;
        if (!SwapBack(files[0].copy, files[0].target, &notPutBack)) {
            TellFailedStep("the shared folder's first file could not be put back", notPutBack,
                           "the next start puts it back");
            return false;
        }
    }
    // The journal stays until the disk holds the pair as it is now: a start that finds it finishes the pass-on.
    if (noted && !platform::SyncFolderOf(journal)) return NoteFailedStep(failure, "sync the folder of", journal);
    if (noted && !DeleteLibraryFile(journal)) {
        FileStepFailure notForgotten;
        NoteFailedStep(&notForgotten, "delete", journal);
        TellFailedStep("the shared folder's pass-on journal could not be deleted", notForgotten,
                       "the next start deletes it");
    }
    // Under the copies' names now: the old pair once it is replaced, else the new files that did not go in.
    for (const PassOnFile& file : files)
        if (!file.copy.empty()) DeleteCopy(file.copy);
    return replaced;
}

void TidySharedFolder(const std::string& folder, const char* name, const char* second)
{
    std::error_code missing;
    if (!fs::is_directory(folder, missing)) return;
    const SharedFolderLock lock(folder, false);
    if (lock.Busy()) return;
    if (!lock.Held()) {
        TellFailedStep("the shared folder could not be tidied", lock.Failure(), kTriedAgain);
        return;
    }
    FileStepFailure failure;
    if (second && !FinishCutOffPassOn(folder, name, second, &failure)) {
        TellFailedStep("a pass-on to the shared folder that was cut off could be neither finished nor undone", failure,
                       kTriedAgain);
        return;
    }
    DeleteLeftCopies(folder, name, second);
}

void TellFailedStep(const std::string& what, const FileStepFailure& failure, const char* then)
{
    CString line;
    line.Format("TollarineArcade: %s (%s); %s.\n", what.c_str(), failure.Describe().c_str(), then);
    platform::OutputNotice(line.GetText());
}
