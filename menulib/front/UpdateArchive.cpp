// The rebuilt archive of one part of the library: its current archive with the downloaded members over it.
#include <cerrno>
#include <string>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/FileFlags.h"
#include "foundation/FileFunctions.h"
#include "foundation/FileSearch.h"
#include "foundation/PathHelpers.h"
#include "foundation/VirtualFileTree.h"
#include "front/LibraryUpdate.h"
#include "front/LibraryUpdateFiles.h"
#include "front/StoredZipWriter.h"
#include "front/UpdateArchiveCheck.h"
#include "platform/replace_file.h"

namespace {

// The whole member of the mounted archives into data.
bool ReadMember(const char* path, std::vector<std::uint8_t>* data)
{
    CFile member;
    if (!member.Attach(VirtualFileTree::Instance().Open(path, kFileRead), kFileRead)) return false;
    const int size = member.GetSize();
    if (size < 0) return false;
    data->resize(static_cast<std::size_t>(size));
    return member.Read(data->data(), size) == size;
}

// The library file of the merged tree as "Update/" + its name.
bool StageLibraryFile(const char* mountedPath, FileStepFailure* failure)
{
    CFile member;
    if (!member.Attach(VirtualFileTree::Instance().Open(mountedPath, kFileRead), kFileRead))
        return NoteFailedStep(failure, "read", mountedPath);
    return CopyLibraryFile(member, LibraryFolderPath(std::string("Update/") + kLibraryFileName), failure);
}

bool IsLibraryFile(const std::string& name) { return CString(name.c_str()).CompareNoCase(kLibraryFileName) == 0; }

// Every listed file of the merged tree under the prefix, but the library file, into "Update/" + part + ".dat".
// A merged archive that reads back damaged is named by its check, not as a failed step.
bool WriteMergedArchive(const char* part, const std::string& prefix, FileStepFailure* failure)
{
    FileEnumerator files;
    VirtualFileTree::Instance().Enumerate(files, FileSearchSpec(prefix.c_str(), "", FileSearchSpec::kEverySubFolder));
    if (files.Count() == 0) {
        errno = ENOENT;
        return NoteFailedStep(failure, "find a member of", prefix);
    }

    const std::string target = LibraryFolderPath("Update/" + std::string(part) + ".dat");
    StoredZipWriter writer;
    bool written = writer.Create(target.c_str());
    std::vector<std::uint8_t> data;
    for (int i = 0; written && i < files.Count(); ++i) {
        const char* mounted = files.GetNameText(i);
        const std::string name = std::string(mounted).substr(prefix.size());
        if (IsLibraryFile(name)) continue;
        std::uint16_t date = 0, time = 0;
        FileTimeToDos(files.GetFileTime(i), &date, &time);
        written = ReadMember(mounted, &data)
                      ? writer.AddMember(name, data.data(), static_cast<std::uint32_t>(data.size()), time, date)
                      : NoteFailedStep(failure, "read", mounted);
    }
    written = written && writer.Finish();
    if (!written && failure && !failure->step) *failure = writer.Failure();
    if (written && IsWholeUpdateFile(target, false) && SyncFolderOfFile(target, failure)) return true;
    DeleteLibraryFile(target);
    return false;
}

// The current archive of the part with the downloaded one mounted over it at the part's prefix, staged.
bool MergeLayers(const char* part, const std::string& current, const std::string& downloaded, bool includeLibraryFile,
                 FileStepFailure* failure)
{
    const std::string prefix = std::string(part) + "UniquePrefix123/";
    VirtualFileTree& tree = VirtualFileTree::Instance();
    tree.Add(current.c_str(), true, false, prefix.c_str(), false, kFileAbsolute);
    if (!tree.Add(downloaded.c_str(), true, false, prefix.c_str(), false, kFileAbsolute))
        return NoteFailedStep(failure, "open", LibraryFolderPath(downloaded));

    const std::string mountedLibrary = prefix + kLibraryFileName;
    if (includeLibraryFile && tree.HoldsMember(mountedLibrary.c_str()) &&
        !StageLibraryFile(mountedLibrary.c_str(), failure))
        return false;
    return WriteMergedArchive(part, prefix, failure);
}

}  // namespace

// Both layers are checked whole before either is mounted, and the result after it is written: the merge never
// carries a damaged member of either into the staged archive. Its two mounts are dropped when it ends, so that a
// later merge of the same session sees only its own two layers. A failed step is said once; an archive refused by
// its check is named by the check.
bool BuildUpdateArchive(const char* part, bool includeLibraryFile)
{
    const std::string current = std::string(part) + ".dat", downloaded = "Update/" + std::string(part) + ".qxd";
    if (!FileExists(downloaded.c_str(), kFileAbsolute)) return true;  // the update does not touch this part
    const bool hasCurrent = FileExists(current.c_str(), kFileAbsolute);
    if (!IsWholeUpdateFile(downloaded, false) || (hasCurrent && !IsWholeUpdateFile(current, false))) return false;

    VirtualFileTree& tree = VirtualFileTree::Instance();
    const int layersBefore = tree.GetLayerCount();
    FileStepFailure failure;
    const bool built = MergeLayers(part, current, downloaded, includeLibraryFile, &failure);
    tree.RemoveLayersAbove(layersBefore);
    if (!built && failure.step)
        TellFailedStep("the update's " + std::string(part) + " archive could not be built", failure,
                       "the update is not installed");
    return built;
}
