// The catalog's records and queries over fixture folders of "Resources" files, and the name/value lookup.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "FinishesWithin.h"
#include "InProcessLibrary.h"
#include "foundation/CFile.h"
#include "foundation/FileFlags.h"
#include "front/CatalogRecords.h"

namespace {

using namespace fronttest;

// Builds the text of a CArcadeApplicationInformation record: name, ID and price as tab-indented
// name=value lines ending in CRLF, with the price defaulting to "$5".
std::string GameInfo(int id, const std::string& title, const std::string& price = "$5")
{
    return Record("CArcadeApplicationInformation", "\tGame Display Name=" + title + "\r\n\tApplicationID=" +
                                                       std::to_string(id) + "\r\n\tPrice=" + price + "\r\n");
}

std::string IdList(const std::string& name, const std::string& element, std::initializer_list<int> ids)
{
    // Builds an array property: an Item Count line, then one element line per ID one tab deeper,
    // closed by a brace. IdList("L", "E", {7}) gives "\tL=Array\r\n\t{\r\n\t\tItem
    // Count=1\r\n\t\tE=7\r\n\t}\r\n".
    std::string text = "\t" + name + "=Array\r\n\t{\r\n\t\tItem Count=" + std::to_string(ids.size()) + "\r\n";
    for (int id : ids) text += "\t\t" + element + "=" + std::to_string(id) + "\r\n";
    return text + "\t}\r\n";
}

std::string MainList(int featured, std::initializer_list<int> top, std::initializer_list<int> other)
{
    // Builds the list record: the featured ID, then the top array, then the other array.
    return Record("CArcadeApplicationList", "\tFeatured ApplicationID=" + std::to_string(featured) + "\r\n" +
                                                IdList("Top ApplicationID List", "Top ApplicationID", top) +
                                                IdList("Other ApplicationID List", "Other ApplicationID", other));
}

class Catalog : public InProcessLibrary {
protected:
    // An ASSERT returns only from this helper, so a test goes on after a failed start. The failure
    // message carries the library's last error text.
    void StartWith() { ASSERT_EQ(Start(), TA_ERROR_CODE_NONE) << GetAPIState().lastErrorText; }
};

TEST_F(Catalog, QueriesFindRecordsByIdAndWrapTheListsIndices)
{
    WriteResource("60.gameinfo.txt", GameInfo(60, "Velmorine", "$9.99"));
    WriteResource("61.gameinfo.txt", GameInfo(61, "Quiet Harbour"));
    WriteResource("62.gameinfo.txt", GameInfo(62, "Copper Orbit"));
    // The top list names 63, which has no record, and lookups by position still return it.
    WriteResource("Main.applicationlist.txt", MainList(61, {60, 61, 62, 63}, {62}));
    StartWith();
    ArcadeState& state = GetArcadeState();
    const CArcadeApplicationInformation* found = state.FindApplicationInformation(60);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_GameDisplayName, CString("Velmorine"));
    EXPECT_EQ(found->m_Price, CString("$9.99"));
    EXPECT_EQ(state.FindApplicationInformation(99), nullptr);
    EXPECT_EQ(state.GetFeaturedApplicationID(), 61);
    EXPECT_EQ(state.GetTopApplicationID(10), 62);  // entry 10 mod 4
    // Entry 3 of the four top IDs is 63.
    EXPECT_EQ(state.GetTopApplicationID(3), 63);
    // The other list has one entry, so any index wraps to 62.
    EXPECT_EQ(state.GetOtherApplicationID(4), 62);
}

TEST_F(Catalog, EmptyListsAndAnEmptyCatalogNameNoApplication)
{
    // Both lists are empty and no game information files are written.
    WriteResource("Main.applicationlist.txt", MainList(60, {}, {}));
    StartWith();
    ArcadeState& state = GetArcadeState();
    // An empty list answers kNoApplication instead of wrapping by a count of zero.
    EXPECT_EQ(state.GetTopApplicationID(0), ArcadeState::kNoApplication);
    EXPECT_EQ(state.GetOtherApplicationID(4), ArcadeState::kNoApplication);
    EXPECT_EQ(state.FindApplicationInformation(60), nullptr);
    // ID 0 finds no record, as an unknown ID does.
    EXPECT_EQ(state.FindApplicationInformation(0), nullptr);
}

TEST_F(Catalog, NamesDifferingInCaseOrByALeadingDashAreOneItem)
{
    WriteResource("Main.applicationlist.txt", MainList(60, {1}, {}));
    // This name differs from the previous one only in case.
    WriteResource("main.applicationlist.txt", MainList(60, {2}, {}));
    // The file name begins with a dash yet is still read as the manager data.
    WriteResource("-TAManagerData.managerinfo.txt", Record("CArcadeManagerData", "\tURL Root=http://127.0.0.1/\r\n"));
    StartWith();
    // The two names that differ in case are counted as one list file.
    EXPECT_EQ(GetApplicationListFiles().GetCount(), 1);
    // Both files give 60 as the featured ID, so this check does not tell which file was kept.
    EXPECT_EQ(GetArcadeState().GetFeaturedApplicationID(), 60);
    ASSERT_NE(GetManagerData(), nullptr);
    EXPECT_EQ(GetManagerData()->m_URLRoot, CString("http://127.0.0.1/"));
}

TEST_F(Catalog, ARecordWrittenBackReadsAsItWas)
{
    CArcadeApplicationInformation written;
    written.m_GameDisplayName = "Copper Orbit";
    written.m_ApplicationID = 62;
    written.m_DescriptionShort = "short";
    written.m_DescriptionMedium = "medium";
    written.m_DescriptionLong = "long";
    written.m_BitmapName = "62";
    written.m_DeveloperLogoBitmapName = "Lantern";
    written.m_ESRBBitmapName = "E";
    written.m_DeveloperInformation = "Lantern Works";
    written.m_MachineRequirements = "64 MB";
    written.m_DownloadSize = "15 MB";
    // A price with a non-ASCII currency sign and a comma checks that such text comes back
    // unchanged.
    written.m_Price = "€6,50";
    // The file is saved under the fixture's folder at Arcade/Resources, which is where the later
    // start finds record 62.
    const std::string path = folder + "Arcade/Resources/62.gameinfo.txt";
    fs::create_directories(folder + "Arcade/Resources");
    ASSERT_TRUE(written.SaveToFile(path.c_str(), kFileAbsolute));
    const std::string text = testsupport::ReadFile(path);
    // The saved fields come out in a fixed order: name before ID, long description before bitmap,
    // size before price.
    EXPECT_LT(text.find("Game Display Name="), text.find("ApplicationID="));
    EXPECT_LT(text.find("Application Description Long="), text.find("Bitmap Name="));
    EXPECT_LT(text.find("Download Size="), text.find("Price="));
    StartWith();
    const CArcadeApplicationInformation* read = GetArcadeState().FindApplicationInformation(62);
    ASSERT_NE(read, nullptr);
    // Every string member is compared, and the ID is covered by the lookup of 62 itself.
    for (auto member :
         {&CArcadeApplicationInformation::m_GameDisplayName, &CArcadeApplicationInformation::m_DescriptionShort,
          &CArcadeApplicationInformation::m_DescriptionMedium, &CArcadeApplicationInformation::m_DescriptionLong,
          &CArcadeApplicationInformation::m_BitmapName, &CArcadeApplicationInformation::m_DeveloperLogoBitmapName,
          &CArcadeApplicationInformation::m_ESRBBitmapName, &CArcadeApplicationInformation::m_DeveloperInformation,
          &CArcadeApplicationInformation::m_MachineRequirements, &CArcadeApplicationInformation::m_DownloadSize,
          &CArcadeApplicationInformation::m_Price})
        EXPECT_EQ(read->*member, written.*member);
}

class NameValues : public InProcessLibrary {};

TEST_F(NameValues, TheApplicationsGroupWinsOverTheChannelsAndThePortals)
{
    // The same names appear in three files, and the expected answers below show which file's value
    // is taken.
    WriteResource("Arcade.nameval.txt", NameValueFile({{"Colour", "green"}, {"Speed", "1"}, {"Portal", "yes"}}));
    WriteResource("Channel.nameval.txt", NameValueFile({{"SPEED", "3"}, {"Number", " 42abc"}}));
    WriteResource("Application.nameval.txt", NameValueFile({{"colour", "blue"},
                                                            {"Speed", "5"},
                                                            {"Speed", "6"},
                                                            {"Ratio", "2.75"},
                                                            {"Word", "abc"},
                                                            {"Hex", "0x1A"},
                                                            {"Infinite", "inf"},
                                                            {"NotANumber", "nan"}}));
    ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    struct Case {
        const char* name;
        const char* text;
        int number;
        float ratio;
    };
    // Names match regardless of case. Application's "blue" beats Arcade's "green", and the first
    // of the duplicate Speeds beats Channel's 3. " 42abc" reads as 42 and "2.75" as an int gives
    // 2. Hex, inf and nan give 0 as numbers, and a missing name gives each default.
    const Case cases[] = {
        {"COLOUR", "blue", 0, 0.0f},       {"speed", "5", 5, 5.0f},     {"Portal", "yes", 0, 0.0f},
        {"Number", " 42abc", 42, 42.0f},   {"Ratio", "2.75", 2, 2.75f}, {"Word", "abc", 0, 0.0f},
        {"Missing", "default", -1, -1.5f}, {"Hex", "0x1A", 0, 0.0f},    {"Infinite", "inf", 0, 0.0f},
        {"NotANumber", "nan", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(TA_GetValueAsString(c.name, "default"), c.text);
        EXPECT_EQ(TA_GetValueAsInt(c.name, -1), c.number);
        EXPECT_FLOAT_EQ(TA_GetValueAsFloat(c.name, -1.5f), c.ratio);
    }
    // The nine distinct names are Colour, Speed, Portal, Number, Ratio, Word, Hex, Infinite and
    // NotANumber.
    EXPECT_EQ(NameValueLookup::Instance().GetCount(), 9);  // each name once
}

// A name of a million characters is folded for the list in one walk over it.
TEST_F(NameValues, AVeryLongNameIsListedWithinASecond)
{
    // The name is a million 'N' characters, stored next to one short name.
    const std::string name(1000000, 'N');
    WriteResource("Application.nameval.txt", NameValueFile({{name.c_str(), "long"}, {"Short", "1"}}));
    ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    // Both the lookup and the count must come back within one second.
    EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(1), [&] {
        return std::string(TA_GetValueAsString(name.c_str(), "")) == "long" &&
               NameValueLookup::Instance().GetCount() == 2;
    }));
}

TEST_F(NameValues, WithoutFilesEveryRequestAnswersItsDefault)
{
    ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    // With no name/value files, each request answers with its own default.
    EXPECT_STREQ(TA_GetValueAsString("Colour", "grey"), "grey");
    EXPECT_EQ(TA_GetValueAsInt("Speed", 9), 9);
}

}  // namespace
