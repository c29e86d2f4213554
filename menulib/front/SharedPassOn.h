// Passing the library's newer files on to the shared install folders, where the other games of this computer take
// them from, so that a shared folder holds whole files of one edition whatever ends a game in the middle: a file is
// copied beside its place and put there at once; the pair of the Arcade folder (the library file and its archive) is
// noted in a journal before its first file goes in, so that a pass-on cut off between its two files is finished, or
// undone, by the next game that finds it. Each shared folder is held by one game at a time (a lock on the folder,
// which the system lets go of when the game ends, however it ends).
#pragma once
#include <string>

#include "front/LibraryUpdateFiles.h"

// The journal of a pass-on of the shared pair, in the shared Arcade folder: written before the first file goes in
// and deleted once both are in place (or both back), it names the two copies and the files they held then.
constexpr const char* kPassOnJournal = "PassOn.swap";

// Holds a shared folder (ending in "/") for this game alone while it lives; another game holding it is no failure
// (Busy), the frame after may find it free.
class SharedFolderLock {
public:
    // makeFolder: a missing folder is made first, for a pass-on's first files.
    SharedFolderLock(const std::string& folder, bool makeFolder);
    ~SharedFolderLock();
    SharedFolderLock(const SharedFolderLock&) = delete;
    SharedFolderLock& operator=(const SharedFolderLock&) = delete;

    bool Held() const { return m_folder >= 0; }
    // Not held because another game holds it.
    bool Busy() const { return m_busy; }
    // Why it is not held, when it is not.
    const FileStepFailure& Failure() const { return m_failure; }

private:
    int m_folder = -1;
    bool m_busy = false;
    FileStepFailure m_failure;
};

// With the folder's lock held: finishes a pass-on of the pair first and second that was cut off (a journal is
// there), or undoes it where its second file cannot go in, and forgets its journal (one that is no journal of this
// library's names nothing to finish, and is forgotten too). False, with the step that failed, when the pair could
// be put neither way, or the journal not forgotten: the journal and its copies stay.
bool FinishCutOffPassOn(const std::string& folder, const char* first, const char* second, FileStepFailure* failure);

// With the folder's lock held: replaces the pair first and second in the shared folder by the files at
// firstSource and secondSource, the second (the archive, whose version the other games read) last. False, with the
// step that failed, when the folder keeps its old pair (or, where not even putting the first back worked, the
// journal that lets the next start do it). A temporary copy that cannot be deleted afterwards is said.
bool ReplaceSharedPair(const std::string& folder, const char* first, const std::string& firstSource, const char* second,
                       const std::string& secondSource, FileStepFailure* failure);

// The start's tidy of a shared folder whose files are name (and second, for a pair): a pass-on cut off there is
// finished or undone, and the temporary copies that ended games left are deleted. What cannot be done is said, and
// tried again at the next start; a folder another game holds is left to it.
void TidySharedFolder(const std::string& folder, const char* name, const char* second = nullptr);

// One line on the debugger output and in the host's session log: "TollarineArcade: <what> (<the failed step>);
// <then>."
void TellFailedStep(const std::string& what, const FileStepFailure& failure, const char* then);
