#include "front/LibraryUpdate.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "front/ArcadeState.h"
#include "front/ArchiveVersion.h"
#include "front/AssetVersions.h"
#include "front/LibraryFolders.h"
#include "front/LibraryUpdateFiles.h"
#include "front/SharedPassOn.h"
#include "front/UpdateArchiveCheck.h"
#include "platform/debug_output.h"
#include "platform/file_watch.h"
#include "platform/folder_tree.h"
#include "platform/replace_file.h"
#include "platform/win32_registry.h"

namespace {

constexpr const char* kArcadeArchive = "Arcade.dat";
constexpr const char* kApplicationArchive = "Application.dat";
constexpr const char* kChannelArchive = "Channel.dat";
constexpr const char* kArcadeVersionMember = "Resources/Arcade.version.txt";
constexpr const char* kChannelVersionMember = "Resources/Channel.version.txt";

// A shared install folder as a disk path.
std::string DiskFolder(const CString& folder)
{
    std::string path = folder.GetText();
    for (char& c : path)
        if (c == '\\') c = '/';
    return path + "/";
}

std::string Local(const char* name) { return LibraryFolderPath(name); }
std::string Staged(const char* name) { return LibraryFolderPath(std::string("Update/") + name); }

// Between checks, the files a check reads are watched (the registry store, where the install folder is named;
// "Update/"; the shared archives): a check that found nothing to do and nothing to wait for is not run again, nor
// any file looked at, until one of them changes or the check would be run with other values.
struct CheckInputs {
    std::string registryFile;
    std::string libraryFolder;
    int channel = 0;
    int arcadeVersion = 0;
    int channelVersion = 0;

    bool operator==(const CheckInputs&) const = default;
};

struct SettledCheck {
    platform::FileWatch files;
    std::optional<CheckInputs> inputs;  // none: the last check has to be run again
};

SettledCheck& Settled()
{
    static SettledCheck settled;
    return settled;
}

// Set in a check that leaves a shared folder another game holds to a later frame.
bool sharedFolderBusy = false;

CheckInputs CurrentInputs()
{
    const AssetVersions& versions = AssetVersions::Instance();
    return {platform::RegistryStoreFile(), Local(""), GetArcadeState().ChannelID, versions.GetArcadeVersion(),
            versions.GetChannelVersion()};
}

std::vector<std::string> WatchedPaths(const CString& installFolder)
{
    return {platform::RegistryStoreFile(), Local("Update/"), DiskFolder(ArcadeFolderIn(installFolder)) + kArcadeArchive,
            DiskFolder(ChannelFolderIn(installFolder, GetArcadeState().ChannelID)) + kChannelArchive};
}

// The check stops for the rest of the library's lifetime, and says so once, on the debugger output and in the
// host's session log, with the step that failed.
void ReportFailedCheck(const std::string& what, const FileStepFailure& failure)
{
    GetArcadeState().UpdateCheckFailed = true;
    TellFailedStep(what, failure, "the library's files are checked again at the next start");
}

// True when the library's own archive is whole, and so may be passed on to a shared folder. One that is not is said
// once and the check rests until the next start: it is never copied, nor checked again, every frame.
bool MayPassOn(const char* archive)
{
    const std::string path = Local(archive);
    const ZipCheck result = CheckArchiveFile(path, false);
    if (result == ZipCheck::kWhole) return true;
    GetArcadeState().UpdateCheckFailed = true;
    CString line;
    line.Format(
        "TollarineArcade: the library's own archive %s and is not passed on to the shared folder (%s); the library's "
        "files are checked again at the next start.\n",
        DescribeZipCheck(result), path.c_str());
    platform::OutputNotice(line.GetText());
    return false;
}

// Copies the shared pair into "Update/"; false, with the step that failed, when it could not be staged whole.
bool StageSharedArcade(const std::string& shared, FileStepFailure* failure)
{
    const std::string library = Staged(kLibraryFileName), archive = Staged(kArcadeArchive);
    DeleteLibraryFile(library);
    DeleteLibraryFile(archive);
    if (CopyLibraryFile(shared + kLibraryFileName, library, failure) &&
        CopyLibraryFile(shared + kArcadeArchive, archive, failure))
        return true;
    DeleteLibraryFile(library);
    DeleteLibraryFile(archive);
    return false;
}

// With the shared Arcade folder held: a pass-on that another game left cut off there is finished or undone by its
// journal. Where what stands at the journal's place cannot be believed, the pair there may be of two editions that
// nothing tells apart, and the library puts its own pair, whole, in its place. False when the pair could not be
// made whole: said once, and the check rests until the next start.
bool MendSharedArcade(const std::string& shared)
{
    FileStepFailure failure;
    std::string why;
    switch (FinishCutOffPassOn(shared, kLibraryFileName, kArcadeArchive, &failure, &why)) {
    case CutOffPassOn::None:
    case CutOffPassOn::Mended: return true;
    case CutOffPassOn::Unfinished:
        ReportFailedCheck("a pass-on to the shared folder that was cut off could be neither finished nor undone",
                          failure);
        return false;
    case CutOffPassOn::Unknown: break;
    }
    CString line;
    line.Format(
        "TollarineArcade: the shared folder's pass-on journal %s%s cannot be believed (%s), so the pair there may be "
        "of two editions: the library puts its own pair in its place.\n",
        shared.c_str(), kPassOnJournal, why.c_str());
    platform::OutputNotice(line.GetText());
    if (!MayPassOn(kArcadeArchive)) return false;
    if (ReplaceUnknownPair(shared, kLibraryFileName, Local(kLibraryFileName), kArcadeArchive, Local(kArcadeArchive),
                           &failure))
        return true;
    ReportFailedCheck("the library's own pair could not be put in the shared folder in place of a pair of unknown make",
                      failure);
    return false;
}

// With the shared Arcade folder held and its pair whole: the shared pair against the library's own. True when the
// shared one was staged; failed when a step did not succeed.
bool StageOrPassOnArcade(const std::string& shared, int localVersion, bool* failed)
{
    if (!MendSharedArcade(shared)) {
        *failed = true;
        return false;
    }
    FileStepFailure failure;
    const int sharedVersion = ReadArchiveVersion((shared + kArcadeArchive).c_str(), kArcadeVersionMember);
    if (sharedVersion > localVersion) {
        if (StageSharedArcade(shared, &failure)) return true;
        ReportFailedCheck("the shared arcade files could not be staged", failure);
        *failed = true;
    } else if (sharedVersion < localVersion) {
        if (!MayPassOn(kArcadeArchive)) {
            *failed = true;
        } else if (!ReplaceSharedPair(shared, kLibraryFileName, Local(kLibraryFileName), kArcadeArchive,
                                      Local(kArcadeArchive), &failure)) {
            ReportFailedCheck("the library's newer files could not be passed on to the shared folder", failure);
            *failed = true;
        }
    }
    return false;
}

// The shared Arcade pair against the library's own, read and written only while this game holds the folder; one
// that another game holds is looked at again in a later frame.
bool StageArcadeUpdate(const CString& installFolder, bool* failed)
{
    const std::string shared = DiskFolder(ArcadeFolderIn(installFolder));
    const int localVersion = AssetVersions::Instance().GetArcadeVersion();
    if (ReadArchiveVersion((shared + kArcadeArchive).c_str(), kArcadeVersionMember) == localVersion) return false;
    const SharedFolderLock lock(shared, true);
    if (lock.Held()) return StageOrPassOnArcade(shared, localVersion, failed);
    sharedFolderBusy = lock.Busy();
    if (!lock.Busy()) {
        ReportFailedCheck("the shared folder of the arcade files could not be held", lock.Failure());
        *failed = true;
    }
    return false;
}

// The library's newer channel archive into the shared channel folder, while this game holds it.
void PassOnChannel(const std::string& shared, const std::string& sharedArchive)
{
    const SharedFolderLock lock(shared, true);
    sharedFolderBusy = sharedFolderBusy || lock.Busy();
    if (lock.Busy()) return;
    FileStepFailure failure = lock.Failure();
    if (lock.Held() && CopyLibraryFileWhole(Local(kChannelArchive), sharedArchive, &failure)) return;
    ReportFailedCheck("the library's newer channel archive could not be passed on to the shared folder", failure);
}

// The shared channel archive of the library's channel against the library's own.
bool StageChannelUpdate(const CString& installFolder)
{
    const std::string shared = DiskFolder(ChannelFolderIn(installFolder, GetArcadeState().ChannelID));
    const std::string sharedArchive = shared + kChannelArchive;
    const int sharedVersion = ReadArchiveVersion(sharedArchive.c_str(), kChannelVersionMember);
    const int localVersion = AssetVersions::Instance().GetChannelVersion();
    if (sharedVersion > localVersion) {
        const std::string staged = Staged(kChannelArchive);
        DeleteLibraryFile(staged);
        FileStepFailure failure;
        if (CopyLibraryFile(sharedArchive, staged, &failure)) return true;
        DeleteLibraryFile(staged);
        ReportFailedCheck("the shared channel archive could not be staged", failure);
    } else if (sharedVersion < localVersion && MayPassOn(kChannelArchive)) {
        PassOnChannel(shared, sharedArchive);
    }
    return false;
}

}  // namespace

void EmptyFolder(const char* folder) { platform::RemoveFolderFiles(LibraryFolderPath(folder)); }

bool BackupLibraryFiles()
{
    EmptyFolder("Backup");
    FileStepFailure failure;
    const auto backUp = [&failure](const char* name) {
        return CopyLibraryFileWhole(Local(name), LibraryFolderPath(std::string("Backup/") + name), &failure);
    };
    bool succeeded = backUp(kLibraryFileName) && backUp(kArcadeArchive);
    for (const char* optional : {kApplicationArchive, kChannelArchive})
        if (succeeded && FileExists(Local(optional).c_str(), kFileAbsolute)) succeeded = backUp(optional);
    if (succeeded) return true;
    EmptyFolder("Backup");
    ReportFailedCheck("the library's files could not be backed up", failure);
    return false;
}

void TidySharedFolders()
{
    const CString installFolder = GetInstallFolder();
    TidySharedFolder(DiskFolder(ArcadeFolderIn(installFolder)), kLibraryFileName, kArcadeArchive, MendSharedArcade);
    TidySharedFolder(DiskFolder(ChannelFolderIn(installFolder, GetArcadeState().ChannelID)), kChannelArchive);
}

bool CheckLibraryFileUpdate()
{
    if (GetArcadeState().UpdateCheckFailed) return false;
    SettledCheck& settled = Settled();
    const CheckInputs inputs = CurrentInputs();
    if (settled.inputs == inputs && !settled.files.Changed()) return false;
    settled.inputs.reset();
    // The program files folder is read from the registry once per check. The watch starts as soon as it is known,
    // before any file is read or emptied, so that a change made while the check runs is seen by the next one.
    const CString installFolder = GetInstallFolder();
    settled.files.Watch(WatchedPaths(installFolder));
    EmptyFolder("Update");
    sharedFolderBusy = false;
    bool failed = false;
    bool staged = StageArcadeUpdate(installFolder, &failed);
    if (failed) return false;
    staged = StageChannelUpdate(installFolder) || staged;
    if (!staged) {
        if (!sharedFolderBusy) settled.inputs = inputs;
        return false;
    }
    if (BackupLibraryFiles()) return true;
    EmptyFolder("Update");
    return false;
}
