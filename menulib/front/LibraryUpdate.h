// The update of the library's own files: newer copies are staged in "Update/" and the current ones copied into
// "Backup/"; the host then unloads the library and moves the staged files into place. Names are of the library's
// folder, the folder of its own file.
#pragma once
#include "forms/FormAction.h"

// The library file as the host loads it, staged and backed up under the same name.
constexpr const char* kLibraryFileName = "TollarineArcade.so";

// Compares the library's versions with the shared install folders' copies: true when newer copies were staged
// and the current files backed up. Newer local copies are passed on to the shared folders. Run once a frame; a check
// that found nothing to do looks at no file again until one of those it reads has changed. Once a copy has failed
// it is told on the debugger output and the check rests until the library's next start.
bool CheckLibraryFileUpdate();
// The start's tidy of the shared folders of the library's Arcade pair and of its channel: a pass-on of the pair that
// an ended game cut off is finished (or undone), and the temporary copies ended games left there are deleted.
void TidySharedFolders();
// Copies the library file and the archives into "Backup/", each whole under its name or not at all; on any failure
// "Backup/" is emptied again.
bool BackupLibraryFiles();
// Deletes every disk file in the library's folder of that name (not its sub-folders); a symbolic link goes as a
// link, also one in the folder's own place, and what it points at stays as it was.
void EmptyFolder(const char* folder);
// Writes "Update/" + part + ".dat": the current archive of the part with the members of "Update/" + part +
// ".qxd" over it. With includeLibraryFile a library file among them is staged as "Update/" + the library file's
// name instead. True when there was nothing to build.
bool BuildUpdateArchive(const char* part, bool includeLibraryFile);

// Unpacks the downloaded "Update/Update.qxd" into staged archives and backs the current files up.
class CFormActionProcessUpdateFile : public CFormAction {
    DECLARE_PERSISTENT_CLASS(CFormActionProcessUpdateFile)
public:
    CFormActionProcessUpdateFile();
    ~CFormActionProcessUpdateFile() override;

    // True when an update was staged, or when the archive holds none (after the "No Update Required Action").
    bool Execute() override;

private:
    friend void DeclareFormActionProcessUpdateFile(ClassInfo* record);

    CFormAction* m_noUpdateRequiredAction = nullptr;
};
