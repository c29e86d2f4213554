#include "front/LibraryUpdate.h"

#include <cstdio>
#include <string>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "front/ArcadeState.h"
#include "front/ArchiveVersion.h"
#include "front/AssetVersions.h"
#include "front/LibraryFolders.h"
#include "front/LibraryUpdateFiles.h"
#include "platform/debug_output.h"
#include "platform/folder_tree.h"
#include "platform/replace_file.h"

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

// The check stops for the rest of the library's lifetime, and says so once on the debugger output.
void ReportFailedCheck(const char* what, const std::string& path)
{
    GetArcadeState().UpdateCheckFailed = true;
    CString line;
    line.Format("TollarineArcade: %s (%s); the library's files are checked again at the next start.\n", what,
                path.c_str());
    OutputDebugStringA(line.GetText());
}

// Both files copied to temporary files of their own beside their targets and only then renamed over them, so that
// the shared folder keeps its whole old pair when a copy fails, and a game passing the same pair on at the same
// time never writes into these copies.
bool ReplaceSharedPair(const std::string& folder, const char* first, const char* second)
{
    const std::string firstTarget = folder + first, secondTarget = folder + second;
    std::string firstCopy, secondCopy;
    const bool replaced = CopyBesideTarget(Local(first), firstTarget, &firstCopy) &&
                          CopyBesideTarget(Local(second), secondTarget, &secondCopy) &&
                          std::rename(firstCopy.c_str(), firstTarget.c_str()) == 0 &&
                          std::rename(secondCopy.c_str(), secondTarget.c_str()) == 0;
    if (replaced) {
        platform::SyncFolderOf(firstTarget);
        return true;
    }
    for (const std::string& copy : {firstCopy, secondCopy})
        if (!copy.empty()) DeleteLibraryFile(copy);
    return false;
}

// The shared Arcade pair against the library's own: true when the shared one was staged; failed when a copy did
// not succeed.
bool StageArcadeUpdate(const CString& installFolder, bool* failed)
{
    const std::string shared = DiskFolder(ArcadeFolderIn(installFolder));
    const int sharedVersion = ReadArchiveVersion((shared + kArcadeArchive).c_str(), kArcadeVersionMember);
    const int localVersion = AssetVersions::Instance().GetArcadeVersion();
    if (sharedVersion > localVersion) {
        const std::string library = Staged(kLibraryFileName), archive = Staged(kArcadeArchive);
        DeleteLibraryFile(library);
        DeleteLibraryFile(archive);
        if (CopyLibraryFile(shared + kLibraryFileName, library) && CopyLibraryFile(shared + kArcadeArchive, archive))
            return true;
        DeleteLibraryFile(library);
        DeleteLibraryFile(archive);
        ReportFailedCheck("the shared arcade files could not be staged", shared);
        *failed = true;
    } else if (sharedVersion < localVersion && !ReplaceSharedPair(shared, kLibraryFileName, kArcadeArchive)) {
        ReportFailedCheck("the library's newer files could not be passed on to the shared folder", shared);
        *failed = true;
    }
    return false;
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
        if (CopyLibraryFile(sharedArchive, staged)) return true;
        DeleteLibraryFile(staged);
        ReportFailedCheck("the shared channel archive could not be staged", sharedArchive);
    } else if (sharedVersion < localVersion && !CopyLibraryFileWhole(Local(kChannelArchive), sharedArchive)) {
        ReportFailedCheck("the library's newer channel archive could not be passed on to the shared folder",
                          sharedArchive);
    }
    return false;
}

}  // namespace

void EmptyFolder(const char* folder) { platform::RemoveFolderFiles(LibraryFolderPath(folder)); }

bool BackupLibraryFiles()
{
    EmptyFolder("Backup");
    const auto backUp = [](const char* name) {
        return CopyLibraryFileWhole(Local(name), LibraryFolderPath(std::string("Backup/") + name));
    };
    bool succeeded = backUp(kLibraryFileName) && backUp(kArcadeArchive);
    for (const char* optional : {kApplicationArchive, kChannelArchive})
        if (succeeded && FileExists(Local(optional).c_str(), kFileAbsolute)) succeeded = backUp(optional);
    if (succeeded) return true;
    EmptyFolder("Backup");
    ReportFailedCheck("the library's files could not be backed up", LibraryFolderPath("Backup"));
    return false;
}

bool CheckLibraryFileUpdate()
{
    if (GetArcadeState().UpdateCheckFailed) return false;
    EmptyFolder("Update");
    // The program files folder is read from the registry once per check: the check runs every frame.
    const CString installFolder = GetInstallFolder();
    bool failed = false;
    bool staged = StageArcadeUpdate(installFolder, &failed);
    if (failed) return false;
    staged = StageChannelUpdate(installFolder) || staged;
    if (!staged) return false;
    if (BackupLibraryFiles()) return true;
    EmptyFolder("Update");
    return false;
}
