/*
 * Tests the per-campaign list of best results, both in memory and in its file. Each TopListGroup
 * keeps at most ten entries, and GP_SaveTopListFile scrambles the list's plain bytes into the file
 * by way of an intermediate that is left empty afterwards. Plain bytes are a little-endian 16-bit
 * magic and group count, then per group a NUL-ended name, a 32-bit entry count and entries of
 * name, date and score. Any failed load leaves the list empty and keeps a damaged file aside as
 * ".damaged"; a list of no groups is the exception. The FileFaults hooks make disks full,
 * read-only or unreadable only within their scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileFaults.h"
#include "GP_RecordBytes.h"
#include "GP_Scramble.h"
#include "GP_TopList.h"
#include "TempDir.h"

using testsupport::TempDir;

namespace {

// Reads only the first UsedCount entries, so unused places never enter a comparison.
std::vector<std::int32_t> Scores(const TopListGroup& group)
{
    std::vector<std::int32_t> scores;
    for (int i = 0; i < group.UsedCount(); ++i) scores.push_back(group.entries[i].score);
    return scores;
}

// A group of ten results, 1000 down to 100.
void FillTen(CGP_TopList& list, const char* campaign)
{
    // Inserts best first, so scores run 1000, 900 … 100 and names run p10 … p1; every insert must
    // succeed because the group is not yet full.
    for (int i = 10; i >= 1; --i)
        ASSERT_TRUE(list.Insert(campaign, "p" + std::to_string(i), "2026-12-10   10:00", i * 100, false));
}

// Builds unscrambled file bytes: magic and count as two little-endian 16-bit values, then rest.
// Plain(M, 1, x) is 4 + x.size() bytes.
std::string Plain(std::uint16_t magic, std::uint16_t count, const std::string& rest)
{
    std::string plain(4, '\0');
    GP_StoreLe16(reinterpret_cast<std::uint8_t*>(plain.data()), magic);
    GP_StoreLe16(reinterpret_cast<std::uint8_t*>(plain.data()) + 2, count);
    return plain + rest;
}

// Four little-endian bytes, the width of entry counts and scores in the plain bytes.
std::string Le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    GP_StoreLe32(reinterpret_cast<std::uint8_t*>(bytes.data()), value);
    return bytes;
}

}  // namespace

// With ten scores from 1000 down to 100, a new result must beat the tenth to enter. 500 lands at
// place 6: places 0–5 hold 1000 … 500, the old 500 stays above the new one, and the old 100 drops
// off. In hidden mode even the best score is refused.
TEST(TopList, InsertionKeepsTheTenBestWithEqualScoresAboveNewOnes)
{
    struct Case {
        const char* what;
        std::int32_t score;
        bool hiddenMode;
        bool inserted;
        int place;  // where the new result lands, -1 none
    };
    const Case cases[] = {
        {"lower than all ten", 50, false, false, -1},           {"equal to the tenth", 100, false, false, -1},
        {"equal to an existing score", 500, false, true, 6},    {"the best", 5000, false, true, 0},
        {"the best in the hidden mode", 5000, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGP_TopList list;
        FillTen(list, "Nebula Run");
        EXPECT_EQ(list.Insert("Nebula Run", "new", "date", c.score, c.hiddenMode), c.inserted);
        const TopListGroup& group = *list.Find("Nebula Run");
        EXPECT_EQ(group.UsedCount(), 10);
        // Checks every place, so the new name appears exactly at the expected place and nowhere
        // else; place -1 means it appears nowhere.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(group.entries[i].playerName == "new", i == c.place) << i;
        if (c.place >= 0) {
            // The stored text is the plain decimal form of the score.
            EXPECT_EQ(group.entries[c.place].scoreText, std::to_string(c.score));
        }
    }
}

// Groups are appended in the order their first result arrives, so "B" stays first. A hidden-mode
// result refused for an unknown campaign creates no group either.
TEST(TopList, AFirstResultCreatesItsCampaignsGroupAtTheEnd)
{
    CGP_TopList list;
    EXPECT_TRUE(list.Insert("B", "ann", "d1", 10, false));
    EXPECT_TRUE(list.Insert("A", "bob", "d2", -3, false));
    EXPECT_TRUE(list.Insert("a", "eve", "d3", 4, false));  // names are matched exactly
    ASSERT_EQ(list.groups.size(), 3u);
    EXPECT_EQ(list.groups[1]->campaignName, "A");
    // A negative score is kept, and its text keeps the sign.
    EXPECT_EQ(list.groups[1]->entries[0].scoreText, "-3");
    EXPECT_EQ(list.groups[1]->UsedCount(), 1);
    EXPECT_FALSE(list.Insert("C", "cid", "d", 1, true));
    EXPECT_EQ(list.groups.size(), 3u);
}

// The saved file is exactly twice the length of the plain bytes, and both a save and a load leave
// the intermediate at zero bytes.
TEST(TopList, ASavedListLoadsBackAndLeavesTheIntermediateEmpty)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    CGP_TopList saved;
    FillTen(saved, "Nebula Run");
    saved.Insert("Deep Field", "Ann", "2026-12-10   11:30", 77, false);
    ASSERT_TRUE(GP_SaveTopListFile(saved, folder));
    EXPECT_EQ(std::filesystem::file_size(GP_TopListTempPath(folder)), 0u);
    EXPECT_EQ(std::filesystem::file_size(GP_TopListFilePath(folder)), 2 * saved.PlainBytes().size());

    const std::unique_ptr<CGP_TopList> loaded = GP_LoadTopListFile(folder);
    EXPECT_EQ(std::filesystem::file_size(GP_TopListTempPath(folder)), 0u);
    ASSERT_EQ(loaded->groups.size(), 2u);
    EXPECT_EQ(Scores(*loaded->Find("Nebula Run")), Scores(*saved.Find("Nebula Run")));
    const TopListEntry& entry = loaded->Find("Deep Field")->entries[0];
    EXPECT_EQ(entry.playerName, "Ann");
    EXPECT_EQ(entry.dateText, "2026-12-10   11:30");
    EXPECT_EQ(entry.scoreText, "77");
}

TEST(TopList, DamagedFilesGiveAnEmptyList)
{
    // Eleven bytes, the name and its NUL. An entry is "Ann", NUL, "date", NUL (nine bytes) and a
    // four-byte score, thirteen in all.
    const std::string group = std::string("Nebula Run\0", 11);
    const std::string entry = std::string("Ann\0date\0", 9) + Le32(5);
    struct Case {
        const char* what;
        std::string plain;
        GP_TopListLoadResult result;
    };
    // "a cut score" keeps 11 of the 13 entry bytes, so two of the four score bytes are missing.
    // The 1024-character name is refused before its entry count is read.
    const Case cases[] = {
        {"empty", "", GP_TopListForeign},
        {"wrong magic", Plain(26018, 1, group + Le32(1) + entry), GP_TopListForeign},
        {"count 0", Plain(CGP_TopList::Magic, 0, ""), GP_TopListNoGroups},
        {"a group of 11 entries", Plain(CGP_TopList::Magic, 1, group + Le32(11) + entry), GP_TopListTooManyEntries},
        {"fewer groups than counted", Plain(CGP_TopList::Magic, 2, group + Le32(1) + entry), GP_TopListCut},
        {"a cut score", Plain(CGP_TopList::Magic, 1, group + Le32(1) + entry.substr(0, 11)), GP_TopListCut},
        {"a text of 1024 characters", Plain(CGP_TopList::Magic, 1, std::string(1024, 'x') + '\0' + Le32(0)),
         GP_TopListTextTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGP_TopList list;
        // Whatever the failure, Load leaves no partly read group behind.
        EXPECT_EQ(list.Load(c.plain), c.result);
        EXPECT_TRUE(list.groups.empty());

        TempDir dir;
        const std::string path = GP_TopListFilePath(dir.path().string());
        // The same bytes go through the file path scrambled, so GP_LoadTopListFile meets the
        // checks that Load does.
        testsupport::WriteFile(path, GP_ScrambleBytes(c.plain));
        EXPECT_TRUE(GP_LoadTopListFile(dir.path().string())->groups.empty());
        // A damaged file is kept aside before a save can write over it; a list of no groups is a sound one.
        if (c.result == GP_TopListNoGroups)
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
        else
            EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), GP_ScrambleBytes(c.plain));
    }
}

// Every prefix of a valid file is refused, from zero bytes up to one byte short of the whole.
TEST(TopList, EveryTruncatedFileGivesAnEmptyList)
{
    CGP_TopList saved;
    FillTen(saved, "Nebula Run");
    const std::string plain = saved.PlainBytes();
    for (std::size_t length = 0; length < plain.size(); ++length) {
        CGP_TopList list;
        ASSERT_NE(list.Load(std::string_view(plain).substr(0, length)), GP_TopListLoaded) << length;
        EXPECT_TRUE(list.groups.empty());
    }
}

// The group counts three entries: Ann (9), an empty name (8) and Bob (7). UsedCount stops at the
// first empty name, so only Ann counts, even though the bytes after it were read without error.
TEST(TopList, AnEmptyNameEndsTheGroupsResults)
{
    const std::string entries =
        std::string("Ann\0d\0", 6) + Le32(9) + std::string("\0d\0", 3) + Le32(8) + std::string("Bob\0d\0", 6) + Le32(7);
    CGP_TopList list;
    ASSERT_EQ(list.Load(Plain(CGP_TopList::Magic, 1, std::string("C\0", 2) + Le32(3) + entries)), GP_TopListLoaded);
    EXPECT_EQ(list.groups[0]->UsedCount(), 1);
    EXPECT_EQ(list.groups[0]->entries[1].playerName, "");
}

// The list is only scrambled from an intermediate that was written whole: here "temp.tmp" is a folder that no
// file can replace, and the old list stays.
TEST(TopList, ASaveThatCannotWriteTheIntermediateKeepsTheOldFile)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    CGP_TopList old;
    // The first save leaves an empty intermediate behind. Replacing it with a directory makes the
    // next save unable to write it.
    old.Insert("Nebula Run", "Ann", "d", 10, false);
    ASSERT_TRUE(GP_SaveTopListFile(old, folder));
    const std::string before = testsupport::ReadFile(GP_TopListFilePath(folder));
    std::filesystem::remove(GP_TopListTempPath(folder));
    std::filesystem::create_directory(GP_TopListTempPath(folder));

    CGP_TopList changed;
    changed.Insert("Nebula Run", "Bob", "d", 20, false);
    // The save reports failure and leaves the stored bytes untouched.
    EXPECT_FALSE(GP_SaveTopListFile(changed, folder));
    EXPECT_EQ(testsupport::ReadFile(GP_TopListFilePath(folder)), before);
}

namespace {

// "TopList.cdf" in folder with two results of one campaign, 120 and 80; its stored bytes.
std::string SaveTwoResults(const std::string& folder)
{
    // Both results fit in a new group, so the stored order is 120, then 80.
    CGP_TopList list;
    list.Insert("Nebula Run", "Ann", "d1", 120, false);
    list.Insert("Nebula Run", "Bob", "d2", 80, false);
    EXPECT_TRUE(GP_SaveTopListFile(list, folder));
    return testsupport::ReadFile(GP_TopListFilePath(folder));
}

// Returns an empty vector when the group is missing, for example after a load that gave an empty
// list.
std::vector<std::int32_t> StoredScores(const std::string& folder)
{
    const std::unique_ptr<CGP_TopList> list = GP_LoadTopListFile(folder);
    const TopListGroup* group = list->Find("Nebula Run");
    return group ? Scores(*group) : std::vector<std::int32_t>{};
}

// Refuses only reads of a path ending in "/TopList.cdf", with EACCES; every other path and access
// passes with 0.
int NoRightsToTheList(const char* path, platform::FileAccess access)
{
    return access == platform::FileAccess::Read && testsupport::EndsWith(path, "/TopList.cdf") ? EACCES : 0;
}

}  // namespace

// Nothing is written to read the list, so a start on a full disk or from a read-only folder shows it, and the quit,
// with room again, stores it whole: nothing is taken for damaged.
TEST(TopListFile, AStartThatCannotWriteStillReadsTheListAndTheQuitKeepsIt)
{
    // Each fault is active only for the load inside the inner scope, so the save that follows runs
    // with a working disk.
    for (platform::FileFaultHook fault : {testsupport::FullDisk, testsupport::ReadOnlyDisk}) {
        TempDir dir;
        const std::string folder = dir.path().string();
        SaveTwoResults(folder);
        std::unique_ptr<CGP_TopList> list;
        {
            testsupport::FileFaults faults(fault);
            list = GP_LoadTopListFile(folder);
        }
        ASSERT_NE(list->Find("Nebula Run"), nullptr);
        EXPECT_EQ(Scores(*list->Find("Nebula Run")), (std::vector<std::int32_t>{120, 80}));
        EXPECT_TRUE(GP_SaveTopListFile(*list, folder));
        EXPECT_EQ(StoredScores(folder), (std::vector<std::int32_t>{120, 80}));
        // A file that read fine is never kept aside.
        EXPECT_FALSE(std::filesystem::exists(GP_TopListFilePath(folder) + ".damaged"));
    }
}

// A file the game may not read is not damaged: it stays as it is, and the results of the run wait until it reads
// again, then join the stored ones.
TEST(TopListFile, AFileThatCannotBeReadIsNeverSavedOverAndTakesTheRunsResultsOnceItReads)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string stored = SaveTwoResults(folder);
    std::unique_ptr<CGP_TopList> list;
    {
        // While reading is refused, the load gives an empty list, yet the save below must not
        // replace the stored file with the one new result.
        testsupport::FileFaults faults(NoRightsToTheList);
        testing::internal::CaptureStderr();
        list = GP_LoadTopListFile(folder);
        EXPECT_TRUE(list->groups.empty());
        list->Insert("Nebula Run", "Cid", "d3", 100, false);
        EXPECT_FALSE(GP_SaveTopListFile(*list, folder));
        const std::string said = testing::internal::GetCapturedStderr();
        // The refusal is reported on stderr with the file name and the system's text for EACCES.
        EXPECT_NE(said.find("TopList.cdf cannot be read (Permission denied)"), std::string::npos) << said;
        EXPECT_EQ(testsupport::ReadFile(GP_TopListFilePath(folder)), stored);
    }
    EXPECT_TRUE(GP_SaveTopListFile(*list, folder));
    // Once the file reads again, the save combines its stored results with the run's 100, giving
    // 120, 100, 80.
    EXPECT_EQ(StoredScores(folder), (std::vector<std::int32_t>{120, 100, 80}));
    EXPECT_FALSE(std::filesystem::exists(GP_TopListFilePath(folder) + ".damaged"));
}

// A damaged file that cannot be kept aside (the disk is full) leaves no part of a copy and is not saved over; the
// first save with room keeps it aside, then stores the list.
TEST(TopListFile, ADamagedFileIsKeptWholeBeforeItIsSavedOver)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = GP_TopListFilePath(folder);
    // The count says two groups but only one name follows, with no entry count, so loading it
    // fails as cut.
    const std::string damaged = GP_ScrambleBytes(Plain(CGP_TopList::Magic, 2, std::string("Nebula Run\0", 11)));
    testsupport::WriteFile(path, damaged);
    std::unique_ptr<CGP_TopList> list;
    {
        testsupport::FileFaults faults(testsupport::FullDisk);
        list = GP_LoadTopListFile(folder);
        list->Insert("Nebula Run", "Ann", "d1", 50, false);
        EXPECT_FALSE(GP_SaveTopListFile(*list, folder));
        EXPECT_EQ(testsupport::ReadFile(path), damaged);
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
        // A copy that failed on a full disk must leave no temporary file next to ".damaged".
        EXPECT_TRUE(testsupport::TemporariesOf(path + ".damaged").empty());
    }
    EXPECT_TRUE(GP_SaveTopListFile(*list, folder));
    EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), damaged);
    // The damaged file's contents add nothing, so only the run's 50 is stored.
    EXPECT_EQ(StoredScores(folder), (std::vector<std::int32_t>{50}));
}
