// The library's state after its start, read inside the process: the registry's settings, the start's failures and
// the warnings of its shut-down, and what the start clears away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "FileCallFaults.h"
#include "InProcessLibrary.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "front/LibraryFolders.h"

namespace {

using namespace fronttest;

// The root key of the library's registry settings; the application key below sits under it, with
// the same path that GetApplicationRegistryKey(60) gives in a later test.
constexpr const char* kRoot = "SOFTWARE\\TollarineArcade";
constexpr const char* kApplicationKey = "SOFTWARE\\TollarineArcade\\60";

class LibraryStart : public InProcessLibrary {};

// One row of the table: a registry setup run on an emptied registry, the two arguments given to
// Start, and what that start must leave behind; the channel, connection and name fields are
// checked only for rows whose code is TA_ERROR_CODE_NONE.
struct RegistryCase {
    const char* name;
    std::function<void()> registry;
    int libVersion;
    std::int16_t debugBuild;
    TA_ResultCode16 code;
    const char* errorStart;  // null: no error text
    int boxes;
    int debugMode;
    bool initialized;
    int channelID;
    bool alwaysConnected;
};

TEST_F(LibraryStart, TheRegistrySettingsAndTheArgumentsGiveTheStatesTable)
{
    // Read across the rows: a debug build with no DebugMode gives DebugMode 1 and no box, while
    // DebugMode 3 gives 3 and one box; ChannelID is 4089 unless the application key sets one;
    // AlwaysConnected is true only for the value 1, so 2 leaves it false.
    const RegistryCase cases[] = {
        {"old library version", [] {}, 5, 0, TA_ERROR_CODE_PROBLEM_INITIALIZING_DLL,
         "Your application is using an old version", 1, 0, false, 0, false},
        {"forced failure", [] { SetDword(kRoot, "DebugMode", 2); }, 6, 0, TA_ERROR_CODE_PROBLEM_INITIALIZING_DLL,
         "This was a forced TA_ERROR_CODE_PROBLEM_INITIALIZING_DLL runtime error for test purposes.", 0, 2, true, 0,
         false},
        {"debug build without a DebugMode", [] {}, 6, 1, TA_ERROR_CODE_NONE, nullptr, 0, 1, true, 4089, false},
        {"debug build with a DebugMode", [] { SetDword(kRoot, "DebugMode", 3); }, 6, 1, TA_ERROR_CODE_NONE, nullptr, 1,
         3, true, 4089, false},
        {"channel and connection from the registry",
         [] {
             SetDword(kApplicationKey, "ChannelID", 77);
             SetDword(kRoot, "AlwaysConnected", 1);
         },
         6, 0, TA_ERROR_CODE_NONE, nullptr, 0, 0, true, 77, true},
        {"AlwaysConnected other than 1", [] { SetDword(kRoot, "AlwaysConnected", 2); }, 6, 0, TA_ERROR_CODE_NONE,
         nullptr, 0, 0, true, 4089, false},
    };
    // Each row starts from reset state and an empty registry, so no setting or flag from an
    // earlier row carries into the next start.
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLibraryState();
        ClearRegistry();
        c.registry();
        // Answers are queued before Start, so any box the start shows is answered rather than left
        // waiting; the row's count of boxes is checked after it.
        GiveAnswers(3);
        EXPECT_EQ(Start(c.libVersion, c.debugBuild), c.code);
        EXPECT_EQ(BoxesShown(3), c.boxes);
        const ArcadeState& state = GetArcadeState();
        const char* error = GetAPIState().lastErrorText;
        // rfind(prefix, 0) returns 0 only when the text starts with the prefix; a null text is
        // read as empty, so a row that expects text fails instead of crashing.
        if (c.errorStart)
            EXPECT_EQ(std::string(error ? error : "").rfind(c.errorStart, 0), 0u) << (error ? error : "(none)");
        else
            EXPECT_EQ(error, nullptr);
        EXPECT_EQ(state.DebugMode, c.debugMode);
        EXPECT_EQ(state.Initialized, c.initialized);
        // After every start, failed or not, the start must no longer be marked as running.
        EXPECT_FALSE(state.Initializing);
        if (c.code == TA_ERROR_CODE_NONE) {
            EXPECT_EQ(state.ChannelID, c.channelID);
            EXPECT_EQ(state.AlwaysConnected, c.alwaysConnected);
            EXPECT_EQ(state.ApplicationName, CString("Velmorine"));
            // A successful start leaves the working directory at the parent of the library folder.
            EXPECT_EQ(fs::current_path(), fs::path(folder).parent_path());
        }
    }
}

TEST_F(LibraryStart, ShutDownWarnsOfAnUnusedRectangleSystemOnceASessionWasEntered)
{
    ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    const std::string rectangles = "TA_GetNumberOfRectsToUpdate was never called";
    const std::string minimal = "was never called with 'DrawType' set to 'TA_DRAW_TYPE_MINIMAL'";
    struct Case {
        bool anySession, rectsUsed, minimalSeen, updateRequired, warnsRects, warnsMinimal;
    };
    // The rows: with no session entered there is no warning; a session with neither rectangles nor
    // a minimal draw gives both warnings; a required system update drops only the minimal-draw
    // warning; with rectangles used and a minimal draw seen, neither warning appears.
    const Case cases[] = {
        {false, false, false, false, false, false},
        {true, false, false, false, true, true},
        {true, false, false, true, true, false},
        {true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        ArcadeState& state = GetArcadeState();
        // TA_ShutDown clears Initialized, as the check below shows, so each row sets it again
        // before shutting down once more.
        state.Initialized = true;
        state.AnySessionEntered = c.anySession;
        state.RectSystemUsed = c.rectsUsed;
        state.MinimalDrawSeen = c.minimalSeen;
        state.SystemUpdateRequired = c.updateRequired;
        debugOutput.clear();
        TA_ShutDown();
        EXPECT_EQ(debugOutput.find(rectangles) != std::string::npos, c.warnsRects) << debugOutput;
        EXPECT_EQ(debugOutput.find(minimal) != std::string::npos, c.warnsMinimal) << debugOutput;
        EXPECT_FALSE(state.Initialized);
    }
}

TEST_F(LibraryStart, TheInstallFoldersLieUnderARealProgramFilesFolder)
{
    const std::string programFiles = root / "Program Files";
    EXPECT_EQ(std::string(GetProgramFilesFolder().GetText()), programFiles);
    EXPECT_TRUE(fs::is_directory(programFiles));
    // Install paths are built with backslashes on top of the real Program Files folder under the
    // test root.
    EXPECT_EQ(std::string(GetChannelFolder(4089).GetText()), programFiles + "\\TollarineArcade\\Channels\\4089");
    EXPECT_EQ(std::string(GetArcadeFolder().GetText()), programFiles + "\\TollarineArcade\\Arcade");
    EXPECT_EQ(std::string(GetApplicationRegistryKey(60).GetText()), "SOFTWARE\\TollarineArcade\\60");
}

// A game killed while the library writes a file of its cache (here a sequence converted for the display) leaves the
// write's temporary beside the file. The next start removes such temporaries of the cache, at any depth, and nothing
// else: not the cache's files, not files of other names, not what a link there points at.
TEST_F(LibraryStart, AKillWhileTheCacheIsWrittenLeavesNoTemporaryAfterTheNextStart)
{
    InstallArchive();
    ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    CSequence source;
    auto frame = std::make_unique<CFrame>();
    ASSERT_TRUE(frame->Create(4, 4, 32));
    source.AddFrame(std::move(frame));
    ASSERT_TRUE(source.SaveSequenceFile("Resources", "Spinner", 65, true, false));
    // The kill ends only the forked child, so the test process goes on to inspect what the kill
    // left.
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        // The child dies at the first rename whose path contains ".seq16.tmp.", which is the step
        // that would put the converted sequence in place.
        testsupport::ArmFileCalls(
            {.faults = {{testsupport::FileCall::Rename, 1, testsupport::kKillHere, ".seq16.tmp."}}});
        CSequence converted;
        converted.LoadFile("Resources", "Spinner", nullptr);
        // If the child gets here, no kill happened, and the parent's WIFSIGNALED check fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game was not killed in the cache's write";

    const std::string cache = folder + "Arcade/Cache/";
    // Lists every cache path whose file name contains ".tmp.", relative to the cache and sorted,
    // so it can be compared with a fixed list.
    const auto temporaries = [&cache] {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(cache))
            if (entry.path().filename().string().find(".tmp.") != std::string::npos)
                found.push_back(entry.path().lexically_relative(cache).string());
        std::sort(found.begin(), found.end());
        return found;
    };
    ASSERT_EQ(temporaries().size(), 1u) << "the kill left no temporary";
    // A temporary two folders deep, which the start must also remove.
    testsupport::WriteFile(cache + "Frames/Deep/Picture.frm16.tmp.77.0", "left by an earlier kill");
    testsupport::TempDir elsewhere;
    testsupport::WriteFile(elsewhere / "Spinner.seq16.tmp.5.6", "someone else's");
    // A linked folder with a temporary-named file in it, and a temporary-named link to that file:
    // the start must keep the link and leave its target untouched.
    fs::create_symlink(elsewhere.path(), cache + "Linked");
    fs::create_symlink(elsewhere / "Spinner.seq16.tmp.5.6", cache + "Resources/Link.seq16.tmp.5.6");
    // Names that contain ".tmp." without the shape of a cache temporary, so the start must keep
    // them.
    for (const char* kept : {"Resources/Notes.tmp.txt", "Resources/Spinner.seq16.tmp.x.1", "Resources/.tmp.1.2"})
        testsupport::WriteFile(cache + kept, "not a temporary of the cache");

    ResetLibraryState();
    ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    // Only the temporary from the killed write and the deep one are gone; the file under the
    // linked folder is never listed, because a recursive_directory_iterator does not follow folder
    // links by default.
    EXPECT_EQ(temporaries(), (std::vector<std::string>{"Resources/.tmp.1.2", "Resources/Link.seq16.tmp.5.6",
                                                       "Resources/Notes.tmp.txt", "Resources/Spinner.seq16.tmp.x.1"}));
    EXPECT_TRUE(fs::is_symlink(cache + "Resources/Link.seq16.tmp.5.6"));
    EXPECT_EQ(testsupport::ReadFile(elsewhere / "Spinner.seq16.tmp.5.6"), "someone else's");
    EXPECT_TRUE(fs::exists(cache + "Resources/Spinner.Sequence"));
    // The second start removed the temporaries without writing any debug output.
    EXPECT_EQ(debugOutput, "");
}

}  // namespace
