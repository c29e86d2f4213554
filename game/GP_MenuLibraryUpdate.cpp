// Applying an update of the menu library's own files: the downloaded files replace the installed ones, and the
// backup the library made before its download goes back in place when that fails.
//
// Each file is renamed into place, which replaces it at once with a new file (a loaded library keeps its old one),
// so no file is ever seen half written. A swap is noted in a journal beside the files before the first one moves,
// and forgotten only once the library that the swap leaves has loaded and answered: a game ended at any step finishes
// the swap at its next start, or puts the backup back when the result does not load, before it goes on.

#include <cstdio>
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

// Copies every file of the source folder over the destination's, each through a temporary name and a rename; the
// source keeps its files, so that a restore broken off can run again.
void CopyFolderFilesIntoPlace(const std::string& destination, const std::string& source)
{
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(source, failed)) {
        if (!entry.is_regular_file(failed)) continue;
        const std::string name = entry.path().filename().string();
        if (name.ends_with(kBackupCopySuffix)) continue;
        const std::string temporary = destination + name + kRestoreSuffix;
        if (std::filesystem::copy_file(entry.path(), temporary, std::filesystem::copy_options::overwrite_existing,
                                       failed)) {
            platform::SyncToDisk(temporary);
            std::rename(temporary.c_str(), (destination + name).c_str());
        }
        TA_DeleteFile(temporary);
    }
    platform::SyncToDisk(destination);
}

// The library's files as the backup has them: the staged files go, and the archives that the update may have
// added with them, and the cache of the files that did not last.
void RestoreBackup()
{
    WriteJournal(kRestoring);
    TA_State.skipUpdateCheck = true;
    TA_State.lastUpdateFailed = true;
    TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
    TA_DeleteLibraryFile("Application.dat");
    TA_DeleteLibraryFile("Channel.dat");
    CopyFolderFilesIntoPlace(TA_State.libraryFolder, TA_State.libraryFolder + "Backup/");
    TA_DeleteFolderTree(TA_State.libraryFolder + "Arcade");
}

// Moves the staged files into place; on failure the backup goes back. Without a journal nothing moves: the
// installed files stay as they are and the update counts as failed.
void MoveUpdateIntoPlace()
{
    if (!WriteJournal(kMovingIn)) {
        TA_State.skipUpdateCheck = true;
        TA_State.lastUpdateFailed = true;
        TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
        return;
    }
    if (!TA_MoveFolderFiles(TA_State.libraryFolder, TA_State.libraryFolder + "Update/")) {
        GP_LogNotice("A file of the arcade's update could not be moved into place; its backup is put back.");
        RestoreBackup();
        return;
    }
    TA_DeleteFolderTree(TA_State.libraryFolder + "Update");
    TA_DeleteFolderTree(TA_State.libraryFolder + "Arcade");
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

void ReportNotStarted(const char* what)
{
    GP_LogNotice(std::string(what) + " did not start (" + TA_GetLastErrorText() + "); the library is put back from " +
                 TA_State.libraryFolder + "Backup/.");
}

bool HasBackupLibrary()
{
    std::error_code failed;
    return std::filesystem::is_regular_file(TA_State.libraryFolder + "Backup/" + TA_LibraryFileName, failed);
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
    if (std::filesystem::is_symlink(folder, failed)) return;  // another folder's files, not the library's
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
        // The rename replaces the file there at once; deleting it first would leave a moment without it.
        platform::SyncToDisk(source + entry.cFileName);
        if (std::rename((source + entry.cFileName).c_str(), (destination + entry.cFileName).c_str()) != 0)
            allMoved = false;
    } while (FindNextFileA(search.get(), &entry));
    platform::SyncToDisk(destination);
    return allMoved;
}

bool TA_DeleteFolderTree(const std::string& path) { return platform::RemoveFolderTree(platform::ResolvePath(path)); }

bool TA_ApplySystemUpdate()
{
    MoveUpdateIntoPlace();
    if (LoadAndForgetJournal() == TA_Ok) return true;
    ReportNotStarted("The arcade's updated library");
    RestoreBackup();
    if (LoadAndForgetJournal() == TA_Ok) return true;
    GP_LogNotice(std::string("The arcade's backup did not start either (") + TA_GetLastErrorText() + ").");
    return false;
}

int TA_LoadAtStartup()
{
    const std::string stage = ReadJournal();
    RemoveLeftovers(stage == kMovingIn);
    if (stage == kMovingIn)
        MoveUpdateIntoPlace();
    else if (stage == kRestoring)
        RestoreBackup();
    const int code = LoadAndForgetJournal();
    // Without a swap to finish, only a library file that does not load is a reason to go back to the backup.
    const bool swapUnfinished = stage == kMovingIn || stage == kRestoring;
    if (code == TA_Ok || (!swapUnfinished && !TA_State.fileNotLoadable) || !HasBackupLibrary()) return code;
    ReportNotStarted("The arcade's library");
    RestoreBackup();
    return LoadAndForgetJournal();
}
