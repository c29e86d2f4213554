/*
 * Checks the store of player slots, each a name, a new flag, a current record and a list of
 * campaign records. Profiles are saved into a scrambled file by GP_SavePlayersFile and read back
 * by GP_LoadPlayersFile, or by Load straight from the stored bytes. The tests pin down the byte
 * layout, the defaults given when the file is missing, cut short or damaged, the copy of a damaged
 * file kept aside, name commits, a save that survives being killed mid-write, and how failed saves
 * and unreadable files are handled.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "FileFaults.h"
#include "GP_Log.h"
#include "GP_Players.h"
#include "GP_RecordBytes.h"
#include "GP_Scramble.h"
#include "TempDir.h"
#include "platform/files.h"

using testsupport::TempDir;

namespace {

// Text for empty slots, given to each constructor; loaded empty slots take this text whatever the
// file holds.
const char* kEmptySlot = "- empty -";

// Slot 0 with three records, slot 4 with one, slot 7 named without records.
void FillSample(CGP_Players& players)
{
    players.SetDefaults();
    // A negative score and an empty campaign name are part of the round trip; currentRecord 2
    // points at the last of the three records.
    players.profiles[0].records = {{"Nebula Run", 1200, 3, 2}, {"Deep Field", -5, 0, 3}, {"", 7, 15, 1}};
    players.profiles[0].currentRecord = 2;
    players.profiles[4].SetName("Ilsa");
    players.profiles[4].newFlag = 0;
    players.profiles[4].records = {{"Nebula Run", 99999, 9, 5}};
    players.profiles[7].SetName("Maxwell_Long");  // 12 characters: cut to 11
    players.profiles[7].newFlag = 0;
}

void ExpectSameProfiles(const CGP_Players& a, const CGP_Players& b)
{
    // ASSERT_EQ on the record counts returns from the whole helper, so a count mismatch ends the
    // comparison for every later slot too.
    for (int slot = 0; slot < CGP_Players::SlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const PlayerProfile& x = a.profiles[slot];
        const PlayerProfile& y = b.profiles[slot];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.newFlag, y.newFlag);
        EXPECT_EQ(x.currentRecord, y.currentRecord);
        ASSERT_EQ(x.records.size(), y.records.size());
        for (std::size_t i = 0; i < x.records.size(); ++i) {
            EXPECT_EQ(x.records[i].campaignName, y.records[i].campaignName);
            EXPECT_EQ(x.records[i].score, y.records[i].score);
            EXPECT_EQ(x.records[i].mission, y.records[i].mission);
            EXPECT_EQ(x.records[i].lives, y.records[i].lives);
        }
    }
}

void ExpectDefaults(const CGP_Players& players)
{
    // By default slot 0 is "Player 1", not new and without records, and every other slot holds the
    // empty text and is marked new.
    EXPECT_STREQ(players.profiles[0].name, "Player 1");
    EXPECT_EQ(players.profiles[0].newFlag, 0);
    EXPECT_TRUE(players.profiles[0].records.empty());
    for (int slot = 1; slot < CGP_Players::SlotCount; ++slot) {
        EXPECT_STREQ(players.profiles[slot].name, kEmptySlot);
        EXPECT_EQ(players.profiles[slot].newFlag, 1);
    }
}

}  // namespace

TEST(Players, SavedProfilesLoadBackWithEveryRecord)
{
    TempDir dir;
    CGP_Players saved(kEmptySlot, nullptr);
    FillSample(saved);
    // SetName cut the 12-character name to 11.
    EXPECT_STREQ(saved.profiles[7].name, "Maxwell_Lon");
    ASSERT_TRUE(GP_SavePlayersFile(saved, dir.path().string()));
    // The file is exactly twice GetSaveSize bytes, and a good save leaves no temporary file beside
    // it.
    EXPECT_EQ(std::filesystem::file_size(GP_PlayersFilePath(dir.path().string())), 2 * saved.GetSaveSize());
    EXPECT_TRUE(testsupport::TemporariesOf(GP_PlayersFilePath(dir.path().string())).empty());

    CGP_Players loaded(kEmptySlot, nullptr);
    GP_LoadPlayersFile(loaded, dir.path().string());
    ExpectSameProfiles(saved, loaded);
    // savedNames carries the names as they were loaded.
    EXPECT_STREQ(loaded.savedNames[4], "Ilsa");
}

// The file keeps the empty slots' text of the language it was saved in; loaded, they speak the game's language.
TEST(Players, EmptySlotsTakeTheEmptyTextOfTheLanguageInUse)
{
    TempDir dir;
    CGP_Players saved(kEmptySlot, nullptr);
    FillSample(saved);
    ASSERT_TRUE(GP_SavePlayersFile(saved, dir.path().string()));
    // Loaded with other empty text, the named slots keep their names and every empty slot takes
    // the new text.
    CGP_Players loaded("- leer -", nullptr);
    GP_LoadPlayersFile(loaded, dir.path().string());
    EXPECT_STREQ(loaded.profiles[4].name, "Ilsa");
    EXPECT_STREQ(loaded.profiles[0].name, "Player 1");
    for (int slot : {1, 2, 3, 5, 6, 8, 9}) {
        EXPECT_STREQ(loaded.profiles[slot].name, "- leer -") << slot;
        EXPECT_STREQ(loaded.savedNames[slot], "- leer -") << slot;
        EXPECT_EQ(loaded.profiles[slot].newFlag, 1) << slot;
    }
}

TEST(Players, TheStoredLayoutIsTheProfileAreaThenEachSlotsRecords)
{
    CGP_Players players(kEmptySlot, nullptr);
    players.SetDefaults();
    players.profiles[1].records = {{"Ab", 10, 2, 3}};
    const std::string plain = GP_UnscrambleBytes(players.StoredBytes());
    // The plain bytes are a 360-byte profile area of ten 36-byte slots, then slot 1's one record:
    // 16 bytes and the name "Ab" with its NUL.
    ASSERT_EQ(plain.size(), 360u + 16 + 3);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data());
    // Slot 1's profile starts at 36: a size word of 36, a kind word of 21, the record count at
    // +28, and a zero word at +32.
    EXPECT_EQ(GP_LoadLe32(bytes + 36), 36u);      // size
    EXPECT_EQ(GP_LoadLe32(bytes + 36 + 4), 21u);  // kind
    EXPECT_EQ(GP_LoadLe32(bytes + 36 + 28), 1u);  // record count
    EXPECT_EQ(GP_LoadLe32(bytes + 36 + 32), 0u);  // no pointer is written
    // The record is four little-endian words, 0, then score 10, mission 2 and lives 3, followed by
    // the campaign name.
    EXPECT_EQ(GP_LoadLe32(bytes + 360), 0u);
    EXPECT_EQ(GP_LoadLe32(bytes + 364), 10u);
    EXPECT_EQ(GP_LoadLe32(bytes + 368), 2u);
    EXPECT_EQ(GP_LoadLe32(bytes + 372), 3u);
    EXPECT_EQ(std::string(plain.data() + 376, 3), std::string("Ab\0", 3));
}

TEST(Players, NoFileGivesTheDefaultSlots)
{
    TempDir dir;
    CGP_Players players(kEmptySlot, nullptr);
    GP_LoadPlayersFile(players, dir.path().string());
    ExpectDefaults(players);
    // A missing file is not taken as damaged, so no copy is set aside.
    EXPECT_FALSE(std::filesystem::exists(GP_PlayersFilePath(dir.path().string()) + ".damaged"));
}

TEST(Players, AnOddLengthFileLoadsWithoutItsLastByte)
{
    CGP_Players saved(kEmptySlot, nullptr);
    FillSample(saved);
    CGP_Players loaded(kEmptySlot, nullptr);
    // One stray trailing byte is dropped and the rest loads whole.
    ASSERT_EQ(loaded.Load(saved.StoredBytes() + "z"), GP_PlayersLoaded);
    ExpectSameProfiles(saved, loaded);
}

TEST(Players, EveryTruncatedFileIsRefusedAndChangesNothing)
{
    CGP_Players saved(kEmptySlot, nullptr);
    FillSample(saved);
    const std::string stored = saved.StoredBytes();
    CGP_Players players(kEmptySlot, nullptr);
    players.SetDefaults();
    players.profiles[2].SetName("Keep");
    // Every prefix up to two bytes short of the whole is refused: below 720 stored bytes, twice
    // the 360-byte area, as too short, and beyond it as records cut.
    for (std::size_t length = 0; length + 1 < stored.size(); ++length) {
        const GP_PlayersLoadResult result = players.Load(std::string_view(stored).substr(0, length));
        ASSERT_NE(result, GP_PlayersLoaded) << length;
        EXPECT_EQ(result, length < 720 ? GP_PlayersTooShort : GP_PlayersRecordsCut) << length;
    }
    // A refused load leaves the slots as they were: slot 2 keeps its name and slot 0 gains no
    // records.
    EXPECT_STREQ(players.profiles[2].name, "Keep");
    EXPECT_TRUE(players.profiles[0].records.empty());
}

TEST(Players, DamagedFilesGiveTheDefaultsAndNeverFollowTheirCounts)
{
    struct Case {
        const char* what;
        std::uint32_t recordCount;  // slot 0's
        std::string tail;           // after the profile area
        GP_PlayersLoadResult result;
    };
    const std::string longName(2000, 'n');
    // A count of 0xFFFFFFFF over 64 bytes, four records where 51 bytes hold only three of 17, and
    // a 2000-byte name without NUL.
    const Case cases[] = {
        {"a huge record count", 0xFFFFFFFFu, std::string(64, 'x'), GP_PlayersRecordsCut},
        {"more records than bytes", 4, std::string(17 * 3, '\0'), GP_PlayersRecordsCut},
        {"a name without its NUL", 1, std::string(16, '\0') + longName, GP_PlayersNameTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGP_Players base(kEmptySlot, nullptr);
        base.SetDefaults();
        std::string plain = GP_UnscrambleBytes(base.StoredBytes());
        // Offset 28 is slot 0's record count in the plain bytes.
        GP_StoreLe32(reinterpret_cast<std::uint8_t*>(plain.data()) + 28, c.recordCount);
        plain += c.tail;
        TempDir dir;
        const std::string path = GP_PlayersFilePath(dir.path().string());
        // The file is written scrambled, as a save would store it.
        testsupport::WriteFile(path, GP_ScrambleBytes(plain));
        CGP_Players players(kEmptySlot, nullptr);
        EXPECT_EQ(players.Load(GP_ScrambleBytes(plain)), c.result);
        GP_LoadPlayersFile(players, dir.path().string());
        ExpectDefaults(players);
        // The refused file is kept aside, and the next save does not touch that copy.
        ASSERT_TRUE(GP_SavePlayersFile(players, dir.path().string()));
        EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), GP_ScrambleBytes(plain));
    }
}

TEST(Players, ALoadedNameIsAlwaysTerminatedAndAStrayCurrentRecordIsTheFirst)
{
    CGP_Players base(kEmptySlot, nullptr);
    base.SetDefaults();
    std::string plain = GP_UnscrambleBytes(base.StoredBytes());
    // Slot 1's 12-byte name field at +8 is filled with no NUL; the loader keeps 11 characters.
    std::memset(plain.data() + 36 + 8, 'W', 12);                                  // slot 1's name, no NUL
    plain[36 + 20] = 0;                                                           // a named slot is not new
    // A current record of 5000 in a slot without records loads as 0.
    GP_StoreLe32(reinterpret_cast<std::uint8_t*>(plain.data()) + 36 + 24, 5000);  // current record of none
    CGP_Players players(kEmptySlot, nullptr);
    ASSERT_EQ(players.Load(GP_ScrambleBytes(plain)), GP_PlayersLoaded);
    EXPECT_STREQ(players.profiles[1].name, "WWWWWWWWWWW");
    EXPECT_EQ(players.profiles[1].currentRecord, 0);
}

TEST(Players, CommitNamesCommitsOneEditedSlotPerCall)
{
    std::uint8_t slotInUse[2] = {0, 0};
    CGP_Players players(kEmptySlot, slotInUse);
    players.SetDefaults();
    // With no edited slot, CommitNames returns false.
    EXPECT_FALSE(players.CommitNames());
    players.profiles[3].SetName("Ann");
    players.profiles[6].SetName("Bob");
    // The first call commits slot 3 only, and both bytes of slotInUse read 1 afterwards; the
    // second call commits slot 6 and its saved name.
    EXPECT_TRUE(players.CommitNames());
    EXPECT_EQ(players.profiles[3].newFlag, 0);
    EXPECT_EQ(players.profiles[6].newFlag, 1);
    EXPECT_EQ(slotInUse[0], 1);
    EXPECT_EQ(slotInUse[1], 1);
    EXPECT_TRUE(players.CommitNames());
    EXPECT_EQ(players.profiles[6].newFlag, 0);
    EXPECT_STREQ(players.savedNames[6], "Bob");
    EXPECT_FALSE(players.CommitNames());
}

TEST(Players, ResetSlotFreesTheRecordsAndMarksTheSlotNew)
{
    CGP_Players players(kEmptySlot, nullptr);
    FillSample(players);
    players.ResetSlot(4);
    EXPECT_STREQ(players.profiles[4].name, kEmptySlot);
    EXPECT_EQ(players.profiles[4].newFlag, 1);
    EXPECT_TRUE(players.profiles[4].records.empty());
    // Slot 10 is past the last slot and is ignored.
    players.ResetSlot(10);  // no such slot: nothing happens
}

// A save killed at any moment leaves a file that loads as the old profiles or the new ones.
TEST(Players, ASaveKilledMidWriteLeavesAWholeFile)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    CGP_Players first(kEmptySlot, nullptr);
    FillSample(first);
    CGP_Players second(kEmptySlot, nullptr);
    FillSample(second);
    second.profiles[9].SetName("Second");
    second.profiles[9].newFlag = 0;
    // Three hundred records with 200-character names make the second save large, so a kill is
    // likely to land mid-write.
    second.profiles[9].records.assign(300, CampaignRecord{std::string(200, 'c'), 1, 2, 3});
    ASSERT_TRUE(GP_SavePlayersFile(first, folder));

    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child saves the two versions in turn until it is killed or has saved 1000 times.
            for (int i = 0; i < 1000; ++i) GP_SavePlayersFile(i % 2 ? first : second, folder);
            ::_exit(0);
        }
        // Each round waits 5 ms longer before the kill, so the kills land at different points of a
        // save.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 5 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        CGP_Players loaded(kEmptySlot, nullptr);
        std::string stored;
        // The stored file is read whole, up to 16 MiB, and must load; its slot 9 name tells which
        // version to compare with.
        ASSERT_EQ(platform::ReadWholeFile(GP_PlayersFilePath(folder), 1u << 24, &stored), platform::WholeFile::Read);
        ASSERT_EQ(loaded.Load(stored), GP_PlayersLoaded) << "round " << round;
        ExpectSameProfiles(std::strcmp(loaded.profiles[9].name, "Second") == 0 ? second : first, loaded);
    }
}

// A save that fails (here on a full disk) is said in the session log and on the terminal; the old file stays whole.
TEST(PlayersFile, AFailedSaveIsToldAndTheOldFileStaysWhole)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    CGP_Players players(kEmptySlot, nullptr);
    FillSample(players);
    ASSERT_TRUE(GP_SavePlayersFile(players, folder));
    const std::string before = testsupport::ReadFile(GP_PlayersFilePath(folder));
    players.profiles[3].SetName("Newcomer");
    std::string said;
    {
        CGP_Log log((dir / "Exception.log").c_str());
        log.Open();
        testsupport::FileFaults faults(testsupport::FullDisk);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(GP_SavePlayersFile(players, folder));
        said = testing::internal::GetCapturedStderr();
    }
    // The same line, with the path and the system's error text, is expected both on stderr and in
    // the session log.
    const std::string line = GP_PlayersFilePath(folder) + " could not be saved (No space left on device)";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_NE(testsupport::ReadFile(dir / "Exception.log").find(line), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(GP_PlayersFilePath(folder)), before);
}

// A players file the game may not read is not damaged: the run starts from the defaults, nothing is kept aside,
// and no save of the run writes over the stored players, even once the file reads again.
TEST(PlayersFile, AFileThatCannotBeReadIsKeptAsItIs)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = GP_PlayersFilePath(folder);
    CGP_Players saved(kEmptySlot, nullptr);
    FillSample(saved);
    ASSERT_TRUE(GP_SavePlayersFile(saved, folder));
    const std::string before = testsupport::ReadFile(path);
    CGP_Players players(kEmptySlot, nullptr);
    {
        // Only reads of the players file fail, with EACCES; writes are left alone.
        testsupport::FileFaults faults([](const char* file, platform::FileAccess access) {
            return access == platform::FileAccess::Read && testsupport::EndsWith(file, "/Players.cdf") ? EACCES : 0;
        });
        GP_LoadPlayersFile(players, folder);
        ExpectDefaults(players);
        players.profiles[1].SetName("Newcomer");
        // A save fails while the file cannot be read, and again after the fault has gone, so the
        // stored players are never overwritten in this run.
        EXPECT_FALSE(GP_SavePlayersFile(players, folder));
    }
    EXPECT_FALSE(GP_SavePlayersFile(players, folder));
    EXPECT_EQ(testsupport::ReadFile(path), before);
    // An unreadable file is not taken as damaged, so no copy is set aside.
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}
