// Applying an update of the menu library's own files: the staged files replace the installed ones, and the backup
// the library made before its download goes back in place when that fails.
//
// Before the first file moves, both editions (the staged one and the backed-up one) are written down in a sealed
// record (GP_MenuLibraryEditions.h), and then a journal notes the swap's way: "moving in", later "restoring". Each file
// is renamed into place, which replaces it at once with a new file (a loaded library keeps its old one), so no file is
// ever seen half written. A start that finds a swap open follows one judgement (GP_MenuLibraryJudgement.h): by the
// record when it proves itself, else by the files alone. An edition whole in place stays; otherwise the start
// finishes the move or puts the backup back, whichever way is open (the journal's first), and when neither is it
// loads no library, says why, keeps every file, and the next start tries again. The staging folder goes only once
// the folder holds one whole edition, and the record only after the journal, once the library the swap leaves has
// loaded. A record without a journal describes a swap that is over, and goes unread.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GP_Log.h"
#include "GP_MenuLibrary.h"
#include "GP_MenuLibraryEditions.h"
#include "GP_MenuLibraryJudgement.h"
#include "platform/files.h"
#include "platform/folder_tree.h"
#include "platform/replace_file.h"
#include "platform/sealed_text.h"
#include "platform/win32_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSwapJournal = "Update.swap";
constexpr std::size_t kLongestStage = 16;
// The suffixes of the update's temporary files: the whole-file writers' (the journal's and the record's, as
// "Update.swap.tmp.<process>.<count>"), the restore's copies and the backup's copies.
constexpr const char* kWriterSuffix = ".tmp";
constexpr const char* kRestoreSuffix = ".restoring";
constexpr const char* kBackupCopySuffix = ".new";

constexpr const char* kNotPutBackText =
    "The TollarineArcade folder's backup could not be put back whole after a failed update (the session log says "
    "which file and why); the game tries again at its next start.";
constexpr const char* kNotMovedInText =
    "The TollarineArcade folder's update could not be moved in whole to finish its swap, and no way back was open "
    "(the session log says which file and why); no library is loaded, and the game tries again at its next start.";
constexpr const char* kNeitherWayText =
    "The TollarineArcade folder's update could not be moved in whole to finish its swap, nor its backup put back "
    "whole (the session log says which file and why); no library is loaded, and the game tries again at its next "
    "start.";
constexpr const char* kNotKeptText =
    "The TollarineArcade folder holds one edition of its unfinished update whole, but the folder could not be synced "
    "to keep it (the session log says why); no library is loaded, every file is kept, and the game tries again at its "
    "next start.";
constexpr const char* kNeitherWholeText =
    "The TollarineArcade folder holds neither edition of its unfinished update whole, and neither the update nor the "
    "backup can be proven whole to put in place (the session log says why); no library is loaded, every file is "
    "kept, and the game tries again at its next start.";

enum class Swap {
    Moved,     // the new edition is in place
    NotMoved,  // the old edition is in place: nothing moved, or the backup went back
    Broken,    // neither: the record and the journal stay for the next start
};

std::string InLibraryFolder(const std::string& name) { return TA_State.libraryFolder + name; }
std::string StagingFolder() { return InLibraryFolder("Update/"); }
std::string BackupFolder() { return InLibraryFolder("Backup/"); }
std::string JournalPath() { return InLibraryFolder(kSwapJournal); }
std::string RecordPath() { return InLibraryFolder(TA_EditionsRecordName); }

std::string Reason() { return std::strerror(errno); }

// The step of the swap being taken, which every line of a failed file call names: set for as long as one is.
const char* stepTaken = nullptr;

class TakingStep {
public:
    explicit TakingStep(const char* step) : outer_(stepTaken) { stepTaken = step; }
    ~TakingStep() { stepTaken = outer_; }
    TakingStep(const TakingStep&) = delete;
    TakingStep& operator=(const TakingStep&) = delete;

private:
    const char* outer_;
};

// "The arcade's swap, <step taken>: " before the call that failed in it.
std::string InStep()
{
    return stepTaken ? std::string("The arcade's swap, ") + stepTaken + ": " : std::string("The arcade's update: ");
}

// Says which call of putting a file in place failed in the step taken, and why (errno).
void ReportFailedStep(const char* call, const std::string& path)
{
    GP_LogNotice(InStep() + "its file " + path + " could not be put in place (" + call + ": " + Reason() + ").");
}

void ReportFailedSync(const std::string& folder)
{
    GP_LogNotice(InStep() + "the folder " + folder + " could not be synced (sync: " + Reason() + ").");
}

void ReportFailedRead(const std::string& path)
{
    GP_LogNotice(InStep() + "its files in " + path + " could not be read (read: " + Reason() + ").");
}

void ReportFailedDelete(const std::string& path)
{
    GP_LogNotice(InStep() + "its file " + path + " could not be deleted (delete: " + Reason() + ").");
}

void NoteUpdateFailed()
{
    TA_State.skipUpdateCheck = true;
    TA_State.lastUpdateFailed = true;
}

// Written whole under a temporary name, synced and renamed, so that the journal is there with its stage or not at
// all, even after the machine stopped.
bool WriteJournal(const char* stage)
{
    if (platform::ReplaceFileWhole(JournalPath(), stage)) return true;
    GP_LogNotice(InStep() + "its journal " + JournalPath() + " could not note \"" + stage + "\" (write: " + Reason() +
                 ").");
    return false;
}

struct Journal {
    bool open = false;  // something stands at the journal's place: a swap was begun and not forgotten
    std::string stage;  // what it notes, when it is a stage this writes
};

Journal ReadJournal()
{
    Journal journal;
    std::error_code failed;
    journal.open = fs::exists(fs::symlink_status(JournalPath(), failed));
    if (!journal.open) return journal;
    std::string stage;
    const bool read = platform::ReadWholeFile(JournalPath(), kLongestStage, &stage) == platform::WholeFile::Read;
    if (read && (stage == TA_SwapMovingIn || stage == TA_SwapRestoring)) {
        journal.stage = stage;
    } else {
        GP_LogNotice("The arcade's swap journal " + JournalPath() +
                     " notes no way it knows; where the swap must be finished, its backup goes back first.");
    }
    return journal;
}

// Sealed, and written as the journal is, so that a record cut or changed on the disk never passes for this one. The
// note of the files the update adds goes into "Backup/" first, so that a start whose record cannot be believed still
// tells them from the old edition's.
bool WriteEditions(const TA_Editions& editions)
{
    const std::string note = BackupFolder() + TA_AddedNoteName;
    if (!platform::ReplaceFileWhole(note, platform::SealText(TA_AddedText(editions)))) {
        GP_LogNotice(InStep() + "its note of the files the update adds " + note +
                     " could not be written (write: " + Reason() + ").");
        return false;
    }
    if (platform::ReplaceFileWhole(RecordPath(), platform::SealText(TA_EditionsText(editions)))) return true;
    GP_LogNotice(InStep() + "its record of the editions " + RecordPath() + " could not be written (write: " + Reason() +
                 ").");
    return false;
}

// True when no file is left at the path: deleted now, or not there (a folder of that name is none of the files).
bool Gone(const std::string& path)
{
    if (TA_DeleteFile(path)) return true;
    const int reason = errno;
    std::error_code failed;
    const fs::file_status left = fs::symlink_status(path, failed);
    if (!fs::exists(left) || fs::is_directory(left)) return true;
    errno = reason;
    ReportFailedDelete(path);
    return false;
}

// Deletes the folder with everything in it; true when nothing of it is left. What stayed is said.
bool RemoveTree(const std::string& folder)
{
    std::error_code failed;
    if (!fs::exists(fs::symlink_status(folder, failed))) return true;
    std::string stayed;
    if (platform::RemoveFolderTree(platform::ResolvePath(folder), &stayed)) return true;
    ReportFailedDelete(stayed);
    return false;
}

// The journal's or the record's place emptied, whatever stands there: a folder in it would keep every later swap
// from writing it.
bool RemoveSwapFile(const std::string& path)
{
    std::error_code failed;
    return fs::is_directory(fs::symlink_status(path, failed)) ? RemoveTree(path) : Gone(path);
}

// The staged files and the library's cache, once the folder holds one whole edition.
void DropStagedAndCache()
{
    const TakingStep step("deleting the staged files and the cache once one edition is whole");
    RemoveTree(StagingFolder());
    RemoveTree(InLibraryFolder("Arcade"));
}

// The swap is over: the journal goes, then the record, so that no start ever finds the journal without it.
void ForgetSwap()
{
    const TakingStep step("forgetting the swap once its library has started");
    if (RemoveSwapFile(JournalPath())) RemoveSwapFile(RecordPath());
}

// A record without a journal is left by a swap that is over (the journal goes first), or by one that never began:
// it describes nothing the start has to finish, and an edition put in the folder since is none of its.
void ForgetRecordOfASwapThatIsOver()
{
    std::error_code failed;
    if (!fs::exists(fs::symlink_status(RecordPath(), failed))) return;
    GP_LogNotice("The arcade's record of its editions " + RecordPath() +
                 " is left from a swap that is over (it has no journal); it is removed unread.");
    RemoveSwapFile(RecordPath());
}

// What a game ended in the middle of an update leaves behind: the temporary files of the journal, the record, the
// restore and the backup, the downloads (the library's web transfers write below its "Arcade/" folder) and, unless a
// swap is open, the staging folder.
void RemoveLeftovers(bool swapOpen)
{
    const TakingStep step("clearing an earlier update's leftovers");
    const std::string journalTemporary = std::string(kSwapJournal) + kWriterSuffix;
    const std::string recordTemporary = std::string(TA_EditionsRecordName) + kWriterSuffix;
    const std::string noteTemporary = std::string(TA_AddedNoteName) + kWriterSuffix;
    TA_DeleteFilesWhere(TA_State.libraryFolder, [&](const std::string& name) {
        return name.starts_with(journalTemporary) || name.starts_with(recordTemporary) ||
               name.ends_with(kRestoreSuffix);
    });
    TA_DeleteFilesWhere(BackupFolder(), [&](const std::string& name) {
        return name.ends_with(kBackupCopySuffix) || name.starts_with(noteTemporary);
    });
    RemoveTree(InLibraryFolder("Arcade/Update"));
    if (!swapOpen) RemoveTree(StagingFolder());
}

// A backup the library can start from: its library file and "Arcade.dat".
bool HasBackupEdition()
{
    std::error_code failed;
    return fs::is_regular_file(BackupFolder() + TA_LibraryFileName, failed) &&
           fs::is_regular_file(BackupFolder() + TA_ArcadeArchiveName, failed);
}

// Copies the file over the one at destination through a temporary name beside it (suffix): copied whole, synced,
// renamed. False when any step fails, with the step in failedStep and its reason in errno; the destination is then
// as it was.
bool CopyWholeOver(const std::string& source, const std::string& destination, const char* suffix,
                   const char** failedStep)
{
    const std::string temporary = destination + suffix;
    TA_DeleteFile(temporary);
    *failedStep = TA_CopyWholeFile(source, temporary);
    if (!*failedStep && std::rename(temporary.c_str(), destination.c_str()) != 0) *failedStep = "rename";
    if (!*failedStep) return true;
    const int reason = errno;
    TA_DeleteFile(temporary);
    errno = reason;
    return false;
}

bool CopyFileIntoPlace(const std::string& source, const std::string& destination)
{
    const char* failedStep = nullptr;
    if (CopyWholeOver(source, destination, kRestoreSuffix, &failedStep)) return true;
    ReportFailedStep(failedStep, destination);
    return false;
}

// Renames the file into place once the disk holds it whole: the rename replaces the file there at once, where
// deleting it first would leave a moment without it. False, with the failed step said, when it did not go in.
bool MoveFileIntoPlace(const std::string& from, const std::string& to)
{
    const char* failedStep = nullptr;
    if (!platform::SyncToDisk(from))
        failedStep = "sync";
    else if (std::rename(from.c_str(), to.c_str()) != 0)
        failedStep = "rename";
    if (!failedStep) return true;
    ReportFailedStep(failedStep, to);
    return false;
}

bool SyncLibraryFolder()
{
    if (platform::SyncToDisk(TA_State.libraryFolder)) return true;
    ReportFailedSync(TA_State.libraryFolder);
    return false;
}

// Moves the new edition in, the way the judgement gives it; once it is whole, the staged files left and the cache go.
bool MoveIn(const TA_Editions& editions)
{
    const TakingStep step("moving its update in");
    const std::optional<TA_Way> forward = TA_JudgeFolder(TA_State.libraryFolder, editions, TA_SwapMovingIn).forward;
    if (!forward) {
        GP_LogNotice("The arcade's update cannot be moved in: a file of it is neither in place nor staged whole.");
        return false;
    }
    if (!TA_MoveFolderFiles(TA_State.libraryFolder, StagingFolder(), forward->put)) return false;
    DropStagedAndCache();
    return true;
}

// The way back to the old edition (TA_WayBack), with the backup taken as it is said. Nothing, with why said, when
// no way is open.
std::optional<TA_Way> WayBack(TA_Editions* editions)
{
    bool byItself = false;
    std::string whyNot;
    const std::optional<TA_Way> back = TA_WayBack(TA_State.libraryFolder, editions, &byItself, &whyNot);
    if (back && byItself) {
        GP_LogNotice("The arcade's record of its editions does not describe the backup in " + BackupFolder() +
                     "; the backup, whole by itself, is put back as it is.");
    } else if (!back) {
        GP_LogNotice("The arcade's backup cannot be put back: " +
                     (whyNot.empty() ? "a file of it is neither in place nor kept whole" : whyNot) + ".");
    }
    return back;
}

// The old edition put back: the files the update added go, and each backup file not in place already is copied
// there. Once the folder holds the old edition whole, the staged files and the cache go. False when it does not: the
// record and the journal stay, so that the next start puts the backup back before it loads the library. A journal
// that cannot note the restore still says "moving in"; the record tells the next start all the same.
bool RestoreBackup(TA_Editions editions)
{
    const TakingStep step("putting its backup back");
    WriteJournal(TA_SwapRestoring);
    NoteUpdateFailed();
    const std::optional<TA_Way> back = WayBack(&editions);
    bool restored = back.has_value();
    for (const std::string& name : back ? back->remove : std::vector<std::string>{})
        restored = Gone(InLibraryFolder(name)) && restored;
    for (const std::string& name : back ? back->put : std::vector<std::string>{})
        restored = CopyFileIntoPlace(BackupFolder() + name, InLibraryFolder(name)) && restored;
    restored = restored && SyncLibraryFolder() &&
               TA_JudgeFolder(TA_State.libraryFolder, editions, TA_SwapRestoring).held == TA_Held::Old;
    if (!restored) {
        GP_LogNotice("The arcade's backup was not put back whole; no library is loaded until a start puts it back.");
        return false;
    }
    DropStagedAndCache();
    return true;
}

// The start's answer when the files in place are not one whole edition: the library stays unloaded, and the text
// says why (the game writes it to the session log).
int NotLoaded(const char* why)
{
    TA_State.entered = true;
    TA_State.ownErrorText = why;
    return TA_ErrLibraryNotLoaded;
}

// What the start's finishing of a swap took and came to: the edition the folder then holds, and the text of the start
// that loads nothing, naming the step that failed.
struct Finished {
    TA_Held held = TA_Held::Neither;
    const char* notLoaded = kNeitherWholeText;
};

void SayUnjudged(const TA_SwapJudgement& judged)
{
    for (const std::string& line : judged.unjudged) GP_LogNotice(line);
}

// Says the edition the folder holds, and keeps it once the folder is synced, so that what a start loads is what a
// later start finds.
Finished KeepInPlace(const TA_SwapJudgement& judged)
{
    const TakingStep step("keeping the edition in place");
    const TA_Held held = judged.judgement.held;
    switch (held) {
    case TA_Held::New: GP_LogNotice("The arcade's update is in place whole; it stays."); break;
    case TA_Held::Old:
        SayUnjudged(judged);
        GP_LogNotice(judged.unjudged.empty()
                         ? "The arcade's files from before its update are in place whole; they stay, and the update "
                           "is dropped."
                         : "The arcade's files from before its update are in place, beside the files it cannot "
                           "judge; they stay, and the update is dropped.");
        break;
    case TA_Held::Another:
        GP_LogNotice(
            "The arcade's folder holds an edition that its unfinished swap does not describe; it stays, and "
            "the swap is forgotten.");
        break;
    case TA_Held::Neither: return {};
    }
    if (SyncLibraryFolder()) return {held, nullptr};
    return {TA_Held::Neither, kNotKeptText};
}

// The edition the folder holds once the start has followed the judgement: a folder that holds an edition whole stays
// as it is; otherwise the ways open are taken, the journal's first, and the other once the first fails. Neither, with
// the text naming what failed, when a step failed (said in the log) or no way was open.
Finished FinishSwap(const TA_SwapJudgement& judged)
{
    if (judged.judgement.held != TA_Held::Neither) return KeepInPlace(judged);
    const bool forwardFirst = judged.judgement.forwardFirst;
    bool movedInFailed = false, putBackFailed = false;
    for (const bool forward : {forwardFirst, !forwardFirst}) {
        if (forward && judged.judgement.forward) {
            GP_LogNotice("The arcade's swap is finished: its update is moved in.");
            if (MoveIn(judged.editions)) return {TA_Held::New, nullptr};
            movedInFailed = true;
        }
        if (!forward && judged.judgement.back) {
            SayUnjudged(judged);
            GP_LogNotice(judged.unjudged.empty()
                             ? "The arcade's swap is undone: its backup is put back."
                             : "The arcade's swap is undone as far as its files prove: the backup's files go in "
                               "place, and the files it cannot judge are kept.");
            if (RestoreBackup(judged.editions)) return {TA_Held::Old, nullptr};
            putBackFailed = true;
        }
    }
    if (movedInFailed) return {TA_Held::Neither, putBackFailed ? kNeitherWayText : kNotMovedInText};
    return {TA_Held::Neither, putBackFailed ? kNotPutBackText : kNeitherWholeText};
}

// The files of the library folder that the update replaces and the backup has not (an archive staged beside the
// library's own), copied into "Backup/" first, so that a restore leaves the folder as it was.
bool BackUpWhatTheUpdateReplaces(const std::vector<std::string>& staged)
{
    bool copied = false;
    for (const std::string& name : staged) {
        std::error_code failed;
        if (fs::exists(fs::symlink_status(BackupFolder() + name, failed))) continue;
        if (!fs::is_regular_file(InLibraryFolder(name), failed)) continue;
        const char* failedStep = nullptr;
        if (!CopyWholeOver(InLibraryFolder(name), BackupFolder() + name, kBackupCopySuffix, &failedStep)) {
            GP_LogNotice(InStep() + "its file " + InLibraryFolder(name) + " could not be backed up (" + failedStep +
                         ": " + Reason() + ").");
            return false;
        }
        copied = true;
    }
    if (!copied || platform::SyncToDisk(BackupFolder())) return true;
    ReportFailedSync(BackupFolder());
    return false;
}

// Both editions of the swap about to begin, written down: the staged files and the backup. False, with the reason
// said, when there is nothing to move in, either edition would not be whole, a file cannot be read or the record
// cannot be written.
bool NoteEditions(TA_Editions* editions)
{
    const TakingStep step("noting its editions before anything moves");
    const std::vector<std::string> staged = TA_EditionFileNames(StagingFolder());
    if (staged.empty()) {
        GP_LogNotice("The arcade's update has no file to move in (" + StagingFolder() + ").");
        return false;
    }
    if (!BackUpWhatTheUpdateReplaces(staged)) return false;
    if (!TA_DescribeSwap(TA_State.libraryFolder, editions)) {
        ReportFailedRead(TA_State.libraryFolder);
        return false;
    }
    if (!TA_IsWholeEdition(editions->newFiles)) {
        GP_LogNotice("The arcade's update would leave " + TA_State.libraryFolder + " without its " +
                     TA_LibraryFileName + " or its " + TA_ArcadeArchiveName + ".");
        return false;
    }
    if (!TA_IsWholeEdition(editions->oldFiles)) {
        GP_LogNotice("The arcade's backup " + BackupFolder() + " holds no " + TA_LibraryFileName + " and " +
                     TA_ArcadeArchiveName + " to go back to.");
        return false;
    }
    return WriteEditions(*editions);
}

// The backup alone written down as the edition to go back to, for a start whose library file does not load.
bool NoteBackupAlone(TA_Editions* editions)
{
    const TakingStep step("noting its backup before it is put back");
    editions->newFiles.clear();
    if (!TA_DescribeFiles(BackupFolder(), TA_EditionFileNames(BackupFolder()), &editions->oldFiles)) {
        ReportFailedRead(BackupFolder());
        return false;
    }
    return WriteEditions(*editions);
}

// Loads the library with the identity of the start; the swap is forgotten once it has loaded and answered.
int LoadAndForgetSwap()
{
    const TA_Identity& id = TA_State.identity;
    const int code =
        TA_LoadLibrary(id.applicationID, id.applicationName.c_str(), id.applicationNumber, id.value, id.debugBuild);
    if (code == TA_Ok) ForgetSwap();
    return code;
}

void ReportNotStarted(const char* what)
{
    GP_LogNotice(std::string(what) + " did not start (" + TA_GetLastErrorText() + "); the library is put back from " +
                 BackupFolder() + ".");
}

bool NoteMovingIn()
{
    const TakingStep step("noting its way before anything moves");
    return WriteJournal(TA_SwapMovingIn);
}

// Moves the staged files into place, once both editions are written down and the journal notes the move; on a
// failed move the backup goes back. Without the record or the journal nothing moves: the update counts as failed.
Swap MoveUpdateIntoPlace(TA_Editions* editions)
{
    if (!NoteEditions(editions) || !NoteMovingIn()) {
        const TakingStep step("dropping the update that is not applied");
        GP_LogNotice("The arcade's update is not applied; the arcade goes on with the files it had.");
        NoteUpdateFailed();
        RemoveTree(StagingFolder());
        return Swap::NotMoved;
    }
    if (MoveIn(*editions)) return Swap::Moved;
    GP_LogNotice("A file of the arcade's update could not be moved into place; its backup is put back.");
    return RestoreBackup(*editions) ? Swap::NotMoved : Swap::Broken;
}

}  // namespace

bool TA_DeleteFile(const std::string& path)
{
    // A link goes as a link: the read-only attribute it shows is its target's, which is not the library's to change.
    std::error_code failed;
    if (!std::filesystem::is_symlink(platform::ResolvePath(path), failed))
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path.c_str()) != FALSE;
}

void TA_DeleteFilesWhere(const std::string& folder, const std::function<bool(const std::string& name)>& test,
                         const char* step)
{
    const TakingStep taking(step ? step : stepTaken);
    std::error_code failed;
    // Another folder's files, not the library's. (A name ending in "/" would be read through the link.)
    std::filesystem::path named(folder);
    if (!named.has_filename()) named = named.parent_path();
    if (std::filesystem::is_symlink(named, failed)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (test(entry.path().filename().string()) && !TA_DeleteFile(entry.path().string()))
            ReportFailedDelete(entry.path().string());
}

bool TA_DeleteLibraryFile(const char* name) { return TA_DeleteFile(TA_State.libraryFolder + name); }

bool TA_MoveFolderFiles(const std::string& destination, const std::string& source,
                        const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (!MoveFileIntoPlace(source + name, destination + name)) return false;
    if (platform::SyncToDisk(destination)) return true;
    ReportFailedSync(destination);
    return false;
}

bool TA_DeleteFolderTree(const std::string& path) { return platform::RemoveFolderTree(platform::ResolvePath(path)); }

bool TA_ApplySystemUpdate()
{
    TA_Editions editions;
    const Swap swap = MoveUpdateIntoPlace(&editions);
    if (swap == Swap::Broken) return false;
    if (LoadAndForgetSwap() == TA_Ok) return true;
    if (swap == Swap::NotMoved) {
        GP_LogNotice(std::string("The arcade's library did not start again (") + TA_GetLastErrorText() + ").");
        return false;
    }
    ReportNotStarted("The arcade's updated library");
    if (!RestoreBackup(editions)) return false;
    if (LoadAndForgetSwap() == TA_Ok) return true;
    GP_LogNotice(std::string("The arcade's backup did not start either (") + TA_GetLastErrorText() + ").");
    return false;
}

int TA_LoadAtStartup()
{
    const Journal journal = ReadJournal();
    if (!journal.open) ForgetRecordOfASwapThatIsOver();
    RemoveLeftovers(journal.open);
    TA_Editions editions;
    // What the library folder holds: without a swap, whatever it holds, as if another edition.
    TA_Held held = TA_Held::Another;
    if (journal.open) {
        const TA_SwapJudgement judged = TA_JudgeSwap(TA_State.libraryFolder, journal.stage);
        for (const std::string& line : judged.found) GP_LogNotice(line);
        editions = judged.editions;
        const Finished finished = FinishSwap(judged);
        held = finished.held;
        if (held == TA_Held::Neither) return NotLoaded(finished.notLoaded);
        if (held == TA_Held::Old) NoteUpdateFailed();
        DropStagedAndCache();
    }
    const int code = LoadAndForgetSwap();
    // A new edition that does not start goes back to the backup; any other library only when its file does not load
    // (the backup would not mend a library that refuses its start). The old edition is the backup already.
    const bool worthRestoring = held == TA_Held::New || (held == TA_Held::Another && TA_State.fileNotLoadable);
    if (code == TA_Ok || !worthRestoring || !HasBackupEdition()) return code;
    ReportNotStarted("The arcade's library");
    if (held != TA_Held::New && !NoteBackupAlone(&editions)) return NotLoaded(kNotPutBackText);
    if (!RestoreBackup(editions)) return NotLoaded(kNotPutBackText);
    return LoadAndForgetSwap();
}
