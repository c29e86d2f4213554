// The file steps of the library's update. Every file is named by its absolute path in the library's folder, so no
// step depends on the working folder of the moment.
#pragma once
#include <string>

class CFile;

// The ending of a copy made beside its target before it is renamed over it: "<target>.tmp.<process>.<count>.new"
// (platform/temporary_name.h), a name of that copy alone, so that two games passing the same file on to a shared
// folder at once never write into one file.
constexpr const char* kWholeCopySuffix = ".new";

// The step of a file operation that failed: what it did, to which file, and the errno it failed with.
struct FileStepFailure {
    const char* step = nullptr;  // "open", "create", "copy into", "sync", "close", "exchange", "delete"...
    std::string path;
    int error = 0;

    // "<step> <path>: <the error's text>", for a line that says why.
    std::string Describe() const;
};

// Notes that the step failed on path with the errno of now, where failure is given; false, for the caller to return.
bool NoteFailedStep(FileStepFailure* failure, const char* step, const std::string& path);

// One line on the debugger output and in the host's session log: "TollarineArcade: <what> (<the failed step>);
// <then>."
void TellFailedStep(const std::string& what, const FileStepFailure& failure, const char* then);

// The absolute path of a file or folder of the library's folder ("Update/Arcade.dat").
std::string LibraryFolderPath(const std::string& name);
// Copies a whole file, making the destination's folders; the copy and its name are on the disk when it returns, and
// a destination written in part is deleted again. The step that failed goes to failure, where it is given.
bool CopyLibraryFile(const std::string& source, const std::string& destination, FileStepFailure* failure = nullptr);
// The same from a file open for reading (a member of an archive), from its start.
bool CopyLibraryFile(CFile& from, const std::string& destination, FileStepFailure* failure = nullptr);
// Copies a whole file into a temporary file beside target that this call alone makes, and names it in copy; on
// failure no copy is left and copy is empty.
bool CopyBesideTarget(const std::string& source, const std::string& target, std::string* copy,
                      FileStepFailure* failure = nullptr);
// Copies a whole file beside the destination and renames it over it, so that the destination is the old file or
// the whole new one, never a part; the copy is deleted on failure.
bool CopyLibraryFileWhole(const std::string& source, const std::string& destination,
                          FileStepFailure* failure = nullptr);
// Waits until the disk holds the names of the file's folder as they are now (a rename into it included).
bool SyncFolderOfFile(const std::string& path, FileStepFailure* failure = nullptr);
bool DeleteLibraryFile(const std::string& path);
