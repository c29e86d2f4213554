#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DistDir.h"
#include "EmptyArchive.h"
#include "FileFaults.h"
#include "GP_Log.h"
#include "GP_MenuLibrary.h"
#include "GP_WindowProc.h"
#include "TempDir.h"
#include "platform/headless.h"
#include "platform/sealed_text.h"
#include "platform/win32_messages.h"

namespace fs = std::filesystem;

namespace {

const std::string kFakes = VEL_FAKE_MENU_LIBRARY_DIR;

// The binding as a start makes it, in the test's library folder, with the trial program of the runnable tree.
void ResetBinding(const std::string& folder)
{
    TA_State = TA_Binding{};
    TA_State.libraryFolder = folder;
    TA_State.trialProgram = testsupport::DistDir() + "/VelmorineLibraryTrial";
    TA_State.identity = TA_Identity{60, "Velmorine", 4089, 1.0f, 0};
}

class MenuLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = root / "TollarineArcade/";
        fs::create_directories(folder);
        ResetBinding(folder);
        ::setenv("FAKE_TA_LOG", (root / "calls.txt").c_str(), 1);
        ::unsetenv("FAKE_TA_INIT_CODE");
        ::unsetenv("FAKE_TA_UPDATE_AFTER");
        platform::ClearScriptedAnswers();
    }
    void TearDown() override
    {
        if (!TA_State.unusable) TA_Unload();
        TA_State = TA_Binding{};
        ::unsetenv("FAKE_TA_LOG");
        ::unsetenv("FAKE_TA_INIT_CODE");
        ::unsetenv("FAKE_TA_UPDATE_AFTER");
        platform::ClearScriptedAnswers();
    }

    void Install(const std::string& variant, const std::string& where = "")
    {
        fs::create_directories(folder + where);
        fs::copy_file(kFakes + "/" + variant + "/TollarineArcade.so", folder + where + "TollarineArcade.so",
                      fs::copy_options::overwrite_existing);
    }
    int Load() { return TA_LoadLibrary(60, "Velmorine", 4089, 1.0f, 0); }
    bool StillMapped() const
    {
        void* handle = ::dlopen((folder + "TollarineArcade.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    }
    std::string Calls() const { return testsupport::ReadFile(root / "calls.txt"); }
    void ClearCalls() const { testsupport::WriteFile(root / "calls.txt", ""); }
    // The number of message boxes shown since the answers were given.
    int BoxesShown(int given)
    {
        int left = 0;
        while (platform::NextScriptedAnswer()) ++left;
        return given - left;
    }
    void GiveAnswers(int count)
    {
        for (int i = 0; i < count; ++i) platform::PushScriptedAnswer("ok");
    }

    testsupport::TempDir root;
    std::string folder;
};

TEST_F(MenuLibrary, LoadFailuresNameTheirCauseAndLeaveNothingBound)
{
    EXPECT_EQ(Load(), TA_ErrLibraryNotLoaded);
    EXPECT_NE(std::string(TA_GetLastErrorText()).find("\"TollarineArcade\" subfolder"), std::string::npos);

    Install("no_shutdown");
    EXPECT_EQ(Load(), TA_ErrExportMissing);
    EXPECT_STREQ(TA_GetLastErrorText(), "Could not link to 'tadll_ShutDown' function within the dll.");
    EXPECT_EQ(TA_State.module, nullptr);
    EXPECT_EQ(TA_State.entry.GetDLLVersionAsString, nullptr);
    EXPECT_FALSE(StillMapped());
}

TEST_F(MenuLibrary, AFailedStartKeepsTheLibrarysTextAfterTheLibraryIsGone)
{
    Install("whole");
    ::setenv("FAKE_TA_INIT_CODE", "6", 1);
    EXPECT_EQ(Load(), 6);
    EXPECT_FALSE(StillMapped());
    EXPECT_EQ(TA_State.entry.GetLastErrorInformation, nullptr);
    EXPECT_STREQ(TA_GetLastErrorText(), "The fake library could not write into its folder.");
    // Every wrapper answers without the library.
    EXPECT_TRUE(TA_IsMenuComplete());
    EXPECT_EQ(TA_GetRectCount(), 0);
    EXPECT_FALSE(TA_ForwardMessage(nullptr, WM_KEYDOWN, 0, 0));
    TA_DrawNextFrame(nullptr, 0, 2, 0);
    EXPECT_EQ(Calls(), "Initialize 60 4089 6\n");
}

// The suite's program has the library of this tree beside it, as the game has.
TEST_F(MenuLibrary, TheStartLooksBesideTheProgramAndCallsBeforeItAreReported)
{
    GiveAnswers(1);
    TA_GetRectCount();
    EXPECT_EQ(BoxesShown(1), 1);
    EXPECT_EQ(TA_Startup(60, "Velmorine", 4089, 1.0f, 0), TA_Ok) << TA_GetLastErrorText();
    EXPECT_EQ(TA_State.identity.applicationName, "Velmorine");
    EXPECT_TRUE(TA_State.libraryFolder.ends_with("/bin/TollarineArcade/")) << TA_State.libraryFolder;
}

// The game's window procedure hands every message to the library first, once the library is bound.
TEST_F(MenuLibrary, TheWindowProcedureForwardsTheGamesMessagesToTheLibrary)
{
    Install("whole");
    ASSERT_EQ(Load(), TA_Ok);
    ClearCalls();
    EXPECT_EQ(GP_WindowProc(nullptr, WM_KEYDOWN, 'A', 0), 1);
    EXPECT_EQ(GP_WindowProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0), 1);
    EXPECT_EQ(Calls(), "Message 256\nMessage 513\n");
    TA_Unload();
}

TEST_F(MenuLibrary, ASessionForwardsMessagesAndGivesTheLibrarysRectangles)
{
    Install("whole");
    ASSERT_EQ(Load(), TA_Ok);
    EXPECT_EQ(TA_EnterMenu(1, 640, 480), 0);
    EXPECT_TRUE(TA_ForwardMessage(nullptr, WM_KEYDOWN, 0, 0));
    EXPECT_FALSE(TA_IsMenuComplete());
    ASSERT_EQ(TA_GetRectCount(), 2);
    TA_UpdateRect rect{};
    TA_GetRect(rect, 1);
    EXPECT_EQ(rect.right, 11);
    TA_Unload();
    EXPECT_FALSE(StillMapped());
    EXPECT_NE(Calls().find("ShutDown"), std::string::npos);
}

// The library of this tree, with the archive the build writes, started as the game starts it and shut down. It runs
// all its static initialisers when it is loaded; its unload must free everything they made, so that it can be
// loaded again (as after an update) and the process ends with nothing lost (the sanitizer build checks for leaks
// at exit).
TEST_F(MenuLibrary, TheLibraryOfThisTreeStartsAndGoesWithEverythingItMade)
{
    const std::string dist = testsupport::DistDir() + "/TollarineArcade/";
    fs::copy_file(dist + "TollarineArcade.so", folder + "TollarineArcade.so");
    fs::copy_file(dist + "Arcade.dat", folder + "Arcade.dat");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Load(), TA_Ok) << TA_GetLastErrorText();
        EXPECT_STREQ(TA_GetLastErrorText(), "Extended error information is not available for the last error.");
        EXPECT_STREQ(TA_State.entry.GetDLLVersionAsString(), "Tollarine Arcade DLL Version 1.0 Build 3");
        TA_Unload();
        EXPECT_FALSE(StillMapped()) << "round " << round;
    }
    EXPECT_FALSE(fs::exists(folder + "TestDestinationReadibility.txt"));
}

// A library folder the library cannot write into: the start fails with the library's code and its own text, which
// the game keeps after the library is gone.
TEST_F(MenuLibrary, TheLibraryOfThisTreeRefusesAFolderItCannotWriteInto)
{
    fs::copy_file(testsupport::DistDir() + "/TollarineArcade/TollarineArcade.so", folder + "TollarineArcade.so");
    fs::create_directories(folder + "TestDestinationReadibility.txt");
    EXPECT_EQ(Load(), TA_ERROR_CODE_FOLDER_NOT_WRITABLE);
    EXPECT_FALSE(StillMapped());
    EXPECT_NE(std::string(TA_GetLastErrorText()).find("write a file the the 'TollarineArcade' folder failed"),
              std::string::npos)
        << TA_GetLastErrorText();
}

class MenuLibraryUpdate : public MenuLibrary {
protected:
    // A loaded library in a session that asks for an update after its first frame, with its backup made.
    void StartSessionThatAsksForAnUpdate()
    {
        Install("whole");
        Install("whole", "Backup/");
        for (const std::string where : {"", "Backup/"})
            testsupport::WriteFile(folder + where + "Arcade.dat", EmptyArchive("arcade"));
        ASSERT_EQ(Load(), TA_Ok);
        const std::uint8_t palette[768] = {7};
        TA_SendPalette(palette);
        ASSERT_EQ(TA_EnterMenu(1, 640, 480), 0);
        ::setenv("FAKE_TA_UPDATE_AFTER", "1", 1);
        TA_DrawNextFrame(nullptr, 0, 2, 0);
        ::unsetenv("FAKE_TA_UPDATE_AFTER");
        ASSERT_TRUE(TA_State.updatePending);
        ClearCalls();
    }

    // For the next case of a table: no library loaded, no files, the binding as the fixture made it.
    void StartAfresh()
    {
        TA_Unload();
        fs::remove_all(folder);
        ResetBinding(folder);
    }

public:
    // The frame that applies the update, with what it wrote on the terminal.
    std::string DrawAndTellTheTerminal()
    {
        testing::internal::CaptureStderr();
        TA_DrawNextFrame(nullptr, 0, 2, 0);
        return testing::internal::GetCapturedStderr();
    }
    // The frame after a refused update: the library that never went asks for nothing and shows the failure page.
    void ExpectTheLibraryKeptRunning()
    {
        EXPECT_EQ(Calls(), "EnterMenuSession 1 640 480\nDraw 1 1\n");
        EXPECT_TRUE(StillMapped());
        EXPECT_FALSE(TA_State.unusable);
        ClearCalls();
        TA_DrawNextFrame(nullptr, 0, 2, 0);
        EXPECT_TRUE(TA_ForwardMessage(nullptr, WM_KEYDOWN, 0, 0));
        EXPECT_EQ(Calls(), "Draw 1 0\nMessage 256\n");
    }
};

TEST_F(MenuLibraryUpdate, TheNextFrameSwapsTheFilesAndEntersTheSessionAgain)
{
    StartSessionThatAsksForAnUpdate();
    EXPECT_FALSE(TA_ForwardMessage(nullptr, WM_KEYDOWN, 0, 0));
    EXPECT_FALSE(TA_IsMenuComplete());

    Install("whole", "Update/");
    testsupport::WriteFile(folder + "Update/Arcade.qxd", "archive");
    testsupport::WriteFile(folder + "Update/Extra.QXD", "an archive the update does not name");
    testsupport::WriteFile(folder + "Update/Pages.dat", EmptyArchive("new"));
    testsupport::WriteFile(folder + "Pages.dat", EmptyArchive("old"));
    ::chmod((folder + "Pages.dat").c_str(), 0444);
    testsupport::WriteFile(folder + "Arcade/Cache/page.bin", "cached");

    TA_DrawNextFrame(nullptr, 0, 2, 0);
    EXPECT_EQ(Calls(), "ShutDown\nInitialize 60 4089 6\nSetPalette 7\nEnterMenuSession 1 640 480\nDraw 0 0\n");
    EXPECT_EQ(testsupport::ReadFile(folder + "Pages.dat"), EmptyArchive("new"));
    EXPECT_FALSE(fs::exists(folder + "Arcade.qxd"));
    EXPECT_FALSE(fs::exists(folder + "Extra.QXD"));
    EXPECT_FALSE(fs::exists(folder + "Update"));
    EXPECT_FALSE(fs::exists(folder + "Update.swap"));
    EXPECT_FALSE(fs::exists(folder + "Arcade"));
    EXPECT_FALSE(TA_State.updatePending);
}

// Everything that can be checked while the library runs is checked before it goes: an update that would fail
// leaves it loaded, in a session entered again on the failure page, with the installed files as they were.
TEST_F(MenuLibraryUpdate, AnUpdateThatCannotBeAppliedLeavesTheLibraryRunning)
{
    struct Case {
        const char* name;
        void (*stage)(const std::string& folder);
        const char* reason;  // what the refusal says
    };
    const Case cases[] = {
        {"a library file that does not load",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/TollarineArcade.so",
                                    "\x7f"
                                    "ELF cut");
         },
         "the staged library file does not load"},
        {"a library file without every export",
         [](const std::string& f) {
             fs::create_directories(f + "Update");
             fs::copy_file(kFakes + "/no_shutdown/TollarineArcade.so", f + "Update/TollarineArcade.so");
         },
         "the staged library file does not load"},
        {"an archive cut short",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Arcade.dat", EmptyArchive("new").substr(0, 15));
         },
         "a staged archive is not whole"},
        {"an archive cut short in its comment",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Arcade.dat", EmptyArchive("the new archive").substr(0, 30));
         },
         "a staged archive is not whole"},
        // The end record found is that of an archive stored in it, with the rest of that member after it.
        {"an archive cut short after an archive it holds",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Arcade.dat", EmptyArchive("") + "the rest of the member");
         },
         "a staged archive is not whole"},
        {"a folder where a staged file goes",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Pages.dat", EmptyArchive("new"));
             fs::remove(f + "Pages.dat");
             fs::create_directories(f + "Pages.dat/inside");
         },
         "a folder stands where a file goes"},
        {"no backup to go back to",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Pages.dat", EmptyArchive("new"));
             fs::remove_all(f + "Backup");
         },
         "there is no backup of the library to go back to"},
        {"a backup without its archive",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Pages.dat", EmptyArchive("new"));
             fs::remove(f + "Backup/Arcade.dat");
         },
         "there is no backup of the library to go back to"},
        {"an update that leaves the folder without its archive",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Pages.dat", EmptyArchive("new"));
             fs::remove(f + "Arcade.dat");
         },
         "the update would leave the library folder without Arcade.dat"},
        {"no room to put the backup back",
         [](const std::string& f) {
             testsupport::WriteFile(f + "Update/Pages.dat", EmptyArchive("new"));
             // A sparse backup file larger than the free space.
             testsupport::WriteFile(f + "Backup/Arcade.dat", "");
             fs::resize_file(f + "Backup/Arcade.dat", fs::space(f).available + (std::uintmax_t{1} << 30));
         },
         "there is no room to put the backup back"},
        {"nothing staged", [](const std::string& f) { testsupport::WriteFile(f + "Update/Arcade.qxd", "part"); },
         "nothing is staged"},
        // The update is refused at once, rather than waiting for an answer that cannot come.
        {"no program to load the library file on trial",
         [](const std::string& f) {
             fs::create_directories(f + "Update");
             fs::copy_file(kFakes + "/whole/TollarineArcade.so", f + "Update/TollarineArcade.so");
             TA_State.trialProgram = f + "Missing/VelmorineLibraryTrial";
         },
         "the program that loads a library file on trial cannot be started: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSessionThatAsksForAnUpdate();
        testsupport::WriteFile(folder + "Pages.dat", EmptyArchive("old"));
        c.stage(folder);
        const std::string terminal = DrawAndTellTheTerminal();
        EXPECT_NE(terminal.find(std::string("The arcade's update is not applied: ") + c.reason), std::string::npos)
            << terminal;
        ExpectTheLibraryKeptRunning();
        EXPECT_FALSE(fs::exists(folder + "Update"));
        if (fs::is_regular_file(folder + "Pages.dat")) {
            EXPECT_EQ(testsupport::ReadFile(folder + "Pages.dat"), EmptyArchive("old"));
        }
        StartAfresh();
    }
}

// A backup file the listing finds but whose size cannot be read (its path is longer than the system takes, though
// its folder's is not) counts as no room, rather than as a size that wraps the sum of them.
TEST_F(MenuLibraryUpdate, ABackupFileWhoseSizeCannotBeReadRefusesTheUpdate)
{
    std::string deep = root.path().string();
    while (deep.size() < PATH_MAX - 200) deep += "/" + std::string(100, 'd');
    folder = deep + "/TollarineArcade/";
    fs::create_directories(folder);
    ResetBinding(folder);
    StartSessionThatAsksForAnUpdate();
    testsupport::WriteFile(folder + "Pages.dat", EmptyArchive("old"));
    testsupport::WriteFile(folder + "Update/Pages.dat", EmptyArchive("new"));
    // Made and removed through its folder: no path names it.
    struct LongNamedFile {
        int backup;
        const std::string name = std::string(NAME_MAX, 'b');
        explicit LongNamedFile(const std::string& folder) : backup(::open(folder.c_str(), O_RDONLY | O_DIRECTORY))
        {
            ::close(::openat(backup, name.c_str(), O_WRONLY | O_CREAT, 0644));
        }
        ~LongNamedFile()
        {
            ::unlinkat(backup, name.c_str(), 0);
            ::close(backup);
        }
    } unreadable(folder + "Backup");
    ASSERT_EQ(::faccessat(unreadable.backup, unreadable.name.c_str(), F_OK, 0), 0);

    const std::string terminal = DrawAndTellTheTerminal();
    EXPECT_NE(terminal.find("The arcade's update is not applied: the size of a backup file cannot be read"),
              std::string::npos)
        << terminal;
    ExpectTheLibraryKeptRunning();
    EXPECT_EQ(testsupport::ReadFile(folder + "Pages.dat"), EmptyArchive("old"));
}

// Root writes into any folder, so a run as root leaves it for the child that makes the update.
[[noreturn]] void RunWithoutRoot(const std::string& root, void (*body)())
{
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        ::chmod(root.c_str(), 0755);
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) std::_Exit(2);
    }
    body();
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

// A library folder that has become read-only: the update is refused before the library goes, and the arcade goes
// on with it.
TEST_F(MenuLibraryUpdate, AReadOnlyLibraryFolderLeavesTheArcadeRunning)
{
    StartSessionThatAsksForAnUpdate();
    Install("whole", "Update/");
    ::chmod((root / "calls.txt").c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    static MenuLibraryUpdate* test = nullptr;
    test = this;
    EXPECT_EXIT(RunWithoutRoot(root.path().string(),
                               [] {
                                   TA_DrawNextFrame(nullptr, 0, 2, 0);
                                   test->ExpectTheLibraryKeptRunning();
                               }),
                ::testing::ExitedWithCode(0), "The arcade's update is not applied: the folder cannot be written");
    ::chmod(folder.c_str(), 0755);
}

// The journal of the swap cannot be written (a folder has its name): no file moves, the next frame hears of a
// failed update, and the session log says why.
// The journal is written as the game's own files are (whole, synced, through the file layer): a folder in its place,
// or a disk without room for it, and nothing moves.
TEST_F(MenuLibraryUpdate, ASwapThatCannotKeepItsJournalMovesNothing)
{
    const platform::FileFaultHook noRoomForTheJournal = [](const char* path, platform::FileAccess access) {
        return access == platform::FileAccess::Write && testsupport::EndsWith(path, "/Update.swap") ? ENOSPC : 0;
    };
    for (const bool folderInItsPlace : {true, false}) {
        SCOPED_TRACE(folderInItsPlace ? "a folder in its place" : "no room for it");
        StartSessionThatAsksForAnUpdate();
        testsupport::WriteFile(folder + "Update/Pages.dat", EmptyArchive("new"));
        testsupport::WriteFile(folder + "Pages.dat", EmptyArchive("old"));
        if (folderInItsPlace) fs::create_directories(folder + "Update.swap");
        std::string terminal;
        {
            testsupport::FileFaults faults(folderInItsPlace ? nullptr : noRoomForTheJournal);
            terminal = DrawAndTellTheTerminal();
        }
        EXPECT_NE(terminal.find("Update.swap could not note \"moving in\" (write: " +
                                std::string(folderInItsPlace ? "Is a directory" : "No space left on device")),
                  std::string::npos)
            << terminal;
        const std::string calls = Calls();
        EXPECT_NE(calls.find("Initialize 60 4089 6\nSetPalette 7\nEnterMenuSession 1 640 480\nDraw 1 1\n"),
                  std::string::npos)
            << calls;
        EXPECT_EQ(testsupport::ReadFile(folder + "Pages.dat"), EmptyArchive("old"));
        EXPECT_FALSE(fs::exists(folder + "Update"));
        EXPECT_TRUE(testsupport::TemporariesOf(folder + "Update.swap").empty());
        EXPECT_FALSE(TA_State.unusable);
        StartAfresh();
    }
}

// The new library loads but does not start, and neither does its backup.
TEST_F(MenuLibraryUpdate, AReloadThatFailsTwiceLeavesTheLibraryUnusable)
{
    StartSessionThatAsksForAnUpdate();
    Install("whole", "Update/");
    ::setenv("FAKE_TA_INIT_CODE", "5", 1);
    GiveAnswers(3);
    const std::string terminal = DrawAndTellTheTerminal();
    EXPECT_TRUE(TA_State.unusable);
    EXPECT_EQ(BoxesShown(3), 1);
    EXPECT_NE(terminal.find("The arcade's updated library did not start"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("The arcade's backup did not start either"), std::string::npos) << terminal;

    GiveAnswers(3);
    EXPECT_EQ(TA_EnterMenu(1, 640, 480), TA_ErrLibraryUnusable);  // no session: the game stays on its form
    EXPECT_EQ(BoxesShown(3), 1);
    EXPECT_TRUE(TA_IsMenuComplete());
    EXPECT_FALSE(TA_ForwardMessage(nullptr, WM_KEYDOWN, 0, 0));
    TA_UpdateRect rect{5, 5, 5, 5};
    TA_GetRect(rect, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 1);
    EXPECT_EQ(rect.bottom, 1);
    EXPECT_NE(std::string(TA_GetLastErrorText()).find("unrecoverable"), std::string::npos);
}

// Once the restore has begun, every sync of the library's folder fails, as a disk that fails its writes does.
std::atomic<bool> restoreBegun{false};
int FolderSyncFailsOnceTheRestoreBegins(const char* path, platform::FileAccess access)
{
    if (access == platform::FileAccess::Write && testsupport::EndsWith(path, ".restoring")) restoreBegun = true;
    const bool ofTheFolder =
        testsupport::EndsWith(path, "/TollarineArcade") || testsupport::EndsWith(path, "/TollarineArcade/");
    return access == platform::FileAccess::Sync && restoreBegun && ofTheFolder ? EIO : 0;
}

int NoRoomForTheArchivesCopy(const char* path, platform::FileAccess access)
{
    return access == platform::FileAccess::Write && testsupport::EndsWith(path, "/Arcade.dat.restoring") ? ENOSPC : 0;
}

// The restore after an updated library that does not start cannot put the backup back whole: no room for the
// archive's copy, or a library folder that cannot be synced once the copies are in. No library is loaded beside a file
// of the new edition or one the disk may not keep, the journal stays, a start that cannot restore either loads none,
// and the next start that can puts the backup back before it loads the library.
TEST_F(MenuLibraryUpdate, ARestoreThatFailsKeepsItsJournalAndTheNextStartFinishesIt)
{
    struct Case {
        const char* what;
        platform::FileFaultHook fault;
        std::string said;
        const char* archiveLeft;  // the edition of "Arcade.dat" the failed restore leaves in place
        const char* startSays;    // why the start that cannot finish the restore either loads nothing
    };
    const Case cases[] = {
        {"no room for the archive's copy", NoRoomForTheArchivesCopy,
         "putting its backup back: its file " + folder +
             "Arcade.dat could not be put in place (create: No space left "
             "on device)",
         "new", "backup could not be put back whole"},
        {"the folder cannot be synced", FolderSyncFailsOnceTheRestoreBegins,
         "putting its backup back: the folder " + folder + " could not be synced (sync: Input/output error)", "old",
         "could not be synced to keep it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restoreBegun = false;
        StartSessionThatAsksForAnUpdate();
        for (const std::string where : {"", "Backup/"})
            testsupport::WriteFile(folder + where + "Arcade.dat", EmptyArchive("old"));
        Install("whole", "Update/");
        testsupport::WriteFile(folder + "Update/Arcade.dat", EmptyArchive("new"));
        ::setenv("FAKE_TA_INIT_CODE", "5", 1);
        GiveAnswers(3);
        {
            const testsupport::FileFaults faults(c.fault);
            const std::string terminal = DrawAndTellTheTerminal();
            EXPECT_NE(terminal.find(c.said), std::string::npos) << terminal;
            EXPECT_TRUE(TA_State.unusable);
            EXPECT_FALSE(StillMapped());
            EXPECT_EQ(testsupport::ReadFile(folder + "Arcade.dat"), EmptyArchive(c.archiveLeft));
            EXPECT_EQ(testsupport::ReadFile(folder + "Update.swap"), "restoring");

            // The new library still does not start, and the backup still cannot be put back.
            ResetBinding(folder);
            testing::internal::CaptureStderr();
            EXPECT_EQ(TA_LoadAtStartup(), TA_ErrLibraryNotLoaded);
            testing::internal::GetCapturedStderr();
            EXPECT_FALSE(StillMapped());
            EXPECT_NE(std::string(TA_GetLastErrorText()).find(c.startSays), std::string::npos) << TA_GetLastErrorText();
            EXPECT_EQ(testsupport::ReadFile(folder + "Update.swap"), "restoring");
            EXPECT_TRUE(fs::exists(folder + "Update.editions"));
        }
        ::unsetenv("FAKE_TA_INIT_CODE");
        ResetBinding(folder);
        EXPECT_EQ(TA_LoadAtStartup(), TA_Ok) << TA_GetLastErrorText();
        EXPECT_EQ(testsupport::ReadFile(folder + "Arcade.dat"), EmptyArchive("old"));
        EXPECT_FALSE(fs::exists(folder + "Update.swap"));
        EXPECT_FALSE(fs::exists(folder + "Update.editions"));
        EXPECT_TRUE(TA_State.lastUpdateFailed);
        StartAfresh();
    }
}

// The trial load runs in a fresh program: a lock that another thread of the game holds at that moment (here the
// loader's own, which a thread walking the loaded modules holds) is free there, where in a forked copy of the game it
// would stay held for ever.
TEST_F(MenuLibraryUpdate, ALibraryLoadsOnTrialWhileAnotherThreadHoldsTheLoadersLock)
{
    Install("whole", "Update/");
    struct Walk {
        std::atomic<bool> inside{false}, done{false};
    } walk;
    std::thread walker([&walk] {
        dl_iterate_phdr(
            [](dl_phdr_info*, std::size_t, void* data) {
                auto* w = static_cast<Walk*>(data);
                w->inside = true;
                while (!w->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            },
            &walk);
    });
    while (!walk.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const TA_Trial trial = TA_TryLibraryFile(folder + "Update/TollarineArcade.so");
    walk.done = true;
    walker.join();
    EXPECT_EQ(trial, TA_Trial::Loaded);
}

// ---- The start

class MenuLibraryStart : public MenuLibrary {
protected:
    int StartWithLog()
    {
        CGP_Log log((root / "Exception.log").c_str());
        log.Open();
        return TA_LoadAtStartup();
    }
    std::string Log() const { return testsupport::ReadFile(root / "Exception.log"); }
};

TEST_F(MenuLibraryStart, ALibraryThatDoesNotLoadIsPutBackFromTheBackupWithALineInTheLog)
{
    testsupport::WriteFile(folder + "TollarineArcade.so",
                           "\x7f"
                           "ELF damaged on the disk");
    Install("whole", "Backup/");
    testsupport::WriteFile(folder + "Backup/Arcade.dat", EmptyArchive("arcade"));
    EXPECT_EQ(StartWithLog(), TA_Ok) << TA_GetLastErrorText();
    EXPECT_EQ(testsupport::ReadFile(folder + "TollarineArcade.so"),
              testsupport::ReadFile(kFakes + "/whole/TollarineArcade.so"));
    EXPECT_NE(Log().find("The arcade's library did not start"), std::string::npos) << Log();
    EXPECT_TRUE(TA_State.lastUpdateFailed);
    EXPECT_FALSE(fs::exists(folder + "Update.swap"));
}

// A library that starts but refuses its start is not the file's fault: the backup stays where it is.
TEST_F(MenuLibraryStart, ALibraryThatRefusesItsStartKeepsItsFiles)
{
    Install("whole");
    testsupport::WriteFile(folder + "Backup/TollarineArcade.so", "backup");
    ::setenv("FAKE_TA_INIT_CODE", "6", 1);
    EXPECT_EQ(StartWithLog(), 6);
    EXPECT_EQ(testsupport::ReadFile(folder + "Backup/TollarineArcade.so"), "backup");
    EXPECT_EQ(Log().find("did not start"), std::string::npos) << Log();
}

// A swap ended before the disk held the staged library file whole, by a game that kept no record: the cut file never
// goes into place. The backup goes back where there is one; without one, the files in place stay, as neither of them
// has left "Update/".
TEST_F(MenuLibraryStart, AnUnfinishedSwapNeverMovesACutLibraryIntoPlace)
{
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        fs::remove_all(folder);
        fs::remove(root / "Exception.log");
        Install("whole");
        testsupport::WriteFile(folder + "Arcade.dat", EmptyArchive("in place"));
        if (withBackup) {
            Install("whole", "Backup/");
            testsupport::WriteFile(folder + "Backup/Arcade.dat", EmptyArchive("backup"));
        }
        testsupport::WriteFile(folder + "Update.swap", "moving in");
        testsupport::WriteFile(folder + "Update/TollarineArcade.so",
                               "\x7f"
                               "ELF cut");
        testsupport::WriteFile(folder + "Update/Arcade.dat", EmptyArchive("new"));
        ASSERT_EQ(StartWithLog(), TA_Ok) << TA_GetLastErrorText();
        EXPECT_EQ(testsupport::ReadFile(folder + "TollarineArcade.so"),
                  testsupport::ReadFile(kFakes + "/whole/TollarineArcade.so"));
        EXPECT_EQ(testsupport::ReadFile(folder + "Arcade.dat"), EmptyArchive(withBackup ? "backup" : "in place"));
        EXPECT_NE(
            Log().find(withBackup ? "The arcade's update cannot be finished: the staged library file does not load"
                                  : "The arcade's files from before its update are in place whole"),
            std::string::npos)
            << Log();
        EXPECT_FALSE(fs::exists(folder + "Update"));
        EXPECT_FALSE(fs::exists(folder + "Update.swap"));
        TA_Unload();
        ResetBinding(folder);
    }
}

// The record of the swap's editions is a file on the disk like any other: one that is not sealed as the game seals
// it, or whose seal holds lines the game never writes (a file outside the library folder or none of the library's, an
// edition of absent files, a new file absent), counts as none, and the swap is judged by the files alone. Nothing
// outside the folder is touched.
TEST_F(MenuLibraryStart, ARecordThatIsNotOneTheGameWritesCountsAsNone)
{
    testsupport::WriteFile(root / "outside.dat", "someone else's");
    Install("whole");
    Install("whole", "Backup/");
    for (const std::string where : {"", "Backup/"})
        testsupport::WriteFile(folder + where + "Arcade.dat", EmptyArchive("arcade"));
    TA_Editions backup;
    ASSERT_TRUE(TA_DescribeFiles(folder + "Backup/", {"Arcade.dat", "TollarineArcade.so"}, &backup.oldFiles));
    const std::string whole = TA_EditionsText(backup);
    const std::string sealed[] = {whole + "old absent ../outside.dat\n",
                                  whole + "old 5 not-hex Voices.dat\n",
                                  whole + "new absent Arcade.dat\n",
                                  whole + "old absent Update.swap\n",
                                  "editions 1\nold absent TollarineArcade.so\nold absent Arcade.dat\n",
                                  "not a record"};
    std::vector<std::string> records{whole};  // as the game wrote it before its records were sealed
    for (const std::string& lines : sealed) records.push_back(platform::SealText(lines));
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        fs::remove(root / "Exception.log");
        testsupport::WriteFile(folder + "Update.editions", record);
        testsupport::WriteFile(folder + "Update.swap", "restoring");
        EXPECT_EQ(StartWithLog(), TA_Ok) << TA_GetLastErrorText();
        EXPECT_EQ(testsupport::ReadFile(root / "outside.dat"), "someone else's");
        EXPECT_NE(Log().find("Update.editions counts as none"), std::string::npos) << Log();
        EXPECT_FALSE(fs::exists(folder + "Update.editions"));
        EXPECT_FALSE(fs::exists(folder + "Update.swap"));
        TA_Unload();
        ResetBinding(folder);
    }
}

// What a game killed in the middle of an update leaves is gone at the next start.
TEST_F(MenuLibraryStart, TheUpdatesLeftoversAreRemoved)
{
    Install("whole");
    for (const char* left :
         {"Update.swap.tmp", "Update.swap.tmp.4242.7", "Arcade.dat.restoring", "Backup/TollarineArcade.so.new",
          "Update/Arcade.dat", "Arcade/Update/Update.qxd", "Arcade/Update/Update.qxd.part"})
        testsupport::WriteFile(folder + left, "left behind");
    testsupport::WriteFile(folder + "Arcade/Cache/page.bin", "cached");
    ASSERT_EQ(StartWithLog(), TA_Ok);
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Arcade", "Arcade/Cache", "Arcade/Cache/page.bin", "Backup",
                                               "TollarineArcade.so"}));
}

// Links in the library's folder lead the start's clearing out of it nowhere: "Update", "Arcade/Update" and "Backup"
// as links to a folder of files, and a leftover restore copy as a link to a read-only file. The links the start
// clears go as links; the folder they point at keeps every file, and the file its mode.
TEST_F(MenuLibraryStart, LinksInTheLibrarysFolderLeadTheStartsClearingNowhereElse)
{
    using fs::perms;
    Install("whole");
    testsupport::TempDir elsewhere;
    testsupport::WriteFile(elsewhere / "photos/holiday.jpg", "photo");
    testsupport::WriteFile(elsewhere / "notes.txt.new", "notes");
    fs::permissions(elsewhere / "notes.txt.new", perms::owner_read);
    fs::create_directories(folder + "Arcade");
    for (const char* link : {"Update", "Arcade/Update", "Backup"}) fs::create_symlink(elsewhere.path(), folder + link);
    fs::create_symlink(elsewhere / "notes.txt.new", folder + "Arcade.dat.restoring");
    ASSERT_EQ(StartWithLog(), TA_Ok);
    EXPECT_EQ(testsupport::ReadFile(elsewhere / "photos/holiday.jpg"), "photo");
    EXPECT_EQ(testsupport::ReadFile(elsewhere / "notes.txt.new"), "notes");
    EXPECT_EQ(fs::status(elsewhere / "notes.txt.new").permissions(), perms::owner_read);
    for (const char* cleared : {"Update", "Arcade/Update", "Arcade.dat.restoring"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder + cleared))) << cleared;
}

// A staging folder that became a link while the game ran: clearing its downloaded archives, named as a folder
// ("Update/") or not, leaves those of the folder it points at.
TEST_F(MenuLibraryStart, ClearingDownloadedArchivesLeavesAFolderTheStagingFolderLinksTo)
{
    testsupport::TempDir elsewhere;
    testsupport::WriteFile(elsewhere / "Pages.qxd", "someone else's");
    fs::create_symlink(elsewhere.path(), folder + "Update");
    for (const std::string& named : {folder + "Update/", folder + "Update"}) {
        TA_DeleteFilesWhere(named, TA_IsDownloadedArchive);
        EXPECT_EQ(testsupport::ReadFile(elsewhere / "Pages.qxd"), "someone else's") << named;
    }
}

}  // namespace
