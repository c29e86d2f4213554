// The update of the library's own files: the per-frame comparison with the shared install folders, the backup,
// and the unpacking of a downloaded update archive into staged archives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "FileCallFaults.h"
#include "FileFaults.h"
#include "FileSizeLimit.h"
#include "LibraryUpdateFixture.h"
#include "UpdateArchives.h"
#include "forms/DownloadOrigins.h"
#include "foundation/CFile.h"
#include "foundation/FileSearch.h"
#include "foundation/FileState.h"
#include "foundation/ZipArchive.h"
#include "foundation/ZipFormat.h"
#include "front/ArchiveVersion.h"
#include "front/LibraryUpdate.h"
#include "front/LibraryUpdateFiles.h"
#include "platform/win32_registry.h"

// Counts its runs: the action a test gives as "No Update Required Action".
class CFrontTestCountingAction : public CFormAction {
    DECLARE_PERSISTENT_CLASS(CFrontTestCountingAction)
public:
    CFrontTestCountingAction() { ConstructOwnMembers(); }
    ~CFrontTestCountingAction() override { DestroyOwnMembers(); }
    bool Execute() override
    {
        ++runs;
        return true;
    }
    static inline int runs = 0;
};

void DeclareFrontTestCountingAction(ClassInfo*) {}

FORM_CLASS(CFrontTestCountingAction, CFormAction, DeclareFrontTestCountingAction)

namespace {

using namespace fronttest;

// Every member of an archive as our own reader finds it.
Members ReadMembers(const std::string& path)
{
    ZipArchive archive;
    Members members;
    if (!archive.Open(path.c_str(), false, "", false, kFileAbsolute)) return members;
    FileEnumerator names;
    archive.Enumerate(names, FileSearchSpec("", "", FileSearchSpec::kEverySubFolder));
    for (int i = 0; i < names.Count(); ++i) {
        CFile member;
        if (!member.Attach(archive.OpenMember(names.GetNameText(i), 0), kFileRead)) continue;
        std::string data(static_cast<std::size_t>(member.GetSize()), '\0');
        member.Read(data.data(), static_cast<int>(data.size()));
        members[names.GetNameText(i)] = data;
    }
    return members;
}

// The shared Arcade folder takes no temporary copy of the archive, as a full disk there would refuse one after the
// library file's copy.
int SharedFolderFull(const char* path, platform::FileAccess access)
{
    return access == platform::FileAccess::Write && std::strstr(path, "/TollarineArcade/Arcade/Arcade.dat.") &&
                   testsupport::EndsWith(path, kWholeCopySuffix)
               ? ENOSPC
               : 0;
}

TEST_F(LibraryUpdate, EqualVersionsStageNothingAndEmptyTheUpdateFolder)
{
    ShareArcade(1);
    testsupport::WriteFile(folder + "Update/Leftover.dat", "from before");
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_EQ(FilesIn("Update"), Names{});
    EXPECT_FALSE(fs::exists("Backup"));
    EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "shared library");
}

TEST_F(LibraryUpdate, ANewerSharedArcadeIsStagedAndTheCurrentFilesBackedUp)
{
    ShareArcade(2, "newer library");
    EXPECT_TRUE(CheckLibraryFileUpdate());
    EXPECT_EQ(FilesIn("Update"), (Names{"Arcade.dat", "TollarineArcade.so"}));
    EXPECT_EQ(testsupport::ReadFile("Update/TollarineArcade.so"), "newer library");
    EXPECT_EQ(testsupport::ReadFile("Update/Arcade.dat"), testsupport::ReadFile(shared + "Arcade.dat"));
    EXPECT_EQ(FilesIn("Backup"), (Names{"Arcade.dat", "TollarineArcade.so"}));
    EXPECT_EQ(testsupport::ReadFile("Backup/Arcade.dat"), testsupport::ReadFile("Arcade.dat"));
    EXPECT_EQ(fs::file_size("Backup/TollarineArcade.so"), fs::file_size(LibraryPath()));
}

// "Update/" and "Backup/" as links to another folder: the check removes the links, never that folder's files, and
// stages and backs up into folders of its own.
TEST_F(LibraryUpdate, UpdateAndBackupFoldersThatAreLinksNeverReachTheFolderTheyPointAt)
{
    testsupport::TempDir elsewhere;
    for (const char* name : {"Arcade.dat", "TollarineArcade.so"})
        testsupport::WriteFile(elsewhere / name, "someone else's");
    fs::create_symlink(elsewhere.path(), folder + "Update");
    fs::create_symlink(elsewhere.path(), folder + "Backup");
    ShareArcade(2, "newer library");
    EXPECT_TRUE(CheckLibraryFileUpdate());
    for (const char* staging : {"Update", "Backup"}) {
        EXPECT_FALSE(fs::is_symlink(folder + staging)) << staging;
        EXPECT_EQ(FilesIn(staging), (Names{"Arcade.dat", "TollarineArcade.so"})) << staging;
    }
    EXPECT_EQ(FilesIn(elsewhere.path()), (Names{"Arcade.dat", "TollarineArcade.so"}));
    for (const char* name : {"Arcade.dat", "TollarineArcade.so"})
        EXPECT_EQ(testsupport::ReadFile(elsewhere / name), "someone else's") << name;
}

TEST_F(LibraryUpdate, ANewerSharedChannelIsStagedAlone)
{
    ShareArcade(1);
    ShareChannel(1);
    EXPECT_TRUE(CheckLibraryFileUpdate());
    EXPECT_EQ(FilesIn("Update"), Names{"Channel.dat"});
    EXPECT_EQ(FilesIn("Backup"), (Names{"Arcade.dat", "TollarineArcade.so"}));
}

// A program files folder whose name does not fit the 260 bytes it is read into cannot be read: the check never
// works in a folder named by the name cut short, which is another folder (here one it would make).
TEST_F(LibraryUpdate, AProgramFilesFolderNameTooLongToReadIsNeverCutShort)
{
    std::string programFiles = root / "";
    for (char letter : {'p', 'q', 'r', 's', 't'}) programFiles += std::string(60, letter) + "/";
    programFiles += "Program Files";
    ::setenv("VEL_PROGRAM_FILES_DIR", programFiles.c_str(), 1);
    UseSmallLibraryFile();
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_FALSE(fs::exists(programFiles.substr(0, 259) + "/TollarineArcade"));
}

// Over an older pair, or as the first pair of a shared folder (its copies then renamed into places where no file
// was): the pair is passed on whole, and nothing is told, as nothing failed.
TEST_F(LibraryUpdate, ANewerLocalCopyIsPassedOnToTheSharedFolderWholeWithoutAWord)
{
    const struct {
        const char* shared;
        void (*make)(const std::string& shared);
    } cases[] = {
        {"an older pair",
         [](const std::string& folder) {
             WriteArchive(folder + "Arcade.dat", {{"Resources/Arcade.version.txt", VersionRecord(0)}});
             testsupport::WriteFile(folder + "TollarineArcade.so", "older shared library");
         }},
        {"an empty folder", [](const std::string& folder) { fs::create_directories(folder); }},
        {"no folder", [](const std::string&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared);
        fs::remove_all(shared);
        c.make(shared);
        UseSmallLibraryFile();
        debugOutput.clear();
        EXPECT_FALSE(CheckLibraryFileUpdate());
        EXPECT_EQ(FilesIn(shared), (Names{"Arcade.dat", "TollarineArcade.so"}));
        EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "local library");
        EXPECT_EQ(testsupport::ReadFile(shared + "Arcade.dat"), testsupport::ReadFile("Arcade.dat"));
        EXPECT_EQ(FilesIn("Update"), Names{});
        EXPECT_EQ(debugOutput, "");
    }
}

// Two games passing their newer channel archive on to the shared folder at once: each copies into a temporary file
// of its own, so whenever the shared archive is read it is one whole copy or the other, and no temporary is left.
TEST_F(LibraryUpdate, TwoGamesPassingOnAtOnceLeaveTheSharedFileWhole)
{
    constexpr int kRounds = 40;
    const std::string target = channel + "Channel.dat";
    const std::string copies[] = {std::string(1 << 20, 'a'), std::string(3 << 19, 'b')};
    const std::string sources[] = {folder + "first.dat", folder + "second.dat"};
    for (int i = 0; i < 2; ++i) testsupport::WriteFile(sources[i], copies[i]);
    testsupport::WriteFile(target, copies[0]);

    pid_t writers[2] = {};
    for (int i = 0; i < 2; ++i) {
        writers[i] = ::fork();
        ASSERT_GE(writers[i], 0);
        if (writers[i] == 0) {
            int failed = 0;
            for (int round = 0; round < kRounds; ++round) failed += CopyLibraryFileWhole(sources[i], target) ? 0 : 1;
            _exit(failed);
        }
    }
    int torn = 0, running = 2;
    int failedCopies[2] = {-1, -1};
    while (running > 0) {
        const std::string read = testsupport::ReadFile(target);
        if (read != copies[0] && read != copies[1]) ++torn;
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            if (writers[i] && ::waitpid(writers[i], &status, WNOHANG) == writers[i]) {
                failedCopies[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                writers[i] = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(failedCopies[0], 0);
    EXPECT_EQ(failedCopies[1], 0);
    const std::string last = testsupport::ReadFile(target);
    EXPECT_TRUE(last == copies[0] || last == copies[1]);
    EXPECT_EQ(FilesIn(channel), Names{"Channel.dat"});
}

// A folder where a copy must write makes that copy fail; the shared folder's copies fail as on a full disk.
TEST_F(LibraryUpdate, AFailedCopyLeavesNothingStagedOrBackedUpAndTheSharedPairWhole)
{
    struct Case {
        const char* name;
        int sharedVersion;
        std::string blocker;
    };
    const Case cases[] = {
        {"staged archive", 2, "Update/Arcade.dat"},
        {"backup", 2, "Backup/Arcade.dat"},
        {"shared archive", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* made : {"Update", "Backup"}) fs::remove_all(made);
        UseSmallLibraryFile();
        ShareArcade(c.sharedVersion, "shared library");
        const std::string sharedArchive = testsupport::ReadFile(shared + "Arcade.dat");
        if (!c.blocker.empty()) fs::create_directories(c.blocker);
        {
            const testsupport::FileFaults faults(c.blocker.empty() ? SharedFolderFull : nullptr);
            EXPECT_FALSE(CheckLibraryFileUpdate());
        }
        EXPECT_EQ(FilesIn("Update"), Names{});
        EXPECT_EQ(FilesIn("Backup"), Names{});
        EXPECT_EQ(FilesIn(shared), (Names{"Arcade.dat", "TollarineArcade.so"}));
        EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "shared library");
        EXPECT_EQ(testsupport::ReadFile(shared + "Arcade.dat"), sharedArchive);
    }
}

// The check runs every frame: a copy that fails (here the archive's, as on a shared folder with room for the library
// file only) is told once and not tried again before the next start, instead of copying the library every frame.
// The next start may be of a new load of the library or of the same one (the host shut it down and started it again).
TEST_F(LibraryUpdate, AFailedCheckIsToldOnceAndTriedAgainOnlyAtTheNextStart)
{
    const struct {
        const char* load;
        void (*restart)();
    } cases[] = {
        {"a new load", [] { ResetLibraryState(); }},
        {"the same load", [] { TA_ShutDown(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        debugOutput.clear();
        UseSmallLibraryFile();
        ShareArcade(0, "older shared library");
        {
            const testsupport::FileFaults faults(SharedFolderFull);
            EXPECT_FALSE(CheckLibraryFileUpdate());
        }
        EXPECT_FALSE(CheckLibraryFileUpdate());
        EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "older shared library");
        const std::string told = "could not be passed on to the shared folder";
        EXPECT_NE(debugOutput.find(told), std::string::npos) << debugOutput;
        EXPECT_EQ(debugOutput.find(told), debugOutput.rfind(told)) << debugOutput;

        c.restart();
        ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
        EXPECT_FALSE(CheckLibraryFileUpdate());
        EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "local library");
    }
}

// Runs the check with every file write cut short at that size; exits with 0 when it answered true.
[[noreturn]] void CheckWithFilesCutShortAt(rlim_t size)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = size;
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(CheckLibraryFileUpdate() ? 0 : 1);
}

// The file size limit cuts the copy of the large channel archive short, as a full disk would; the library's own
// archive, whatever the build put in it, stays under the limit.
TEST_F(LibraryUpdate, AChannelCopyCutShortIsDeletedAndNotCounted)
{
    UseSmallLibraryFile();
    ShareArcade(2);
    const auto limit = static_cast<rlim_t>(fs::file_size("Arcade.dat") + 64 * 1024);
    ShareChannel(1, std::string(limit + 192 * 1024, 'c'));
    EXPECT_EXIT(CheckWithFilesCutShortAt(limit), testing::ExitedWithCode(0), "");
    EXPECT_EQ(FilesIn("Update"), (Names{"Arcade.dat", "TollarineArcade.so"}));
    EXPECT_EQ(FilesIn("Backup"), (Names{"Arcade.dat", "TollarineArcade.so"}));
}

// The library's own archive damaged where it lies (a member's CRC wrong, in both its headers) while its local version
// is newer than the shared one: it is checked once, said once (on the debugger output and in the host's session log),
// and never passed on, however many frames run the check.
TEST_F(LibraryUpdate, ADamagedOwnArchiveIsCheckedAndToldOnceAndNeverPassedOn)
{
    static std::string logged;
    logged.clear();
    platform::SetNoticeLog([](const char* text) { logged += text; });
    UseSmallLibraryFile();
    ShareArcade(0, "older shared library");
    std::string damaged = testsupport::ReadFile("Arcade.dat");
    const std::size_t central = zipfixture::CentralHeaderAt(damaged, 0);
    const std::size_t local =
        ZipGet32(reinterpret_cast<const std::uint8_t*>(&damaged[central + zipfixture::kCentralLocalOffset]));
    damaged[central + zipfixture::kCentralCrc] ^= 0x01;
    damaged[local + zipfixture::kLocalCrc] ^= 0x01;
    testsupport::WriteFile(folder + "Arcade.dat", damaged);
    const std::string sharedArchive = testsupport::ReadFile(shared + "Arcade.dat");

    for (int frame = 0; frame < 300; ++frame) EXPECT_FALSE(CheckLibraryFileUpdate());
    platform::SetNoticeLog(nullptr);
    const std::string told = "the library's own archive has a damaged member (its CRC does not match)";
    EXPECT_NE(debugOutput.find(told), std::string::npos) << debugOutput;
    EXPECT_EQ(debugOutput.find("TollarineArcade:"), debugOutput.rfind("TollarineArcade:")) << debugOutput;
    EXPECT_EQ(logged, debugOutput);
    EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "older shared library");
    EXPECT_EQ(testsupport::ReadFile(shared + "Arcade.dat"), sharedArchive);
    EXPECT_EQ(FilesIn(shared), (Names{"Arcade.dat", "TollarineArcade.so"}));
}

// The shared pair's archive cannot be replaced (a folder has its name) after its library has been: the library is
// put back, so the shared folder keeps its old pair, never a new library beside an old archive.
TEST_F(LibraryUpdate, ASharedPairWhoseArchiveCannotBeReplacedKeepsItsOldLibrary)
{
    UseSmallLibraryFile();
    ShareArcade(0, "older shared library");
    fs::remove(shared + "Arcade.dat");
    testsupport::WriteFile(shared + "Arcade.dat/inside", "a folder in the archive's place");
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "older shared library");
    EXPECT_EQ(testsupport::ReadFile(shared + "Arcade.dat/inside"), "a folder in the archive's place");
    EXPECT_EQ(FilesIn(shared), Names{"TollarineArcade.so"});
    EXPECT_NE(debugOutput.find("could not be passed on to the shared folder"), std::string::npos) << debugOutput;
}

// A step of a pass-on that ends the game there (error 0) or fails with the error: a step of that kind on a path with
// that ending, or, for a piece ending in ".tmp.", on a temporary copy of that file.
struct PassOnFault {
    const char* name;
    platform::FileAccess access;
    const char* path;
    int error;
    bool passedOn;  // the shared folder holds the library's pair after the next start, else its old one
    // The archive's copy is gone before the next start: its journal no longer describes the folder, and the start puts
    // the library's own pair in whole.
    bool archiveCopyLost = false;
};
const PassOnFault* passOnFault = nullptr;
constexpr int kEndedInThePassOn = 86;

int FaultInThePassOn(const char* path, platform::FileAccess access)
{
    const char* piece = passOnFault->path;
    const bool onPath = testsupport::EndsWith(piece, ".tmp.") ? std::strstr(path, piece) != nullptr
                                                              : testsupport::EndsWith(path, piece);
    if (access != passOnFault->access || !onPath) return 0;
    if (passOnFault->error == 0) _exit(kEndedInThePassOn);
    return passOnFault->error;
}

// A game ended at a step of passing its newer pair on to the shared folder, or a delete of the pass-on that fails:
// something of the pass-on is left there (a temporary copy, each a whole library or archive, or its journal), and
// the next start of the library leaves the folder its pair, of one edition, and nothing else. Cut off between its
// two files, the pass-on is finished.
TEST_F(LibraryUpdate, APassOnCutOffOrLeftBehindIsFinishedAndClearedByTheNextStart)
{
    using platform::FileAccess;
    const PassOnFault cases[] = {
        {"ended after the library's copy was written", FileAccess::Write, "/Arcade/Arcade.dat.tmp.", 0, false},
        {"ended after both copies were written", FileAccess::Write, "/Arcade/PassOn.swap", 0, false},
        {"ended between the two files", FileAccess::Rename, "/Arcade/Arcade.dat", 0, true},
        {"ended between the two files, its archive's copy lost", FileAccess::Rename, "/Arcade/Arcade.dat", 0, true,
         true},
        {"ended before its journal went", FileAccess::Remove, "/Arcade/PassOn.swap", 0, true},
        {"a copy's delete failed", FileAccess::Remove, "/Arcade/TollarineArcade.so.tmp.", EIO, true},
        {"the journal's delete failed", FileAccess::Remove, "/Arcade/PassOn.swap", EACCES, true},
    };
    const Names pair = {"Arcade.dat", "TollarineArcade.so"};
    for (const PassOnFault& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(shared);
        UseSmallLibraryFile();
        ShareArcade(0, "older shared library");
        const std::string oldArchive = testsupport::ReadFile(shared + "Arcade.dat");
        passOnFault = &c;
        debugOutput.clear();
        if (c.error != 0) {
            const testsupport::FileFaults faults(FaultInThePassOn);
            EXPECT_FALSE(CheckLibraryFileUpdate());
            EXPECT_NE(debugOutput.find("could not be deleted (delete "), std::string::npos) << debugOutput;
            EXPECT_EQ(debugOutput.find("TollarineArcade:"), debugOutput.rfind("TollarineArcade:")) << debugOutput;
        } else {
            const pid_t game = ::fork();
            ASSERT_GE(game, 0);
            if (game == 0) {
                platform::SetFileFaultHook(FaultInThePassOn);
                CheckLibraryFileUpdate();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(game, &status, 0), game);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kEndedInThePassOn) << status;
        }
        EXPECT_NE(FilesIn(shared), pair) << "nothing of the pass-on was left";
        if (c.archiveCopyLost)
            for (const std::string& name : FilesIn(shared))
                if (name.starts_with("Arcade.dat.tmp.")) fs::remove(shared + name);

        ResetLibraryState();
        ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
        EXPECT_EQ(FilesIn(shared), pair);
        EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"),
                  c.passedOn ? "local library" : "older shared library");
        EXPECT_EQ(testsupport::ReadFile(shared + "Arcade.dat"),
                  c.passedOn ? testsupport::ReadFile("Arcade.dat") : oldArchive);
    }
}

// Another game holds the shared folder (it passes its own pair on): the check leaves the folder to it, without a
// word, and passes the library's pair on in a frame after the folder is free.
TEST_F(LibraryUpdate, ASharedFolderThatAnotherGameHoldsIsLeftToItUntilItIsFree)
{
    UseSmallLibraryFile();
    ShareArcade(0, "older shared library");
    const int held = ::open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "older shared library");
    ::close(held);
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "local library");
    EXPECT_EQ(FilesIn(shared), (Names{"Arcade.dat", "TollarineArcade.so"}));
    EXPECT_EQ(debugOutput, "");
}

TEST_F(LibraryUpdate, AnArchiveVersionIsReadAgainOnlyWhenTheFileChanges)
{
    ShareArcade(3);
    const std::string path = shared + "Arcade.dat";
    EXPECT_EQ(ReadArchiveVersion(path.c_str(), "Resources/Arcade.version.txt"), 3);
    EXPECT_EQ(ReadArchiveVersion(path.c_str(), "Resources/Arcade.version.txt"), 3);
    ShareArcade(4);
    EXPECT_EQ(ReadArchiveVersion(path.c_str(), "Resources/Arcade.version.txt"), 4);
    testsupport::WriteFile(path, "no archive");
    EXPECT_EQ(ReadArchiveVersion(path.c_str(), "Resources/Arcade.version.txt"), 0);
    EXPECT_EQ(ReadArchiveVersion((shared + "Missing.dat").c_str(), "Resources/Arcade.version.txt"), 0);
}

// Opens of files and folders in some folders (and of the folders themselves), as the system notes them.
class OpensSeen {
public:
    explicit OpensSeen(const std::vector<std::string>& folders) : notes_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const std::string& folder : folders) EXPECT_GE(::inotify_add_watch(notes_, folder.c_str(), IN_OPEN), 0);
    }
    ~OpensSeen() { ::close(notes_); }

    int Count() const
    {
        alignas(inotify_event) char buffer[4096];
        int opens = 0;
        for (ssize_t got; (got = ::read(notes_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got; ++opens)
                at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len);
        return opens;
    }

private:
    int notes_;
};

// The check runs every frame, but once it has found nothing to do it opens nothing (the library's folder, "Update/",
// the registry store, the shared folders) until a file it reads changes: then the next frame's check sees it.
TEST_F(LibraryUpdate, ACheckThatFoundNothingToDoOpensNothingUntilAFileItReadsChanges)
{
    ShareArcade(1);
    fs::create_directories("Update");
    // The first check may pass the library's own channel archive on, which the second then finds equal.
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_FALSE(CheckLibraryFileUpdate());
    const std::string registry = fs::path(platform::RegistryStoreFile()).parent_path().string();
    const OpensSeen opens({folder, folder + "Update", shared, registry});
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_EQ(opens.Count(), 0);

    testsupport::WriteFile(folder + "Update/Dropped.dat", "put there at rest");
    EXPECT_FALSE(CheckLibraryFileUpdate());
    EXPECT_EQ(FilesIn("Update"), Names{});
    ShareArcade(2, "newer library");
    EXPECT_TRUE(CheckLibraryFileUpdate());
    EXPECT_EQ(FilesIn("Update"), (Names{"Arcade.dat", "TollarineArcade.so"}));
}

// ---- The downloaded update archive

class ProcessUpdateFile : public LibraryUpdate {
protected:
    void SetUp() override
    {
        LibraryUpdate::SetUp();
        CFrontTestCountingAction::runs = 0;
        testsupport::WriteFile(folder + "action.txt", Record("CFormActionProcessUpdateFile",
                                                             "\tNo Update Required Action=CFrontTestCountingAction\r\n"
                                                             "\t{\r\n\t}\r\n"));
        ASSERT_TRUE(action.LoadFromFile("action.txt", kFileAbsolute));
    }
    // Where the web download control writes "Update/Update.qxd": below the library's base folder.
    static std::string DownloadPath() { return DiskPath("Update/Update.qxd", 0).GetText(); }
    // The bytes as a download from the address would leave them, or from the portal's https address.
    static void Downloaded(const std::string& bytes, const char* from = "https://portal.example.org/Update/Update.qxd")
    {
        testsupport::WriteFile(DownloadPath(), bytes);
        RecordDownloadOrigin(AbsoluteDiskPath("Update/Update.qxd"), from);
    }
    static void Download(const Members& members) { Downloaded(Packed(members)); }
    static std::string Packed(const Members& members)
    {
        WriteArchive("packing.zip", members);
        std::string data = testsupport::ReadFile("packing.zip");
        fs::remove("packing.zip");
        return data;
    }
    // Whether this process still has the downloaded archive open.
    static bool DownloadStillOpen()
    {
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code gone;
            if (fs::read_symlink(fd.path(), gone).string().find("Update.qxd") != std::string::npos) return true;
        }
        return false;
    }

    CFormActionProcessUpdateFile action;
};

TEST_F(ProcessUpdateFile, AOneMemberDownloadRunsTheNoUpdateRequiredAction)
{
    Download({{"Arcade.upd", Packed({{"Resources/Arcade.version.txt", VersionRecord(2)}})}});
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(CFrontTestCountingAction::runs, 1);
    EXPECT_EQ(FilesIn("Update"), Names{});
    EXPECT_FALSE(fs::exists(DownloadPath()));
    EXPECT_FALSE(GetArcadeState().SystemUpdateRequired);
}

TEST_F(ProcessUpdateFile, AnArcadeUpdateReplacesOneMemberKeepsTheRestAndStagesTheLibraryFile)
{
    const std::string newVersion = VersionRecord(2);
    Download({{"Arcade.upd",
               Packed({{"Resources/Arcade.version.txt", newVersion}, {"TollarineArcade.so", "newer library"}})},
              {"ReadMe.txt", "release notes"}});
    EXPECT_TRUE(action.Execute());
    EXPECT_TRUE(GetArcadeState().SystemUpdateRequired);
    EXPECT_EQ(CFrontTestCountingAction::runs, 0);
    EXPECT_EQ(FilesIn("Update"), (Names{"Arcade.dat", "Arcade.qxd", "TollarineArcade.so"}));
    EXPECT_EQ(testsupport::ReadFile("Update/TollarineArcade.so"), "newer library");
    EXPECT_EQ(FilesIn("Backup"), (Names{"Arcade.dat", "TollarineArcade.so"}));

    Members expected = ReadMembers("Arcade.dat");
    ASSERT_GT(expected.size(), 2u);
    expected["Resources/Arcade.version.txt"] = newVersion;
    EXPECT_EQ(ReadMembers("Update/Arcade.dat"), expected);
    EXPECT_EQ(ReadArchiveVersion("Update/Arcade.dat", "Resources/Arcade.version.txt"), 2);
    EXPECT_TRUE(
        PythonZipCheck("z = zipfile.ZipFile(sys.argv[1])\n"
                       "assert z.testzip() is None\n"
                       "assert len(z.infolist()) == int(sys.argv[2])\n"
                       "assert all(i.compress_type == zipfile.ZIP_STORED for i in z.infolist())\n",
                       "Update/Arcade.dat " + std::to_string(expected.size())));
}

TEST_F(ProcessUpdateFile, AFailedDownloadStagesNothingAndLetsTheArchiveGo)
{
    struct Case {
        const char* name;
        Members download;  // none: a damaged file
        const char* blocker;
    };
    const std::string arcade = Packed({{"Resources/Arcade.version.txt", VersionRecord(2)}});
    const Case cases[] = {
        {"damaged archive", {}, nullptr},
        {"no part of the library", {{"ReadMe.txt", "a"}, {"Other.upd", "b"}}, nullptr},
        {"part copy", {{"Arcade.upd", arcade}, {"ReadMe.txt", "a"}}, "Update/Arcade.qxd"},
        {"backup", {{"Arcade.upd", arcade}, {"ReadMe.txt", "a"}}, "Backup/Arcade.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* made : {"Update", "Backup"}) fs::remove_all(made);
        if (c.download.empty())
            Downloaded("not an archive at all, but long enough to be looked at");
        else
            Download(c.download);
        if (c.blocker) fs::create_directories(c.blocker);
        GetArcadeState().SystemUpdateRequired = true;

        EXPECT_FALSE(action.Execute());
        EXPECT_FALSE(GetArcadeState().SystemUpdateRequired);
        EXPECT_EQ(FilesIn("Update"), Names{});
        EXPECT_EQ(FilesIn("Backup"), Names{});
        EXPECT_FALSE(fs::exists(DownloadPath()));
        EXPECT_FALSE(DownloadStillOpen());
        EXPECT_EQ(CFrontTestCountingAction::runs, 0);
    }
}

// Staging a downloaded update (its parts copied out, the part archives rebuilt, the library file staged, the backup)
// meets a full disk at each of its file calls in turn, and then at every size of file, as a disk with that much
// room: either the update is staged whole, or the host's session log names the file and the reason. Small archives
// keep the calls and the sizes few.
TEST_F(ProcessUpdateFile, EveryFailedFileCallOfStagingIsNamedInTheSessionLog)
{
    static std::string logged;
    platform::SetNoticeLog([](const char* text) { logged += text; });
    UseSmallLibraryFile();
    WriteArchive("Arcade.dat", {{"Resources/Arcade.version.txt", VersionRecord(1)}, {"Resources/Page.txt", "page"}});
    const std::string download =
        Packed({{"Arcade.upd",
                 Packed({{"Resources/Arcade.version.txt", VersionRecord(2)}, {"TollarineArcade.so", "newer library"}})},
                {"Channel.upd", Packed({{"Resources/Channel.version.txt", VersionRecord(2)}})},
                {"ReadMe.txt", "release notes"}});
    // Whether the update was staged; with a size, no file of the process grows past it while it stages.
    const auto stage = [&download, this](const testsupport::FileCallPlan& plan, rlim_t room = RLIM_INFINITY) {
        for (const char* made : {"Update", "Backup"}) fs::remove_all(made);
        Downloaded(download);
        logged.clear();
        testsupport::ArmFileCalls(plan);
        bool staged = false;
        {
            const testsupport::FileSizeLimit disk(room);
            staged = action.Execute();
        }
        testsupport::DisarmFileCalls();
        return staged && GetArcadeState().SystemUpdateRequired;
    };
    int tried = 0, told = 0;
    const auto expectStagedOrNamed = [&tried, &told, this](bool staged, const std::string& fault, int error) {
        ++tried;
        const bool named =
            logged.find(std::strerror(error)) != std::string::npos && logged.find(folder) != std::string::npos;
        told += named ? 1 : 0;
        if (!staged && !named)
            ADD_FAILURE() << "the update was dropped at " << fault << " without the file and the reason in the log: \""
                          << logged << "\"";
        else if (!logged.empty() && !named)
            ADD_FAILURE() << fault << " is told without the file and the reason: \"" << logged << "\"";
    };

    ASSERT_TRUE(stage({}));
    ASSERT_EQ(FilesIn("Update"),
              (Names{"Arcade.dat", "Arcade.qxd", "Channel.dat", "Channel.qxd", "TollarineArcade.so"}));
    const std::array<int, testsupport::kFileCallKinds> calls = testsupport::FileCallsCounted();
    std::uintmax_t largest = 0;
    for (const char* made : {"Update", "Backup"})
        for (const std::string& name : FilesIn(made)) largest = std::max(largest, fs::file_size(made + ("/" + name)));
    for (const testsupport::FileCall call : testsupport::kFileCalls) {
        for (int number = 1; number <= calls[static_cast<std::size_t>(call)]; ++number)
            expectStagedOrNamed(stage({.faults = {{call, number, ENOSPC}}}),
                                testsupport::FileCallName(call) + (" " + std::to_string(number)), ENOSPC);
    }
    for (std::uintmax_t room = 0; room < largest; room += std::max<std::uintmax_t>(1, largest / 40))
        expectStagedOrNamed(stage({}, room), "a disk with room for " + std::to_string(room) + " bytes", EFBIG);
    platform::SetNoticeLog(nullptr);
    std::cout << "[ figures  ] staging: " << tried << " failed file calls and disk sizes, " << told
              << " named in the log\n";
}

// ---- Archives from the network and the shared folders that are not whole

// What a failed update must leave: the library's files as they were, nothing staged or backed up, no download, and a
// session that still reads its mounted archive.
class FailedUpdate : public ProcessUpdateFile {
protected:
    void SetUp() override
    {
        ProcessUpdateFile::SetUp();
        UseSmallLibraryFile();
        arcadeBefore = testsupport::ReadFile("Arcade.dat");
    }
    void ExpectOldFilesAndARunningSession() const
    {
        EXPECT_FALSE(GetArcadeState().SystemUpdateRequired);
        EXPECT_EQ(FilesIn("Update"), Names{});
        EXPECT_EQ(FilesIn("Backup"), Names{});
        EXPECT_FALSE(fs::exists(DownloadPath()));
        EXPECT_TRUE(testsupport::ReadFile("Arcade.dat") == arcadeBefore) << "Arcade.dat changed";
        EXPECT_EQ(testsupport::ReadFile(LibraryPath()), "local library");
        CFile mounted;
        EXPECT_TRUE(mounted.Open("Resources/Arcade.version.txt", kFileRead));
    }

    std::string arcadeBefore;
};

TEST_F(FailedUpdate, ADownloadOrAPartThatIsNotWholeInstallsNothing)
{
    const Members part = {{"Resources/Arcade.version.txt", VersionRecord(2)}, {"Resources/New.txt", "new file"}};
    const auto download = [](const std::string& arcadePart) {
        return Packed({{"Arcade.upd", arcadePart}, {"ReadMe.txt", "release notes"}});
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the download deflated", ArchiveOf({{"Arcade.upd", Packed(part)}, {"ReadMe.txt", "notes"}}, kDeflated)},
        {"a part deflated", download(ArchiveOf(part, kDeflated))},
        {"the download damaged in transit", WithDataByteChanged(download(Packed(part)), "new file")},
        {"a part's member damaged", download(WithDataByteChanged(Packed(part), "new file"))},
        {"a part's member past its end", download(WithSizePastTheEnd(Packed(part), "Resources/Arcade.version.txt"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Downloaded(c.bytes);
        GetArcadeState().SystemUpdateRequired = true;
        EXPECT_FALSE(action.Execute());
        ExpectOldFilesAndARunningSession();
        EXPECT_FALSE(DownloadStillOpen());
    }
}

// An update archive is taken only from where code may come from, judged by the address its download finally
// fetched, after every redirect: one from plain http on another computer, or one that no download brought (a file
// put there by other means, or whose download's address the table could not tell), installs nothing.
TEST_F(FailedUpdate, AnArchiveThatDidNotComeFromATrustedAddressInstallsNothing)
{
    const std::string update = Packed({{"Arcade.upd", Packed({{"Resources/Arcade.version.txt", VersionRecord(2)}})},
                                       {"ReadMe.txt", "release notes"}});
    const struct {
        const char* what;
        const char* from;  // none: no download brought it
        const char* told;
    } cases[] = {
        {"plain http elsewhere", "http://portal.example.org/Update/Update.qxd",
         "\"http://portal.example.org/Update/Update.qxd\" is refused"},
        {"no download", nullptr, "where it came from is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        debugOutput.clear();
        if (c.from)
            Downloaded(update, c.from);
        else
            testsupport::WriteFile(DownloadPath(), update);
        EXPECT_FALSE(action.Execute());
        ExpectOldFilesAndARunningSession();
        EXPECT_NE(debugOutput.find(c.told), std::string::npos) << debugOutput;
    }
    Downloaded(update, "http://127.0.0.2:8089/Update/Update.qxd");
    EXPECT_TRUE(action.Execute()) << "the same archive from this computer";
}

// The first merge of the session fails at the backup; the second must not carry a member of the first download.
TEST_F(ProcessUpdateFile, ASecondUpdateOfTheSessionMergesOnlyItsOwnDownload)
{
    Download({{"Arcade.upd",
               Packed({{"Resources/Arcade.version.txt", VersionRecord(2)}, {"Resources/FirstOnly.txt", "first"}})},
              {"ReadMe.txt", "first notes"}});
    fs::create_directories("Backup/Arcade.dat");
    EXPECT_FALSE(action.Execute());
    fs::remove_all("Backup");

    Download({{"Arcade.upd", Packed({{"Resources/Arcade.version.txt", VersionRecord(3)}})}, {"ReadMe.txt", "notes"}});
    EXPECT_TRUE(action.Execute());
    const Members merged = ReadMembers("Update/Arcade.dat");
    EXPECT_EQ(merged.count("Resources/FirstOnly.txt"), 0u);
    EXPECT_EQ(merged.size(), ReadMembers("Arcade.dat").size());
    EXPECT_EQ(ReadArchiveVersion("Update/Arcade.dat", "Resources/Arcade.version.txt"), 3);
}

TEST_F(LibraryUpdate, ANewerSharedArcadeThatIsNotWholeIsNeverStagedAndTheLocalPairReplacesIt)
{
    const Members newer = {{"Resources/Arcade.version.txt", VersionRecord(5)}, {"Padding.bin", "padding"}};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"deflated", ArchiveOf(newer, kDeflated)},
        {"damaged", WithDataByteChanged(ArchiveOf(newer, kStored), "padding")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSmallLibraryFile();
        testsupport::WriteFile(shared + "Arcade.dat", c.bytes);
        testsupport::WriteFile(shared + "TollarineArcade.so", "shared library");
        EXPECT_FALSE(CheckLibraryFileUpdate());
        EXPECT_EQ(FilesIn("Update"), Names{});
        EXPECT_TRUE(testsupport::ReadFile(shared + "Arcade.dat") == testsupport::ReadFile("Arcade.dat"))
            << "the shared Arcade.dat is not the library's own";
        EXPECT_EQ(testsupport::ReadFile(shared + "TollarineArcade.so"), "local library");
    }
}

}  // namespace
