#include "front/SharedPassOn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "foundation/CString.h"
#include "platform/debug_output.h"
#include "platform/replace_file.h"
#include "platform/sealed_text.h"
#include "platform/temporary_name.h"

namespace {

namespace fs = std::filesystem;

// Far above the two lines and the seal of a journal.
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

// The file number of a plain file at path, never through a link: a link, a folder or nothing there is none.
std::optional<ino_t> PlainFileAt(const std::string& path)
{
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) return std::nullopt;
    return found.st_ino;
}

// Where the file that a journal names for a place is now: in its place, still beside it as its copy, or neither
// (the journal does not describe the folder).
enum class Placed {
    In,
    Out,
    Nowhere
};

Placed WhereIs(const PassOnFile& file)
{
    const bool in = PlainFileAt(file.target) == file.copied;
    const bool out = PlainFileAt(file.copy) == file.copied;
    if (in == out) return Placed::Nowhere;
    return in ? Placed::In : Placed::Out;
}

// Whether entry is a temporary file beside name with that ending (platform/temporary_name.h).
bool IsTemporaryOf(std::string_view entry, std::string_view name, std::string_view ending)
{
    return platform::FileOfTemporary(entry, ending) == name;
}

std::string NameIn(const std::string& path) { return fs::path(path).filename().string(); }

// The folder as ReplaceFileInside takes it, without the "/" that ends it.
std::string FolderRoot(const std::string& folder)
{
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// "<copy's name> <its file's number>", a line for each place, sealed. Written without following a link in its
// place, so that nothing but the journal is ever written.
bool WriteJournal(const std::string& folder, const PassOnFile (&files)[2], FileStepFailure* failure)
{
    std::string lines;
    for (const PassOnFile& file : files) lines += NameIn(file.copy) + " " + std::to_string(file.copied) + "\n";
    return platform::ReplaceFileInside(FolderRoot(folder), kPassOnJournal, platform::SealText(lines)) ||
           NoteFailedStep(failure, "write", folder + kPassOnJournal);
}

// The journal's places, each copy a temporary copy beside its place in this folder; false for lines this library
// does not write (what they would name is unknown).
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
    return lines.peek() == std::char_traits<char>::eof();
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

// The old file under the copy's name goes back in the target's place; where the names cannot be exchanged again,
// it is renamed over the new one.
bool PutBack(const std::string& copy, const std::string& target, FileStepFailure* failure)
{
    if (platform::ExchangeFiles(copy, target) || std::rename(copy.c_str(), target.c_str()) == 0) return true;
    return NoteFailedStep(failure, "put back", target);
}

// Undoes this game's own SwapIntoPlace: the old file goes back, or the new one goes where there was none (no file
// has the copy's name).
bool SwapBack(const std::string& copy, const std::string& target, FileStepFailure* failure)
{
    if (!FileAt(copy)) return DeleteLibraryFile(target) || NoteFailedStep(failure, "delete", target);
    return PutBack(copy, target, failure);
}

void TellDone(const std::string& what)
{
    CString line;
    line.Format("TollarineArcade: %s.\n", what.c_str());
    platform::OutputNotice(line.GetText());
}

// The pair whole again after a pass-on cut off between its two places: the file still beside its place goes in,
// or, where it cannot, the one in place goes back, by its copy's name alone. Where that old file is not there the
// pass-on stays unfinished (its journal with it): the journal's word never deletes a file.
bool MakePairWhole(const std::string& folder, const PassOnFile& in, const PassOnFile& out, FileStepFailure* failure)
{
    if (SwapIntoPlace(out.copy, out.target, failure)) {
        TellDone("a pass-on to the shared folder " + folder +
                 " that was cut off between its two files is finished: the folder holds the new pair");
        return true;
    }
    const FileStepFailure notFinished = *failure;
    if (!PlainFileAt(in.copy)) return false;
    if (!PutBack(in.copy, in.target, failure)) return false;
    TellFailedStep("a pass-on to the shared folder " + folder +
                       " that was cut off between its two files could not be finished, and is undone",
                   notFinished, "the folder holds its old pair again");
    return true;
}

// A copy already in place, or gone, is no failure: only one that stays is said.
void DeleteCopy(const std::string& copy)
{
    if (!FileAt(copy) || DeleteLibraryFile(copy)) return;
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

// Copies both sources beside their places, noting each copy's file.
bool CopyPairBeside(PassOnFile (&files)[2], const std::string& firstSource, const std::string& secondSource,
                    FileStepFailure* failure)
{
    const bool copied = CopyBesideTarget(firstSource, files[0].target, &files[0].copy, failure) &&
                        CopyBesideTarget(secondSource, files[1].target, &files[1].copy, failure);
    for (PassOnFile& file : files) file.copied = FileAt(file.copy).value_or(0);
    return copied;
}

// Both copies into their places, the second last; where the second cannot go in, the first goes back. False when
// the pair was not replaced; notPutBack is set when not even the first went back (the pair is mixed).
bool PutPairInPlace(const PassOnFile (&files)[2], FileStepFailure* failure, bool* notPutBack)
{
    if (!SwapIntoPlace(files[0].copy, files[0].target, failure)) return false;
    if (SwapIntoPlace(files[1].copy, files[1].target, failure)) return true;
    FileStepFailure putBack;
    if (SwapBack(files[0].copy, files[0].target, &putBack)) return false;
    *notPutBack = true;
    TellFailedStep("the shared folder's first file could not be put back", putBack,
                   "the next start makes the pair whole");
    return false;
}

// Removes what stood at the journal's place: a file or a link as itself, an empty folder.
bool RemoveJournalPlace(const std::string& journal)
{
    struct stat found {};
    if (::lstat(journal.c_str(), &found) != 0) return errno == ENOENT;
    return S_ISDIR(found.st_mode) ? ::rmdir(journal.c_str()) == 0 : DeleteLibraryFile(journal);
}

// Replaces the pair names by the files at sources. With noteJournal, a journal names the copies before the first goes
// in, and goes once the pair is in or back; without, what stands at the journal's place (which tells every start
// that the pair there is not known whole) goes only once the pair is in.
bool ReplacePair(const std::string& folder, const char* const (&names)[2], const std::string (&sources)[2],
                 bool noteJournal, FileStepFailure* failure)
{
    const std::string journal = folder + kPassOnJournal;
    PassOnFile files[2] = {{folder + names[0], {}, 0}, {folder + names[1], {}, 0}};
    const bool noted = CopyPairBeside(files, sources[0], sources[1], failure) &&
                       (!noteJournal || WriteJournal(folder, files, failure));
    bool notPutBack = false;
    const bool replaced = noted && PutPairInPlace(files, failure, &notPutBack);
    if (notPutBack) return false;
    // The journal stays until the disk holds the pair as it is now: a start that finds it finishes the pass-on.
    const bool forget = noteJournal ? noted : replaced;
    if (forget && !SyncFolderOfFile(journal, failure)) return false;
    if (forget && !RemoveJournalPlace(journal)) {
        FileStepFailure notForgotten;
        NoteFailedStep(&notForgotten, "delete", journal);
        TellFailedStep("the shared folder's pass-on journal could not be deleted", notForgotten,
                       noteJournal ? "the next start deletes it" : "the next start puts the library's pair in again");
    }
    // Under the copies' names now: the old pair once it is replaced, else the new files that did not go in.
    for (const PassOnFile& file : files)
        if (!file.copy.empty()) DeleteCopy(file.copy);
    return replaced;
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

CutOffPassOn FinishCutOffPassOn(const std::string& folder, const char* first, const char* second,
                                FileStepFailure* failure, std::string* why)
{
    const std::string journal = folder + kPassOnJournal;
    const platform::SealedFile found = platform::ReadSealedFile(journal, kLongestJournal);
    if (found.state == platform::SealedFileState::Missing) return CutOffPassOn::None;
    if (found.state == platform::SealedFileState::Unproven) {
        *why = found.why;
        return CutOffPassOn::Unknown;
    }
    PassOnFile files[2];
    if (!ParseJournal(found.lines, folder, {first, second}, files)) {
        *why = "it names no copies of this library's pair";
        return CutOffPassOn::Unknown;
    }
    const Placed placed[2] = {WhereIs(files[0]), WhereIs(files[1])};
    for (int i = 0; i < 2; ++i) {
        if (placed[i] != Placed::Nowhere) continue;
        *why = "the new file it names for " + NameIn(files[i].target) + " is neither in its place nor its copy";
        return CutOffPassOn::Unknown;
    }
    if (placed[0] != placed[1]) {
        const int in = placed[0] == Placed::In ? 0 : 1;
        if (!MakePairWhole(folder, files[in], files[1 - in], failure)) return CutOffPassOn::Unfinished;
    }
    if (!SyncFolderOfFile(journal, failure)) return CutOffPassOn::Unfinished;
    if (!DeleteLibraryFile(journal)) {
        NoteFailedStep(failure, "delete", journal);
        return CutOffPassOn::Unfinished;
    }
    return CutOffPassOn::Mended;
}

bool ReplaceSharedPair(const std::string& folder, const char* first, const std::string& firstSource, const char* second,
                       const std::string& secondSource, FileStepFailure* failure)
{
    return ReplacePair(folder, {first, second}, {firstSource, secondSource}, true, failure);
}

bool ReplaceUnknownPair(const std::string& folder, const char* first, const std::string& firstSource,
                        const char* second, const std::string& secondSource, FileStepFailure* failure)
{
    return ReplacePair(folder, {first, second}, {firstSource, secondSource}, false, failure);
}

void TidySharedFolder(const std::string& folder, const char* name, const char* second,
                      bool (*mendPair)(const std::string& folder))
{
    std::error_code missing;
    if (!fs::is_directory(folder, missing)) return;
    const SharedFolderLock lock(folder, false);
    if (lock.Busy()) return;
    if (!lock.Held()) {
        TellFailedStep("the shared folder could not be tidied", lock.Failure(), kTriedAgain);
        return;
    }
    if (mendPair && !mendPair(folder)) return;
    DeleteLeftCopies(folder, name, second);
}
