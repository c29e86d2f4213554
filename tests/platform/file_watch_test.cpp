/*
 * Checks platform::FileWatch against a table of single changes, each made in a fresh temporary
 * tree. For every case a new watch reports Changed before Watch is called, reports no change right
 * after Watch, and then reports the case's expected answer. It gives that answer twice in a row,
 * so reading Changed does not reset it.
 */
#include "platform/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each case watches a folder "shared/", a file "shared/Arcade.dat" and a file "gone/Channels/Channel.dat" whose
// folders are not there, then makes one change and says whether the watch must see it.
TEST(FileWatch, SeesChangesToWhatItWatchesButNotToItsNeighbours)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> change;
        bool seen;
    };
    // Writes a sibling ".new" file and renames it over the path, so the watched entry is swapped
    // rather than written in place.
    const auto replace = [](const std::string& path, const std::string& text) {
        WriteFile(path + ".new", text);
        fs::rename(path + ".new", path);
    };
    const std::vector<Case> cases = {
        {"nothing", [](const TempDir&) {}, false},
        {"a file made in the watched folder", [](const TempDir& t) { WriteFile(t / "Update/Staged.dat", "x"); }, true},
        {"the watched file written in place", [](const TempDir& t) { WriteFile(t / "shared/Arcade.dat", "v2"); }, true},
        {"the watched file replaced by a rename", [&](const TempDir& t) { replace(t / "shared/Arcade.dat", "v2"); },
         true},
        {"the watched file removed", [](const TempDir& t) { fs::remove(t / "shared/Arcade.dat"); }, true},
        {"a neighbour of the watched file written",
         [](const TempDir& t) { WriteFile(t / "shared/TollarineArcade.so.lock", "held"); }, false},
        {"the missing file's first missing folder made", [](const TempDir& t) { fs::create_directories(t / "gone"); },
         true},
        {"a neighbour of the missing file's first missing folder made",
         [](const TempDir& t) { fs::create_directories(t / "elsewhere"); }, false},
        {"a file only read", [](const TempDir& t) { testsupport::ReadFile(t / "shared/Arcade.dat"); }, false},
    };
    for (const Case& c : cases) {
        // Each case has its own folder and watch, so no change carries into the next case.
        const TempDir t;
        // Update/ and shared/Arcade.dat exist before watching starts, while gone/ is made only by
        // its own case.
        fs::create_directories(t / "Update");
        WriteFile(t / "shared/Arcade.dat", "v1");
        platform::FileWatch watch;
        EXPECT_TRUE(watch.Changed()) << "before any watch: " << c.name;
        // For the missing file, making "gone", its first missing folder, must be seen, while
        // making "elsewhere" beside it must not.
        watch.Watch({t / "Update/", t / "shared/Arcade.dat", t / "gone/Channels/Channel.dat"});
        EXPECT_FALSE(watch.Changed()) << "as the watch starts: " << c.name;
        c.change(t);
        EXPECT_EQ(watch.Changed(), c.seen) << c.name;
        EXPECT_EQ(watch.Changed(), c.seen) << "asked again: " << c.name;
    }
}
