/*
 * Tests how the main frame builds its campaign list from the .tdf packs in the working folder's
 * RESOURCE directory. Each test gets a fresh temporary folder, with the registry file redirected
 * into it. Load builds a new frame and name server, runs LoadCampaigns and turns a fatal exception
 * into its line number while keeping its text. The tests check which packs are listed and in what
 * order, what the exception log records for the packs it passes over, which failures end the game,
 * and that pipes in the folder never hold up the start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "GP_AppBase.h"
#include "GP_Campaigns.h"
#include "GP_Exception.h"
#include "GP_GameMainFrame.h"
#include "GP_GameState.h"
#include "GP_Globals.h"
#include "GP_Log.h"
#include "GP_Main.h"
#include "GP_NameServer.h"
#include "PackFiles.h"
#include "TempDir.h"

namespace {

// A text record: u16 count, the lengths, then the texts; column 1 is English.
std::string TextRecord(const std::vector<std::string>& columns)
{
    // Every number is written as a little-endian u16: the column count, then each column's byte
    // length, then the bytes of each column in order. For {"ab", "c"} the record is 02 00, 02 00,
    // 01 00, then "abc". Lengths count bytes, so a multibyte UTF-8 column adds more than its
    // letter count.
    std::string record;
    auto put16 = [&](std::size_t v) { record += char(v & 0xFF), record += char(v >> 8); };
    put16(columns.size());
    for (const std::string& text : columns) put16(text.size());
    for (const std::string& text : columns) record += text;
    return record;
}

class CampaignList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VEL_REGISTRY_FILE", (folder / "registry.reg").c_str(), 1);
        std::filesystem::create_directories(folder / "RESOURCE");
        GP_WorkingFolder = folder.path();
        // The campaign list and its count are globals that outlive a test, so they are emptied
        // before each test loads again.
        Campaigns.clear();
        CampaignCount = 0;
        InterfaceLanguage = GP_LanguageEnglish;
    }
    void AddCampaign(const std::string& fileName, const packfiles::PackFacts& facts)
    {
        packfiles::WritePack(folder / ("RESOURCE/" + fileName), facts);
    }
    // Loads the list; the fatal exception's line, or 0.
    int Load()
    {
        CGP_Log log((folder / "Exception.log").c_str());
        log.Open();
        // The frame stays, since the campaign list lives as long as it does.
        frame = std::make_unique<CGP_GameMainFrame>(&app);
        frame->names = std::make_unique<CGP_NameServer>();
        try {
            frame->LoadCampaigns();
        } catch (const CGP_FatalExeption& error) {
            // A fatal exception may carry no text; in that case lastText becomes empty.
            lastText = error.text ? error.text : "";
            if (error.line == GP_CampaignCorruptedLine) delete[] error.text;  // built for the throw
            return error.line;
        }
        EXPECT_EQ(frame->names->GetGroupCount(), 0) << "the table is cleared after each file";
        return 0;
    }

    testsupport::TempDir folder;
    CGP_AppBase app;
    std::unique_ptr<CGP_GameMainFrame> frame;
    std::string lastText;
};

TEST_F(CampaignList, GoodFilesAreListedInNameOrderAndTheOthersSkipped)
{
    using packfiles::CampaignFacts;
    AddCampaign("zeta.tdf", CampaignFacts("Zeta", "zeta.tdf"));
    packfiles::PackFacts described = CampaignFacts("Alpha", "Alpha.tdf");
    // Entry 5 of group 0 holds the mission count and entry 6 the description file. Here the count
    // "4" shows up as "/4", and the description is the English column, the second one, of
    // Alpha.txt.
    described.group0[5] = "4";
    described.group0[6] = "Alpha.txt";
    AddCampaign("Alpha.tdf", described);
    testsupport::WriteFile(folder / "RESOURCE/Alpha.txt", TextRecord({"Альфа", "The first campaign"}));
    AddCampaign("renamed.tdf", CampaignFacts("Renamed", "Original.tdf"));  // its own name says otherwise
    packfiles::PackFacts oldVersion = CampaignFacts("Old", "old.tdf");
    // A pack with major version 99 is logged as "99.7" and skipped, while the other packs log 100.
    oldVersion.major = 99;
    AddCampaign("old.tdf", oldVersion);
    packfiles::PackFacts uncounted = CampaignFacts("Uncounted", "uncounted.tdf");
    uncounted.group0[5] = "";  // no mission count
    AddCampaign("uncounted.tdf", uncounted);
    testsupport::WriteFile(folder / "RESOURCE/notes.txt", "not a campaign");

    // Only Alpha and Zeta are left after the renamed, old-version and uncounted packs and the
    // plain text file are passed over. Alpha is listed first.
    ASSERT_EQ(Load(), 0) << lastText;
    ASSERT_EQ(CampaignCount, 2u);
    EXPECT_EQ(Campaigns[0]->title, "Alpha");
    EXPECT_EQ(Campaigns[0]->missionCountText, "/4");
    ASSERT_NE(Campaigns[0]->description, nullptr);
    EXPECT_STREQ(Campaigns[0]->description.get(), "The first campaign");
    EXPECT_EQ(Campaigns[0]->picture, nullptr);  // name 7 names no file
    EXPECT_EQ(Campaigns[1]->title, "Zeta");
    EXPECT_EQ(Campaigns[1]->description, nullptr);
    EXPECT_TRUE(Campaigns[1]->path.ends_with("/RESOURCE/zeta.tdf"));
    const std::string log = testsupport::ReadFile(folder / "Exception.log");
    EXPECT_NE(log.find("Campaign file list\n-----"), std::string::npos);
    // The renamed pack gets an "NT:" line and is not followed by "Skipped"; the packs that are
    // passed over get "CN:" lines followed by "Skipped".
    EXPECT_NE(log.find("NT: Renamed Original.tdf 100.1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CN: Old old.tdf 99.7\nSkipped\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CN: Uncounted uncounted.tdf 100.7\nSkipped\n"), std::string::npos) << log;
}

TEST_F(CampaignList, NoGoodCampaignOrADamagedOneEndsTheGame)
{
    EXPECT_EQ(Load(), 890);
    EXPECT_EQ(lastText, "Campaign files Not Found");
    const std::string searched = "No campaign pack (*.tdf) in " + GP_WorkingFolder + "/RESOURCE/: ";
    EXPECT_NE(testsupport::ReadFile(folder / "Exception.log").find(searched), std::string::npos) << "names the folder";
    AddCampaign("Good.tdf", packfiles::CampaignFacts("Good", "Good.tdf"));
    // A file whose bytes do not form a whole pack fails the entire load with the corrupted line,
    // even though a good pack sits beside it.
    testsupport::WriteFile(folder / "RESOURCE/Broken.tdf", std::string("\x04\0\0\0\x64\0\x01\0T\0Broken.tdf\0xx", 22));
    EXPECT_EQ(Load(), GP_CampaignCorruptedLine);
    EXPECT_EQ(lastText, "Campaign file Broken.tdf is corrupted");
}

// A listed pack that is gone by the time its campaign is entered ends the game while the interface is still whole.
TEST_F(CampaignList, ACampaignWhosePackIsGoneEndsTheGameBeforeAnythingIsReset)
{
    AddCampaign("Gone.tdf", packfiles::CampaignFacts("Gone", "Gone.tdf"));
    ASSERT_EQ(Load(), 0) << lastText;
    std::filesystem::remove(folder / "RESOURCE/Gone.tdf");
    GP_State.CurrentCampaign = Campaigns[0].get();
    // The interface pack flag and an interface name group are set before entry, so the checks
    // after the throw can show both left as they were.
    GP_InterfacePackActive = 1;
    frame->names->AddGroup("Interface names", "*.*", "");
    try {
        frame->EnterCampaign();
        ADD_FAILURE() << "the campaign was entered";
    } catch (const CGP_FatalExeption& error) {
        EXPECT_EQ(error.line, GP_CampaignCorruptedLine);
        EXPECT_TRUE(std::string(error.text).ends_with("Gone.tdf is corrupted")) << error.text;
        delete[] error.text;
    }
    EXPECT_EQ(GP_InterfacePackActive, 1);
    EXPECT_EQ(GP_CampaignPackStream, nullptr);
    EXPECT_EQ(frame->names->GetGroupCount(), 1) << "the interface's names are kept";
    GP_State.CurrentCampaign = nullptr;
}

TEST_F(CampaignList, ABrokenCampaignEndsTheStartBeforeTheInterfacePackIsLookedAt)
{
    // Four bytes that are not a pack are enough to stop Init with the corrupted line.
    testsupport::WriteFile(folder / "RESOURCE/Broken.tdf", std::string("\xFF\xFF\xFF\x7F", 4));
    CGP_GameMainFrame starting(&app);
    try {
        starting.Init();
        ADD_FAILURE() << "the start went on";
    } catch (const CGP_FatalExeption& error) {
        EXPECT_EQ(error.line, GP_CampaignCorruptedLine);  // not 585: there is no interface pack here either
        delete[] error.text;
    }
}

// A pipe where a pack names its description or its picture, or among the packs, is never waited on: the start goes
// on, the campaign is listed without what the pipe stands for, and a pipe named as a pack is passed by as a file
// that does not open.
TEST_F(CampaignList, APipeNamedByAPackOrAmongThePacksIsNeverWaitedOn)
{
    packfiles::PackFacts piped = packfiles::CampaignFacts("Piped", "Piped.tdf");
    piped.group0[6] = "About.txt";
    piped.group0[7] = "Cover.bmp";
    AddCampaign("Piped.tdf", piped);
    for (const char* pipe : {"About.txt", "Cover.bmp", "Stuck.tdf"}) {
        SCOPED_TRACE(pipe);
        const std::string path = folder / ("RESOURCE/" + std::string(pipe));
        // A named pipe opened for reading blocks until a writer appears. The load therefore runs
        // in a child process limited to 10 seconds, so a wait shows up as the answer -1 instead of
        // a hung test.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const int answer = testsupport::RunInChild({.seconds = 10}, [&] {
            if (Load() != 0 || CampaignCount != 1) return 1;
            return Campaigns[0]->title == "Piped" && !Campaigns[0]->description && !Campaigns[0]->picture ? 0 : 2;
        });
        EXPECT_EQ(answer, 0) << "-1: the start waited on the pipe, 1: the list is not the one good campaign, 2: the "
                                "campaign holds something read from the pipe";
        // Each pipe is removed before the next case, so every load meets only one pipe.
        std::filesystem::remove(path);
    }
}

}  // namespace
