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
// and deleted once both are in place (or both back), it names the two copies and the files they held then, in a
// sealed text (platform/sealed_text.h) that a file cut or changed by anything but the pass-on never passes for.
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

// What a start or a check found of a pass-on of the pair that an ended game cut off, and what it did.
enum class CutOffPassOn {
    None,        // no journal: the pair is as the last pass-on left it
    Mended,      // a journal that proves itself and describes the folder: the pair is whole again, the journal gone
    Unfinished,  // the journal's pass-on could be neither finished nor undone, or the journal not deleted: it stays
    Unknown,     // something at the journal's place that does not prove itself, or does not describe the folder:
                 // nothing moved by its word, and the pair may be of two editions
};

// With the folder's lock held: finishes a pass-on of the pair first and second that was cut off (a journal is
// there), or undoes it where its second file cannot go in, and forgets its journal. Only a journal whose seal holds
// and whose copies and file numbers are found in the folder as a pass-on leaves them is followed; for Unknown, what
// is wrong goes to why; for Unfinished, the step that failed goes to failure.
CutOffPassOn FinishCutOffPassOn(const std::string& folder, const char* first, const char* second,
                                FileStepFailure* failure, std::string* why);

// With the folder's lock held: replaces the pair first and second in the shared folder by the files at
// firstSource and secondSource, the second (the archive, whose version the other games read) last. False, with the
// step that failed, when the folder keeps its old pair (or, where not even putting the first back worked, the
// journal that lets the next start do it). A temporary copy that cannot be deleted afterwards is said.
bool ReplaceSharedPair(const std::string& folder, const char* first, const std::string& firstSource, const char* second,
                       const std::string& secondSource, FileStepFailure* failure);

// With the folder's lock held, where FinishCutOffPassOn found the pair Unknown: replaces the pair as
// ReplaceSharedPair does, but writes no journal. What stands at the journal's place stays until both files are in,
// so that every start until then knows that the pair is not known whole; it goes then (a link as a link, a folder
// only when empty). False, with the step that failed, when the pair could not be replaced.
bool ReplaceUnknownPair(const std::string& folder, const char* first, const std::string& firstSource,
                        const char* second, const std::string& secondSource, FileStepFailure* failure);

// The start's tidy of a shared folder whose files are name (and second, for a pair): with the folder held,
// mendPair (given for a pair) makes a pass-on cut off there whole, and once it has, the temporary copies that ended
// games left are deleted. What cannot be done is said, and tried again at the next start; a folder another game
// holds is left to it.
void TidySharedFolder(const std::string& folder, const char* name, const char* second = nullptr,
                      bool (*mendPair)(const std::string& folder) = nullptr);
