// The form action that unpacks a downloaded update archive into the staged archives of the library's parts.
#include <cerrno>
#include <string>

#include "forms/DownloadOrigins.h"
#include "foundation/CFile.h"
#include "foundation/ZipArchive.h"
#include "front/ArcadeState.h"
#include "front/LibraryUpdate.h"
#include "front/LibraryUpdateFiles.h"
#include "front/LibraryUpdateSource.h"
#include "front/UpdateArchiveCheck.h"

namespace {

constexpr const char* kDownloadedArchive = "Update/Update.qxd";
constexpr int kFewestMembersOfAnUpdate = 2;

// Where the web download control writes the archive: its relative destination lies below the library's base
// folder, as every relative path of the library does. Named whole, as every file of the update is in the log.
std::string DownloadedArchivePath() { return AbsoluteDiskPath(kDownloadedArchive); }

// Whether the downloaded archive came, after every redirect, from where code may come from; the address is told
// when it did not (an archive that no download of this run brought has none).
bool CameFromTrustedAddress()
{
    CString source;
    if (TakeDownloadOrigin(kDownloadedArchive, &source) && IsTrustedUpdateAddress(source.GetText())) return true;
    TellRefusedUpdateSource(source.GetText());
    return false;
}

// Copies the member, when the archive holds it, to "Update/" + part + ".qxd". Counts a copy made; false, with the
// step that failed, on a present member that could not be copied.
bool CopyOutPart(ZipArchive& archive, const char* part, int* copied, FileStepFailure* failure)
{
    const std::string member = std::string(part) + ".upd";
    if (!archive.HasMember(member.c_str())) return true;
    CFile from;
    if (!from.Attach(archive.OpenMember(member.c_str(), 0), kFileRead))
        return NoteFailedStep(failure, "read", DownloadedArchivePath() + ";" + member);
    if (!CopyLibraryFile(from, LibraryFolderPath("Update/" + std::string(part) + ".qxd"), failure)) return false;
    ++*copied;
    return true;
}

// The downloaded archive opened and its members counted; one that cannot be is said.
bool OpenDownload(ZipArchive& archive, const std::string& downloaded, int* members)
{
    if (archive.Open(downloaded.c_str(), false, "", false, kFileAbsolute) && archive.GetMemberCount(members))
        return true;
    FileStepFailure failure;
    NoteFailedStep(&failure, "open", downloaded);
    TellFailedStep("the downloaded update could not be unpacked", failure, "the update is not installed");
    return false;
}

// The downloaded archive goes on every path; one that stays is said (the next check empties "Update/"), one already
// gone is no failure.
void DeleteDownload(const std::string& downloaded)
{
    if (DeleteLibraryFile(downloaded) || errno == ENOENT) return;
    FileStepFailure failure;
    NoteFailedStep(&failure, "delete", downloaded);
    TellFailedStep("the downloaded update archive could not be deleted", failure,
                   "it goes when the update folder is next emptied");
}

bool StageDownloadedParts()
{
    return BuildUpdateArchive("Arcade", true) && BuildUpdateArchive("Channel", false) &&
           BuildUpdateArchive("Application", false) && BackupLibraryFiles();
}

}  // namespace

void DeclareFormActionProcessUpdateFile(ClassInfo* record)
{
    using A = CFormActionProcessUpdateFile;
    record->SetDescription("Unpacks a downloaded update of the library's files and stages it for the host.");
    AddActionProperty(record, "No Update Required Action", PointerMember<&A::m_noUpdateRequiredAction>());
}

FORM_CLASS(CFormActionProcessUpdateFile, CFormAction, DeclareFormActionProcessUpdateFile)

CFormActionProcessUpdateFile::CFormActionProcessUpdateFile() { ConstructOwnMembers(); }

CFormActionProcessUpdateFile::~CFormActionProcessUpdateFile() { DestroyOwnMembers(); }

bool CFormActionProcessUpdateFile::Execute()
{
    ArcadeState& state = GetArcadeState();
    state.SystemUpdateRequired = false;
    const std::string downloaded = DownloadedArchivePath();
    ZipArchive archive;
    int members = 0;
    // Its origin first, then checked whole, the parts inside it too, before anything of it is read: a file from
    // the network that is not is a failed update, never a fatal message.
    if (!CameFromTrustedAddress() || !IsWholeUpdateFile(downloaded, true) ||
        !OpenDownload(archive, downloaded, &members)) {
        archive.Close();
        DeleteDownload(downloaded);
        return false;
    }
    if (members < kFewestMembersOfAnUpdate) {
        archive.Close();
        RunFormAction(m_noUpdateRequiredAction);
        DeleteDownload(downloaded);
        return true;
    }
    int copied = 0;
    FileStepFailure failure;
    bool succeeded = true;
    for (const char* part : kUpdateParts)
        if (succeeded) succeeded = CopyOutPart(archive, part, &copied, &failure);
    if (!succeeded)
        TellFailedStep("the downloaded update could not be unpacked", failure, "the update is not installed");
    // Closed on every path: the archive file is deleted next.
    archive.Close();
    DeleteDownload(downloaded);
    if (succeeded && copied > 0 && StageDownloadedParts()) {
        state.SystemUpdateRequired = true;
        return true;
    }
    EmptyFolder("Update");
    return false;
}
