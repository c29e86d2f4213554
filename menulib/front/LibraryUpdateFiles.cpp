#include "front/LibraryUpdateFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "foundation/ModulePath.h"
#include "foundation/PathHelpers.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/temporary_name.h"

namespace {

constexpr int kCopyNameTries = 8;

// A new file opened for writing, its missing folders made; with exclusive only when no file of that name is there.
std::FILE* MakeFile(const std::string& path, bool exclusive)
{
    const char* mode = exclusive ? "wbx" : "wb";
    if (std::FILE* file = platform::OpenFile(path, mode)) return file;
    CreateFolderPath(std::filesystem::path(path).parent_path().c_str());
    return platform::OpenFile(path, mode);
}

// The bytes of an open destination written, on the disk and closed: the step that failed, or none.
const char* WriteWhole(CFile& from, CFile& to)
{
    const char* failedStep = !from.CopyContents(to, nullptr) ? "copy into" : !to.SyncToDisk() ? "sync" : nullptr;
    const int error = errno;
    if (!to.Close() && !failedStep) return "close";
    errno = error;
    return failedStep;
}

// The whole of an open file into a file made at destination, its bytes on the disk when this answers true (its
// name is once the folder is synced); a destination written in part is deleted again, one that could not be made is
// left alone.
bool WriteInto(CFile& from, const std::string& destination, bool exclusive, FileStepFailure* failure)
{
    CFile to;
    std::FILE* made = MakeFile(destination, exclusive);
    if (!made || !to.Attach(new CFileBuf(made, true), kFileWrite))
        return NoteFailedStep(failure, "create", destination);
    const char* failedStep = WriteWhole(from, to);
    if (!failedStep) return true;
    NoteFailedStep(failure, failedStep, destination);
    DeleteLibraryFile(destination);
    return false;
}

bool CopyInto(const std::string& source, const std::string& destination, bool exclusive, FileStepFailure* failure)
{
    CFile from;
    if (!from.Open(source.c_str(), kFileAbsolute | kFileRead)) return NoteFailedStep(failure, "open", source);
    return WriteInto(from, destination, exclusive, failure);
}

}  // namespace

std::string FileStepFailure::Describe() const
{
    return std::string(step ? step : "a step") + " " + path + ": " + std::strerror(error);
}

bool NoteFailedStep(FileStepFailure* failure, const char* step, const std::string& path)
{
    if (failure) *failure = FileStepFailure{step, path, errno};
    return false;
}

void TellFailedStep(const std::string& what, const FileStepFailure& failure, const char* then)
{
    CString line;
    line.Format("TollarineArcade: %s (%s); %s.\n", what.c_str(), failure.Describe().c_str(), then);
    platform::OutputNotice(line.GetText());
}

std::string LibraryFolderPath(const std::string& name)
{
    char folder[kModulePathRoom] = {};
    if (!GetModuleFolder(folder, sizeof folder)) return name;
    return folder + name;
}

bool CopyLibraryFile(const std::string& source, const std::string& destination, FileStepFailure* failure)
{
    return CopyInto(source, destination, false, failure) && SyncFolderOfFile(destination, failure);
}

bool CopyLibraryFile(CFile& from, const std::string& destination, FileStepFailure* failure)
{
    return WriteInto(from, destination, false, failure) && SyncFolderOfFile(destination, failure);
}

bool CopyBesideTarget(const std::string& source, const std::string& target, std::string* copy, FileStepFailure* failure)
{
    // A copy an ended game of the same process number left may have the name: the next name is tried then.
    for (int attempt = 0; attempt < kCopyNameTries; ++attempt) {
        *copy = platform::TemporaryNameBeside(target, kWholeCopySuffix);
        if (CopyInto(source, *copy, true, failure)) return true;
        if (errno != EEXIST) break;
    }
    copy->clear();
    return false;
}

bool CopyLibraryFileWhole(const std::string& source, const std::string& destination, FileStepFailure* failure)
{
    std::string copy;
    if (!CopyBesideTarget(source, destination, &copy, failure)) return false;
    if (std::rename(copy.c_str(), destination.c_str()) != 0) {
        NoteFailedStep(failure, "rename", destination);
        DeleteLibraryFile(copy);
        return false;
    }
    return SyncFolderOfFile(destination, failure);
}

bool SyncFolderOfFile(const std::string& path, FileStepFailure* failure)
{
    return platform::SyncFolderOf(path) || NoteFailedStep(failure, "sync the folder of", path);
}

bool DeleteLibraryFile(const std::string& path) { return DeleteDiskFile(path.c_str(), kFileAbsolute); }
