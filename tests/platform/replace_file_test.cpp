#include <gtest/gtest.h>
#include <limits.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "FileFaults.h"
#include "TempDir.h"
#include "platform/replace_file.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

using testsupport::TemporariesOf;

TEST(ReplaceFileWhole, TheRenameComesOnlyAfterTheWholeTextIsWritten)
{
    TempDir dir;
    static std::string path, seenAtRename;
    path = dir / "settings.ini";
    WriteFile(path, "old");
    seenAtRename.clear();
    ASSERT_TRUE(platform::ReplaceFileWhole(path, "new text", 0644, [](const char* temporary) {
        seenAtRename = ReadFile(temporary) + "|" + ReadFile(path);
    }));
    EXPECT_EQ(seenAtRename, "new text|old");  // at that moment the old file is still whole
    EXPECT_EQ(ReadFile(path), "new text");
    EXPECT_TRUE(TemporariesOf(path).empty());
}

TEST(ReplaceFileWhole, AFailureLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    EXPECT_FALSE(platform::ReplaceFileWhole(dir / "no/such/folder/x.ini", "text"));
    // A name so long that no temporary beside it can be named.
    const std::string path = dir / std::string(NAME_MAX - 3, 'k');
    WriteFile(path, "old");
    EXPECT_FALSE(platform::ReplaceFileWhole(path, "new"));
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_TRUE(TemporariesOf(path).empty());
}

// Writers replacing one file at once (two game processes in one folder, the game and the language chooser) each
// write a temporary of their own: the file is always exactly one writer's text, no write fails, and no temporary
// is left behind.
TEST(ReplaceFileWhole, WritersAtOnceNeverMixTheirTexts)
{
    TempDir dir;
    const std::string path = dir / "registry.reg";
    const std::string texts[] = {std::string(64 << 10, 'a'), std::string(100, 'b')};
    WriteFile(path, texts[1]);
    std::atomic<int> failed{0}, mixed{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (const std::string& text : texts)
        writers.emplace_back([&] {
            for (int round = 0; round < 100; ++round)
                if (!platform::ReplaceFileWhole(path, text)) ++failed;
        });
    std::thread reader([&] {
        while (writing) {
            const std::string seen = ReadFile(path);
            if (seen != texts[0] && seen != texts[1]) ++mixed;
        }
    });
    for (std::thread& writer : writers) writer.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(mixed, 0);
    const std::string last = ReadFile(path);
    EXPECT_TRUE(last == texts[0] || last == texts[1]);
    EXPECT_TRUE(TemporariesOf(path).empty());
}

namespace {

std::filesystem::perms ModeOf(const std::string& path)
{
    return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

}  // namespace

TEST(ReplaceFileWhole, AReadOnlyFileOrAFolderIsRefusedAndKeptAsItWas)
{
    using std::filesystem::perms;
    TempDir dir;
    const std::string locked = dir / "locked.ini";
    WriteFile(locked, "old");
    std::filesystem::permissions(locked, perms::owner_read | perms::group_read);
    EXPECT_FALSE(platform::ReplaceFileWhole(locked, "new"));
    EXPECT_EQ(ReadFile(locked), "old");
    EXPECT_EQ(ModeOf(locked), perms::owner_read | perms::group_read);
    EXPECT_TRUE(TemporariesOf(locked).empty());

    const std::string folder = dir / "folder";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(platform::ReplaceFileWhole(folder, "new"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(TemporariesOf(folder).empty());
}

TEST(ReplaceFileWhole, AnExistingFileKeepsItsModeANewOneTakesTheGivenOne)
{
    using std::filesystem::perms;
    TempDir dir;
    const std::string shared = dir / "shared.ini";
    WriteFile(shared, "old");
    std::filesystem::permissions(shared, perms::owner_read | perms::owner_write | perms::group_read);
    ASSERT_TRUE(platform::ReplaceFileWhole(shared, "new", 0600));
    EXPECT_EQ(ReadFile(shared), "new");
    EXPECT_EQ(ModeOf(shared), perms::owner_read | perms::owner_write | perms::group_read);

    const std::string store = dir / "store.reg";
    ASSERT_TRUE(platform::ReplaceFileWhole(store, "first", 0600));
    EXPECT_EQ(ModeOf(store), perms::owner_read | perms::owner_write);
    ASSERT_TRUE(platform::ReplaceFileWhole(store, "second", 0644));
    EXPECT_EQ(ModeOf(store), perms::owner_read | perms::owner_write);
}

TEST(ReplaceFileWhole, ALinkKeepsPointingAtItsTargetWhichGetsTheText)
{
    TempDir dir;
    WriteFile(dir / "real/target.ini", "old");
    std::filesystem::create_symlink("real/target.ini", dir / "link.ini");
    std::filesystem::create_symlink(dir / "link.ini", dir / "link-to-link.ini");
    std::filesystem::create_symlink("real/later.ini", dir / "dangling.ini");
    std::filesystem::create_symlink("loop-b.ini", dir / "loop-a.ini");
    std::filesystem::create_symlink("loop-a.ini", dir / "loop-b.ini");

    ASSERT_TRUE(platform::ReplaceFileWhole(dir / "link.ini", "through the link"));
    EXPECT_EQ(ReadFile(dir / "real/target.ini"), "through the link");
    ASSERT_TRUE(platform::ReplaceFileWhole(dir / "link-to-link.ini", "through two links"));
    EXPECT_EQ(ReadFile(dir / "real/target.ini"), "through two links");
    ASSERT_TRUE(platform::ReplaceFileWhole(dir / "dangling.ini", "made at the target"));
    EXPECT_EQ(ReadFile(dir / "real/later.ini"), "made at the target");
    for (const char* link : {"link.ini", "link-to-link.ini", "dangling.ini"})
        EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;

    EXPECT_FALSE(platform::ReplaceFileWhole(dir / "loop-a.ini", "nowhere"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop-a.ini"));
}

// The kept copy holds the file's bytes as they were, also when the file is reached through a link and is then
// replaced; a copy that cannot be made leaves the older copy and no part of the new one.
TEST(KeepCopyOfFile, TheCopyKeepsTheOldBytesWholeOrIsNotMade)
{
    TempDir dir;
    WriteFile(dir / "real/Players.cdf", "old");
    std::filesystem::create_symlink("real/Players.cdf", dir / "Players.cdf");
    WriteFile(dir / "Players.cdf.damaged", "older");
    {
        testsupport::FileFaults faults(testsupport::FullDisk);
        EXPECT_FALSE(platform::KeepCopyOfFile(dir / "Players.cdf", dir / "Players.cdf.damaged"));
        EXPECT_EQ(errno, ENOSPC);
    }
    EXPECT_EQ(ReadFile(dir / "Players.cdf.damaged"), "older");
    EXPECT_TRUE(TemporariesOf(dir / "Players.cdf.damaged").empty());

    ASSERT_TRUE(platform::KeepCopyOfFile(dir / "Players.cdf", dir / "Players.cdf.damaged"));
    ASSERT_TRUE(platform::ReplaceFileWhole(dir / "Players.cdf", "new"));
    EXPECT_EQ(ReadFile(dir / "Players.cdf.damaged"), "old");
    EXPECT_EQ(ReadFile(dir / "real/Players.cdf"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "Players.cdf.damaged"));

    EXPECT_FALSE(platform::KeepCopyOfFile(dir / "missing", dir / "missing.damaged"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.damaged"));
}

// A file kept again before it changed (a damaged store whose replacement failed, kept aside once more) leaves only
// the copy: no temporary of the copy stays behind.
TEST(KeepCopyOfFile, KeepingAnUnchangedFileAgainLeavesNothingBehind)
{
    TempDir dir;
    WriteFile(dir / "registry.reg", "damaged");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(platform::KeepCopyOfFile(dir / "registry.reg", dir / "registry.reg.damaged")) << round;
        EXPECT_EQ(ReadFile(dir / "registry.reg.damaged"), "damaged") << round;
        EXPECT_TRUE(TemporariesOf(dir / "registry.reg.damaged").empty()) << round;
    }
}

// A file inside a folder of the program's own is written without a link leading out of the folder: a link in the
// file's place is replaced by the file and its target keeps its text; a folder on the way that is a link, or a ".."
// out of the folder, refuses the write and nothing is written where they lead.
TEST(ReplaceFileInside, NoLinkLeadsTheWriteOutOfTheFolder)
{
    TempDir library, elsewhere;
    WriteFile(elsewhere / "cached.frm", "someone else's");
    std::filesystem::create_directories(library / "Arcade/Cache");
    std::filesystem::create_symlink(elsewhere / "cached.frm", library / "Arcade/Cache/cached.frm");
    std::filesystem::create_symlink(elsewhere.path(), library / "Arcade/Cache/linked");

    ASSERT_TRUE(platform::ReplaceFileInside(library.path(), "Arcade/Cache/cached.frm", "new cache"));
    EXPECT_FALSE(std::filesystem::is_symlink(library / "Arcade/Cache/cached.frm"));
    EXPECT_EQ(ReadFile(library / "Arcade/Cache/cached.frm"), "new cache");

    for (const char* refused :
         {"Arcade/Cache/linked/cached.frm", "Arcade/Cache/linked/new/x.frm", "Arcade/../escaped.frm"}) {
        EXPECT_FALSE(platform::ReplaceFileInside(library.path(), refused, "written", {.makeFolders = true})) << refused;
    }
    EXPECT_EQ(ReadFile(elsewhere / "cached.frm"), "someone else's");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(library.path().parent_path() / "escaped.frm"));
    EXPECT_TRUE(std::filesystem::is_symlink(library / "Arcade/Cache/linked"));
    EXPECT_TRUE(TemporariesOf(library / "Arcade/Cache/cached.frm").empty());
}

TEST(ReplaceFileInside, FoldersAreMadeOnlyWhenAskedAndAReadOnlyFileOnlyWithItsAttributeCleared)
{
    using std::filesystem::perms;
    TempDir library;
    EXPECT_FALSE(platform::ReplaceFileInside(library.path(), "Cache/ui/knob.frm", "pixels"));
    ASSERT_TRUE(platform::ReplaceFileInside(library.path(), "Cache/ui/knob.frm", "pixels", {.makeFolders = true}));
    EXPECT_EQ(ReadFile(library / "Cache/ui/knob.frm"), "pixels");

    const std::string locked = library / "Cache/ui/locked.txt";
    WriteFile(locked, "old");
    std::filesystem::permissions(locked, perms::owner_read | perms::group_read);
    EXPECT_FALSE(platform::ReplaceFileInside(library.path(), "Cache/ui/locked.txt", "new"));
    EXPECT_EQ(ReadFile(locked), "old");
    ASSERT_TRUE(platform::ReplaceFileInside(library.path(), "Cache/ui/locked.txt", "new", {.clearReadOnly = true}));
    EXPECT_EQ(ReadFile(locked), "new");
    EXPECT_EQ(ModeOf(locked), perms::owner_read | perms::owner_write | perms::group_read);
}
