// Applying an update of the menu library's own files: the downloaded files replace the installed ones, and the
// backup the library made before its download goes back in place when that fails.
//
// Each file is renamed into place, which replaces it at once with a new file (a loaded library keeps its old one),
// so no file is ever seen half written. A swap is noted in a journal beside the files before the first one moves,
// and forgotten only once the library that the swap leaves has loaded and answered: a game ended at any step finishes
// the swap at its next start, or puts the backup back when the result does not load, before it goes on. Every step
// of putting the backup back is checked and a failed one said: a restore that did not finish keeps its journal, and no
// library is loaded beside files of another edition until a start has finished it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "GP_Log.h"
#include "GP_MenuLibrary.h"
#include "platform/files.h"
#include "platform/folder_tree.h"
#include "platform/replace_file.h"
#include "platform/win32_files.h"

namespace {

bool IsFolder(const WIN32_FIND_DATAA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

constexpr const char* kSwapJournal = "Update.swap";
constexpr const char* kMovingIn = "moving in";
constexpr const char* kRestoring = "restoring";
constexpr std::size_t kLongestStage = 16;
// The suffixes of the update's temporary files: the journal's (the start of its writers' temporaries' names, as
// "Update.swap.tmp.<process>.<count>"), the restore's copies and the backup's copies.
constexpr const char* kJournalSuffix = ".tmp";
constexpr const char* kRestoreSuffix = ".restoring";
constexpr const char* kBackupCopySuffix = ".new";

constexpr const char* kNotPutBackText =
    "The TollarineArcade folder's backup could not be put back whole after a failed update (the session log says "
    "which file and why); the game tries again at its next start.";

std::string JournalPath() { return TA_State.libraryFolder + kSwapJournal; }

// Written whole under a temporary name, synced and renamed, so that the journal is there with its stage or not at
// all, even after the machine stopped.
bool WriteJournal(const char* stage) { return platform::ReplaceFileWhole(JournalPath(), stage); }

// The stage the journal notes; empty when there is none, or what is there is no stage this writes.
std::string ReadJournal()
{
    std::string stage;
    const platform::WholeFile read = platform::ReadWholeFile(JournalPath(), kLongestStage, &stage);
    return read == platform::WholeFile::Read ? stage : std::string();
}

void ForgetJournal() { TA_DeleteFile(JournalPath()); }

// What a game ended in the middle of an update leaves behind: the temporary files of the journal, the restore and
// the backup, the downloads (the library's web transfers write below its "Arcade/" folder) and, unless a swap is to
// be finished from it, the staging folder.
void RemoveLeftovers(bool keepStaged)
{
    const std::string& folder = TA_State.libraryFolder;
    const std::string journalTemporary = std::string(kSwapJournal) + kJournalSuffix;
    TA_DeleteFilesWhere(folder, [&](const std::string& name) { return name.starts_with(journalTemporary); });
    TA_DeleteFilesWhere(folder, [](const std::string& name) { return name.ends_with(kRestoreSuffix); });
    TA_DeleteFilesWhere(folder + "Backup", [](const std::string& name) { return name.ends_with(kBackupCopySuffix); });
    TA_DeleteFolderTree(folder + "Arcade/Update");
    if (!keepStaged) TA_DeleteFolderTree(folder + "Update");
}

bool HasBackupLibrary()
{
    std::error_code failed;
    return std::filesystem::is_regular_file(TA_State.libraryFolder + "Backup/" + TA_LibraryFileName, failed);
}

void NoteUpdateFailed()
{
    TA_State.skipUpdateCheck = true;
    TA_State.lastUpdateFailed = true;
}

// Says which step of putting a file in place failed, and why (errno).
void ReportFailedStep(const char* step, const std::string& path)
{
    GP_LogNotice(std::string("The arcade's file ") + path + " could not be put in place (" + step + ": " +
                 std::strerror(errno) + ").");
}

// True when no file is left at the path: deleted now, or not there (a folder of that name is no archive).
bool Gone(const std::string& path)
{
    if (TA_DeleteFile(path)) return true;
    std::error_code failed;
    const std::filesystem::file_status left = std::filesystem::symlink_status(path, failed);
    if (!std::filesystem::exists(left) || std::filesystem::is_directory(left)) return true;
    ReportFailedStep("delete", path);
    return false;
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

// Copies every file of the source folder over the destination's; the source keeps its files, so that a restore
// broken off can run again. False when a file was not put in place, or the folder could not be listed or synced.
bool CopyFolderFilesIntoPlace(const std::string& destination, const std::string& source)
{
    bool allCopied = true;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(source, failed)) {
        std::error_code unreadableType;  // an entry of no readable type is skipped; the listing goes on
        if (!entry.is_regular_file(unreadableType)) continue;
        const std::string name = entry.path().filename().string();
        if (name.ends_with(kBackupCopySuffix)) continue;
        allCopied = CopyFileIntoPlace(entry.path().string(), destination + name) && allCopied;
    }
    if (failed) {
        errno = failed.value();
        ReportFailedStep("list", source);
        return false;
    }
    if (platform::SyncToDisk(destination)) return allCopied;
    ReportFailedStep("sync", destination);
    return false;
}

// The library's files as the backup has them: the staged files go, and the archives that the update may have
// added with them, and the cache of the files that did not last. False when a file was not put back: the journal
// then stays, so that the next start puts the backup back before it loads the library.
bool RestoreBackup()
{
    if (!WriteJournal(kRestoring))
        GP_LogNotice("The arcade's swap journal " + JournalPath() + " could not note the restore (" +
                     std::strerror(errno) + "); its backup is put back all the same.");
    NoteUpdateFailed();
    TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
    bool restored = Gone(TA_State.libraryFolder + "Application.dat");
    restored = Gone(TA_State.libraryFolder + "Channel.dat") && restored;
    restored = CopyFolderFilesIntoPlace(TA_State.libraryFolder, TA_State.libraryFolder + "Backup/") && restored;
    TA_DeleteFolderTree(TA_State.libraryFolder + "Arcade");
    if (!restored)
        GP_LogNotice("The arcade's backup was not put back whole; no library is loaded until a start puts it back.");
    return restored;
}

// Moves the staged files into place; on failure the backup goes back. Without a journal nothing moves: the
// installed files stay as they are and the update counts as failed. False when the files in place are not one
// whole edition: a restore that did not finish.
bool MoveUpdateIntoPlace()
{
    if (!WriteJournal(kMovingIn)) {
        NoteUpdateFailed();
        TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
        return true;
    }
    if (!TA_MoveFolderFiles(TA_State.libraryFolder, TA_State.libraryFolder + "Update/")) {
        GP_LogNotice("A file of the arcade's update could not be moved into place; its backup is put back.");
        return RestoreBackup();
    }
    TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
    TA_DeleteFolderTree(TA_State.libraryFolder + "Arcade");
    return true;
}

// A swap that a game was ended in the middle of: the files still staged go in, unless one of them is not whole (the
// game was ended before the disk held it), when the backup goes back instead, or, without a backup, the files in
// place stay. False when the files in place are not one whole edition.
bool FinishMovingIn()
{
    const std::string why = TA_WhyStagedFilesAreNotWhole();
    if (why.empty()) return MoveUpdateIntoPlace();
    if (HasBackupLibrary()) {
        GP_LogNotice("The arcade's update cannot be finished: " + why + "; its backup is put back.");
        return RestoreBackup();
    }
    GP_LogNotice("The arcade's update cannot be finished: " + why +
                 "; there is no backup, so the files in place stay as they are.");
    NoteUpdateFailed();
    TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
    return true;
}

// Loads the library with the identity of the start; the journal goes once it has loaded and answered.
int LoadAndForgetJournal()
{
    const TA_Identity& id = TA_State.identity;
    const int code =
        TA_LoadLibrary(id.applicationID, id.applicationName.c_str(), id.applicationNumber, id.value, id.debugBuild);
    if (code == TA_Ok) ForgetJournal();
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
                 TA_State.libraryFolder + "Backup/.");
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
        if (test(entry.path().filename().string())) TA_DeleteFile(entry.path().string());
}

bool TA_DeleteLibraryFile(const char* name) { return TA_DeleteFile(TA_State.libraryFolder + name); }

bool TA_MoveFolderFiles(const std::string& destination, const std::string& source)
{
    WIN32_FIND_DATAA entry{};
    platform::SearchHandle search = platform::StartSearch((source + "*.*").c_str(), &entry);
    if (!search) return true;
    bool allMoved = true;
    do {
        if (IsFolder(entry)) continue;
        if (!MoveFileIntoPlace(source + entry.cFileName, destination + entry.cFileName)) allMoved = false;
    } while (FindNextFileA(search.get(), &entry));
    if (platform::SyncToDisk(destination)) return allMoved;
    ReportFailedStep("sync", destination);
    return false;
}

bool TA_DeleteFolderTree(const std::string& path) { return platform::RemoveFolderTree(platform::ResolvePath(path)); }

bool TA_ApplySystemUpdate()
{
    if (!MoveUpdateIntoPlace()) return false;
    if (LoadAndForgetJournal() == TA_Ok) return true;
    ReportNotStarted("The arcade's updated library");
    if (!RestoreBackup()) return false;
    if (LoadAndForgetJournal() == TA_Ok) return true;
    GP_LogNotice(std::string("The arcade's backup did not start either (") + TA_GetLastErrorText() + ").");
    return false;
}

int TA_LoadAtStartup()
{
    const std::string stage = ReadJournal();
    RemoveLeftovers(stage == kMovingIn);
    const bool whole = stage == kMovingIn ? FinishMovingIn() : stage == kRestoring ? RestoreBackup() : true;
    if (!whole) return NotPutBack();
    const int code = LoadAndForgetJournal();
    // Without a swap to finish, only a library file that does not load is a reason to go back to the backup.
    const bool swapUnfinished = stage == kMovingIn || stage == kRestoring;
    if (code == TA_Ok || (!swapUnfinished && !TA_State.fileNotLoadable) || !HasBackupLibrary()) return code;
    ReportNotStarted("The arcade's library");
    if (!RestoreBackup()) return NotPutBack();
    return LoadAndForgetJournal();
}
