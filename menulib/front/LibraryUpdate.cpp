#include "front/LibraryUpdate.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/CFile.h"
#include "foundation/FileFunctions.h"
#include "front/ArcadeState.h"
#include "front/ArchiveVersion.h"
#include "front/AssetVersions.h"
#include "front/LibraryFolders.h"
#include "front/LibraryUpdateFiles.h"
#include "front/UpdateArchiveCheck.h"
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

// The check stops for the rest of the library's lifetime, and says so once, on the debugger output and in the
// host's session log.
void ReportFailedCheck(const std::string& what, const std::string& path)
{
    GetArcadeState().UpdateCheckFailed = true;
    CString line;
    line.Format("TollarineArcade: %s (%s); the library's files are checked again at the next start.\n", what.c_str(),
                path.c_str());
    platform::OutputNotice(line.GetText());
}

// True when the library's own archive is whole, and so may be passed on to a shared folder. One that is not is said
// once and the check rests until the next start: it is never copied, nor checked again, every frame.
bool MayPassOn(const char* archive)
{
    const std::string path = Local(archive);
    const ZipCheck result = CheckArchiveFile(path, false);
    if (result == ZipCheck::kWhole) return true;
    ReportFailedCheck(std::string("the library's own archive ") + DescribeZipCheck(result) +
                          " and is not passed on to the shared folder",
                      path);
    return false;
}

// Puts the copy in the target's place at once. The target's old file, where there is one, is then under the copy's
// name (the two names are exchanged), so that it can be put back. A folder in the target's place stays.
bool SwapIntoPlace(const std::string& copy, const std::string& target)
{
    struct stat found {};
    if (::lstat(target.c_str(), &found) != 0) return errno == ENOENT && std::rename(copy.c_str(), target.c_str()) == 0;
    return !S_ISDIR(found.st_mode) &&
           ::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
}

// Undoes SwapIntoPlace: the old file goes back, or the new one goes where there was none. Where the names cannot be
// exchanged again, the old file is renamed over the new one rather than lost with the copies.
void SwapBack(const std::string& copy, const std::string& target)
{
    if (::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return;
    if (errno == ENOENT)
        DeleteLibraryFile(target);  // there was no old file
    else
        std::rename(copy.c_str(), target.c_str());
}

// Both files copied to temporary files of their own beside their targets, so that a game passing the same pair on
// at the same time never writes into these copies, and only then swapped in, the archive (whose version the other
// games read) last. A failure at any step leaves the shared folder its whole old pair: after the first swap, it
// swaps the first back.
bool ReplaceSharedPair(const std::string& folder, const char* first, const char* second)
{
    const std::string firstTarget = folder + first, secondTarget = folder + second;
    std::string firstCopy, secondCopy;
    bool replaced = CopyBesideTarget(Local(first), firstTarget, &firstCopy) &&
                    CopyBesideTarget(Local(second), secondTarget, &secondCopy) && SwapIntoPlace(firstCopy, firstTarget);
    if (replaced && !SwapIntoPlace(secondCopy, secondTarget)) {
        SwapBack(firstCopy, firstTarget);
        replaced = false;
    }
    // Under the copies' names now: the old pair once it is replaced, else the new files that did not go in.
    for (const std::string& copy : {firstCopy, secondCopy})
        if (!copy.empty()) DeleteLibraryFile(copy);
    return replaced && platform::SyncFolderOf(firstTarget);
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
    } else if (sharedVersion < localVersion) {
        if (!MayPassOn(kArcadeArchive)) {
            *failed = true;
        } else if (!ReplaceSharedPair(shared, kLibraryFileName, kArcadeArchive)) {
            ReportFailedCheck("the library's newer files could not be passed on to the shared folder", shared);
            *failed = true;
        }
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
    } else if (sharedVersion < localVersion && MayPassOn(kChannelArchive) &&
               !CopyLibraryFileWhole(Local(kChannelArchive), sharedArchive)) {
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
