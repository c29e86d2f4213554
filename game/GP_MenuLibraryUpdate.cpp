// Applying an update of the menu library's own files: the staged files replace the installed ones, and the backup
// the library made before its download goes back in place when that fails.
//
// Before the first file moves, both editions (the staged one and the backed-up one) are written down in a record
// (GP_MenuLibraryEditions.h), and then a journal notes the swap's way: "moving in", later "restoring". Each file is
// renamed into place, which replaces it at once with a new file (a loaded library keeps its old one), so no file is
// ever seen half written. A start that finds a swap open judges the folder by the record, never by the journal's word
// alone: the new edition whole, or the old one whole, is done; otherwise the start finishes the move or puts the
// backup back, whichever the staged or backed-up files still reach (the journal's way first), and when neither can
// be reached it loads no library, says so, and the next start tries again. The staging folder goes only once the
// folder holds one whole edition, and the record only after the journal, once the library the swap leaves has loaded.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GP_Log.h"
#include "GP_MenuLibrary.h"
#include "GP_MenuLibraryEditions.h"
#include "platform/files.h"
#include "platform/folder_tree.h"
#include "platform/replace_file.h"
#include "platform/win32_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSwapJournal = "Update.swap";
constexpr const char* kMovingIn = "moving in";
constexpr const char* kRestoring = "restoring";
constexpr std::size_t kLongestStage = 16;
constexpr std::size_t kLongestRecord = 64 * 1024;
// The suffixes of the update's temporary files: the whole-file writers' (the journal's and the record's, as
// "Update.swap.tmp.<process>.<count>"), the restore's copies and the backup's copies.
constexpr const char* kWriterSuffix = ".tmp";
constexpr const char* kRestoreSuffix = ".restoring";
constexpr const char* kBackupCopySuffix = ".new";

constexpr const char* kNotPutBackText =
    "The TollarineArcade folder's backup could not be put back whole after a failed update (the session log says "
    "which file and why); the game tries again at its next start.";

// What the library folder holds, judged by the record of the swap's editions.
enum class Edition {
    New,
    Old,
    Neither,  // neither edition whole, and neither could be put in place
};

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

// Says which step of putting a file in place failed, and why (errno).
void ReportFailedStep(const char* step, const std::string& path)
{
    GP_LogNotice("The arcade's file " + path + " could not be put in place (" + step + ": " + Reason() + ").");
}

void ReportFailedRead(const std::string& path)
{
    GP_LogNotice("The arcade's files in " + path + " could not be read (read: " + Reason() + ").");
}

void ReportFailedDelete(const std::string& path)
{
    GP_LogNotice("The arcade's file " + path + " could not be deleted (delete: " + Reason() + ").");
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
    GP_LogNotice("The arcade's swap journal " + JournalPath() + " could not note \"" + stage +
                 "\" (write: " + Reason() + ").");
    return false;
}

// The stage the journal notes; empty when there is none, or what is there is no stage this writes.
std::string ReadJournal()
{
    std::string stage;
    const platform::WholeFile read = platform::ReadWholeFile(JournalPath(), kLongestStage, &stage);
    return read == platform::WholeFile::Read ? stage : std::string();
}

bool WriteEditions(const TA_Editions& editions)
{
    if (platform::ReplaceFileWhole(RecordPath(), TA_EditionsText(editions))) return true;
    GP_LogNotice("The arcade's record of its editions " + RecordPath() + " could not be written (write: " + Reason() +
                 ").");
    return false;
}

enum class Record {
    None,
    Read,
    Unreadable,  // there, but it cannot be read now
};

Record ReadEditions(TA_Editions* editions)
{
    std::string text;
    switch (platform::ReadWholeFile(RecordPath(), kLongestRecord, &text)) {
    case platform::WholeFile::Missing: return Record::None;
    case platform::WholeFile::Read:
        if (TA_ParseEditions(text, editions)) return Record::Read;
        GP_LogNotice("The arcade's record of its editions " + RecordPath() +
                     " is not one the game writes; the swap is judged by its journal.");
        return Record::None;
    default:
        GP_LogNotice("The arcade's record of its editions " + RecordPath() + " could not be read (read: " + Reason() +
                     ").");
        return Record::Unreadable;
    }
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

// The staged files and the library's cache, once the folder holds one whole edition.
void DropStagedAndCache()
{
    RemoveTree(StagingFolder());
    RemoveTree(InLibraryFolder("Arcade"));
}

// The swap is over: the journal goes, then the record, so that no start ever finds the journal without it.
void ForgetSwap()
{
    if (Gone(JournalPath())) Gone(RecordPath());
}

// What a game ended in the middle of an update leaves behind: the temporary files of the journal, the record, the
// restore and the backup, the downloads (the library's web transfers write below its "Arcade/" folder) and, unless a
// swap is open, the staging folder.
void RemoveLeftovers(bool swapOpen)
{
    const std::string journalTemporary = std::string(kSwapJournal) + kWriterSuffix;
    const std::string recordTemporary = std::string(TA_EditionsRecordName) + kWriterSuffix;
    TA_DeleteFilesWhere(TA_State.libraryFolder, [&](const std::string& name) {
        return name.starts_with(journalTemporary) || name.starts_with(recordTemporary) ||
               name.ends_with(kRestoreSuffix);
    });
    TA_DeleteFilesWhere(BackupFolder(), [](const std::string& name) { return name.ends_with(kBackupCopySuffix); });
    RemoveTree(InLibraryFolder("Arcade/Update"));
    if (!swapOpen) RemoveTree(StagingFolder());
}

bool HasBackupLibrary()
{
    std::error_code failed;
    return fs::is_regular_file(BackupFolder() + TA_LibraryFileName, failed);
}

// Copies the file over the one at destination through a temporary name beside it: copied whole, synced, renamed.
// False, with the failed step said, when any step fails; the destination is then as it was.
bool CopyFileIntoPlace(const std::string& source, const std::string& destination)
{
    const std::string temporary = destination + kRestoreSuffix;
    TA_DeleteFile(temporary);
    const char* failedStep = TA_CopyWholeFile(source, temporary);
    if (!failedStep && std::rename(temporary.c_str(), destination.c_str()) != 0) failedStep = "rename";
    if (!failedStep) return true;
    ReportFailedStep(failedStep, destination);
    TA_DeleteFile(temporary);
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
    ReportFailedStep("sync", TA_State.libraryFolder);
    return false;
}

// Moves the new edition in; once it is whole, the staged files left and the cache go.
bool MoveIn(const TA_Editions& editions)
{
    if (!TA_MoveFolderFiles(TA_State.libraryFolder, StagingFolder(), editions.newFiles)) return false;
    DropStagedAndCache();
    return true;
}

// The old edition as the record has it: the files the update added go, and each backup file not in place already is
// copied there. Once the folder holds the old edition whole, the staged files and the cache go. False when it does
// not: the record and the journal stay, so that the next start puts the backup back before it loads the library.
// A journal that cannot note the restore still says "moving in"; the record tells the next start all the same.
bool RestoreBackup(const TA_Editions& editions)
{
    WriteJournal(kRestoring);
    NoteUpdateFailed();
    bool restored = !editions.oldFiles.empty();
    for (const TA_EditionFile& file : editions.oldFiles) {
        if (TA_FileHolds(TA_State.libraryFolder, file)) continue;
        const std::string place = InLibraryFolder(file.name);
        restored = (file.present ? CopyFileIntoPlace(BackupFolder() + file.name, place) : Gone(place)) && restored;
    }
    restored = restored && SyncLibraryFolder() && TA_FolderHolds(TA_State.libraryFolder, editions.oldFiles);
    if (!restored) {
        GP_LogNotice("The arcade's backup was not put back whole; no library is loaded until a start puts it back.");
        return false;
    }
    DropStagedAndCache();
    return true;
}

// True when every file of the new edition is in place already or staged whole.
bool CanMoveIn(const TA_Editions& editions)
{
    if (editions.newFiles.empty()) return false;
    for (const TA_EditionFile& file : editions.newFiles)
        if (!TA_FileHolds(TA_State.libraryFolder, file) && !TA_FileHolds(StagingFolder(), file)) return false;
    return true;
}

// True when every file of the old edition is kept whole in the backup.
bool CanRestore(const TA_Editions& editions)
{
    if (editions.oldFiles.empty()) return false;
    for (const TA_EditionFile& file : editions.oldFiles)
        if (file.present && !TA_FileHolds(BackupFolder(), file)) return false;
    return true;
}

// The edition the folder holds once the start has finished the swap or put the backup back. A folder that holds an
// edition whole stays as it is, except that a restore the journal notes is carried out (the new edition did not
// start); otherwise the way the journal notes is tried first, then the other. The folder is synced before its
// edition counts, so that what a start loads is what a later start finds.
Edition FinishSwap(const TA_Editions& editions, const std::string& stage)
{
    if (editions.newFiles.empty() && editions.oldFiles.empty()) {
        GP_LogNotice(
            "The arcade's update cannot be finished and there is no backup, so the files in place stay as "
            "they are.");
        return Edition::Old;
    }
    const bool restoring = stage == kRestoring;
    Edition inPlace = Edition::Neither;
    if (!restoring && TA_FolderHolds(TA_State.libraryFolder, editions.newFiles))
        inPlace = Edition::New;
    else if (TA_FolderHolds(TA_State.libraryFolder, editions.oldFiles))
        inPlace = Edition::Old;
    if (inPlace != Edition::Neither) return SyncLibraryFolder() ? inPlace : Edition::Neither;
    const bool forwardFirst = stage == kMovingIn;
    for (const bool forward : {forwardFirst, !forwardFirst}) {
        if (forward && CanMoveIn(editions)) {
            GP_LogNotice("The arcade's swap is finished: its update is moved in.");
            if (MoveIn(editions)) return Edition::New;
        }
        if (!forward && CanRestore(editions)) {
            GP_LogNotice("The arcade's swap is undone: its backup is put back.");
            if (RestoreBackup(editions)) return Edition::Old;
        }
    }
    GP_LogNotice(
        "The arcade's files are neither its new edition nor its old one, and neither can be put in place; "
        "no library is loaded until a start can.");
    return Edition::Neither;
}

// The old edition as the backup holds it now; false, with the reason said, when it cannot be read.
bool DescribeBackup(TA_Editions* editions)
{
    if (TA_DescribeBackup(TA_State.libraryFolder, &editions->oldFiles)) return true;
    ReportFailedRead(BackupFolder());
    return false;
}

// Both editions of the swap about to begin, written down: the staged files and the backup. False, with the reason
// said, when there is nothing to move in or a file cannot be read or the record cannot be written.
bool NoteEditions(TA_Editions* editions)
{
    const std::vector<std::string> staged = TA_StagedFileNames(TA_State.libraryFolder);
    if (staged.empty()) {
        GP_LogNotice("The arcade's update has no file to move in (" + StagingFolder() + ").");
        return false;
    }
    if (!TA_DescribeFiles(StagingFolder(), staged, &editions->newFiles)) {
        ReportFailedRead(StagingFolder());
        return false;
    }
    return DescribeBackup(editions) && WriteEditions(*editions);
}

// The editions of a swap that a game without the record left (its journal alone): the staged files that are left,
// when every one of them is whole, and the backup. Written down before anything moves.
bool NoteJournalsEditions(const std::string& stage, TA_Editions* editions)
{
    if (stage == kMovingIn) {
        const std::string why = TA_WhyStagedFilesAreNotWhole();
        if (!why.empty()) {
            GP_LogNotice("The arcade's update cannot be finished: " + why + ".");
        } else if (!TA_DescribeFiles(StagingFolder(), TA_StagedFileNames(TA_State.libraryFolder),
                                     &editions->newFiles)) {
            ReportFailedRead(StagingFolder());
            return false;
        }
    }
    return DescribeBackup(editions) && WriteEditions(*editions);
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

// The start's answer when the files in place are not one whole edition: the library stays unloaded.
int NotPutBack()
{
    TA_State.entered = true;
    TA_State.ownErrorText = kNotPutBackText;
    return TA_ErrLibraryNotLoaded;
}

void ReportNotStarted(const char* what)
{
    GP_LogNotice(std::string(what) + " did not start (" + TA_GetLastErrorText() + "); the library is put back from " +
                 BackupFolder() + ".");
}

// Moves the staged files into place, once both editions are written down and the journal notes the move; on a
// failed move the backup goes back. Without the record or the journal nothing moves: the update counts as failed.
Swap MoveUpdateIntoPlace(TA_Editions* editions)
{
    if (!NoteEditions(editions) || !WriteJournal(kMovingIn)) {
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

void TA_DeleteFilesWhere(const std::string& folder, const std::function<bool(const std::string& name)>& test)
{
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
                        const std::vector<TA_EditionFile>& files)
{
    for (const TA_EditionFile& file : files) {
        if (TA_FileHolds(destination, file)) continue;
        if (!MoveFileIntoPlace(source + file.name, destination + file.name)) return false;
    }
    if (platform::SyncToDisk(destination)) return true;
    ReportFailedStep("sync", destination);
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
    const std::string stage = ReadJournal();
    TA_Editions editions;
    const Record record = ReadEditions(&editions);
    const bool swapOpen = !stage.empty() || record != Record::None;
    RemoveLeftovers(swapOpen);
    Edition inPlace = Edition::Old;
    if (swapOpen) {
        if (record == Record::Unreadable) return NotPutBack();
        if (record == Record::None && !NoteJournalsEditions(stage, &editions)) return NotPutBack();
        inPlace = FinishSwap(editions, stage);
        if (inPlace == Edition::Neither) return NotPutBack();
        if (inPlace == Edition::Old) NoteUpdateFailed();
        DropStagedAndCache();
    }
    const int code = LoadAndForgetSwap();
    // Without a swap, only a library file that does not load is a reason to go back to the backup; after one, a
    // new edition that does not start.
    const bool worthRestoring = swapOpen ? inPlace == Edition::New : TA_State.fileNotLoadable;
    if (code == TA_Ok || !worthRestoring || !HasBackupLibrary()) return code;
    ReportNotStarted("The arcade's library");
    if (!swapOpen && !(DescribeBackup(&editions) && WriteEditions(editions))) return NotPutBack();
    if (!RestoreBackup(editions)) return NotPutBack();
    return LoadAndForgetSwap();
}
