// The catalog files and the name/value files, mutated, read as the library reads them: each file written in place
// of its item, the item read on first use by its collection (read, then written back in normal form) and asked
// for by the library's own queries. Every input ends in an answer or in the library's fatal message, never in a
// crash, a sanitizer report or a hang; none takes a second.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InProcessLibrary.h"
#include "MutationFuzz.h"
#include "foundation/CFile.h"
#include "front/CatalogRecords.h"
#include "platform/process.h"
#include "platform/sanitizers.h"

namespace {

using namespace fronttest;

#if defined(VEL_ADDRESS_SANITIZER)
constexpr double kSecondsPerTarget = 3.0;
#else
constexpr double kSecondsPerTarget = 0.3;
#endif
constexpr double kSlowestAllowed = 1.0;

// The library's fatal end, turned into an unwinding back to the fuzzer.
struct LibraryEnded {};

class FatalEndsUnwind {
public:
    FatalEndsUnwind()
    {
        platform::SetEndProcessHook([](int) { throw LibraryEnded{}; });
    }
    ~FatalEndsUnwind() { platform::SetEndProcessHook(nullptr); }
    FatalEndsUnwind(const FatalEndsUnwind&) = delete;
    FatalEndsUnwind& operator=(const FatalEndsUnwind&) = delete;
};

// One kind of file: its name in "Resources", the collection that reads it and the queries that use it.
struct FileKind {
    const char* name;
    std::function<FolderCollection&()> files;
    const char* item;
    std::function<void()> use;
};

void UseList()
{
    ArcadeState& state = GetArcadeState();
    state.GetFeaturedApplicationID();
    for (int i = 0; i < 3; ++i) state.GetTopApplicationID(i), state.GetOtherApplicationID(i);
    const CArcadeApplicationList* main = GetMainApplicationList();
    for (int i = 0; main && i < main->GetSubsetCount(); ++i)
        if (const CArcadeApplicationSubset* subset = main->GetSubset(i))
            for (int j = 0; j < subset->m_ApplicationIDList.count; ++j) IdListEntry(subset->m_ApplicationIDList, j);
}

void UseGameInformation()
{
    if (const CArcadeApplicationInformation* info = GetArcadeState().FindApplicationInformation(60))
        CString(info->m_GameDisplayName).Append(info->m_Price);
}

void UseManagerData()
{
    if (const CArcadeManagerData* data = GetManagerData()) CString(data->m_URLRoot).Append(data->m_URLRedirectAddition);
}

void UseVersions()
{
    AssetVersions::Invalidate();
    AssetVersions::Instance().GetArcadeVersionText();
}

void UseValues()
{
    NameValueLookup::Invalidate();
    for (const char* name : {"PortalName", "CatalogRows", "MenuScale", "Colour"}) {
        TA_GetValueAsString(name, "none");
        TA_GetValueAsInt(name, 1);
        TA_GetValueAsFloat(name, 1.0f);
    }
}

const FileKind kCatalogFiles[] = {
    {"Main.applicationlist.txt", []() -> FolderCollection& { return GetApplicationListFiles(); }, "Main", UseList},
    {"60.gameinfo.txt", []() -> FolderCollection& { return GetGameInformationFiles(); }, "60", UseGameInformation},
    {"TAManagerData.managerinfo.txt", []() -> FolderCollection& { return GetManagerInformationFiles(); },
     "TAManagerData", UseManagerData},
    {"Arcade.version.txt", []() -> FolderCollection& { return GetAssetVersionFiles(); }, "Arcade", UseVersions},
};
const FileKind kNameValueFile = {
    "Arcade.nameval.txt", []() -> FolderCollection& { return GetNameValuePairListFiles(); }, "Arcade", UseValues};

// Words of the property text format that one mutation puts in whole.
const std::vector<std::string> kDictionary = {
    "=Array",
    "Array",
    "{\r\n",
    "}\r\n",
    "Item Count=",
    "Array Count=",
    "multi-line",
    "Object ID=0x10",
    "----------\r\n",
    "::",
    "=CNameValuePair\r\n",
    "=CArcadeApplicationSubset\r\n",
    "2147483647",
    "-1",
    "\r\n",
    "Referenced Object List Location=0\r\n",
};

class DataFilesFuzz : public InProcessLibrary {
protected:
    void SetUp() override
    {
        InProcessLibrary::SetUp();
        InstallArchive();
        ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    }

    // The file as the library's archive holds it, read through the library's own file layer.
    static std::string Shipped(const char* name)
    {
        CFile file;
        if (!file.Open((std::string("Resources/") + name).c_str(), kFileRead)) return "";
        std::string bytes(static_cast<std::size_t>(file.GetSize()), '\0');
        bytes.resize(static_cast<std::size_t>(file.Read(bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }

    // Mutations of the shipped file (and of the extra seeds), each read in place of it; the figures of the run.
    testsupport::FuzzReport Fuzz(const FileKind& kind, std::vector<std::string> seeds, double seconds)
    {
        seeds.insert(seeds.begin(), Shipped(kind.name));
        EXPECT_FALSE(seeds.front().empty()) << kind.name;
        const std::string path = folder + "Arcade/Resources/" + kind.name;
        testsupport::WriteFile(path, seeds.front());
        FolderCollection& files = kind.files();
        const int item = files.FindIndex(kind.item);
        EXPECT_GE(item, 0) << kind.name;
        testsupport::MutationFuzzer fuzzer(kind.name, seeds, kDictionary);
        const FatalEndsUnwind unwind;
        return fuzzer.Run(seconds, [&](const std::string& input) {
            testsupport::WriteFile(path, input);
            files.Unload(item);
            try {
                kind.use();
            } catch (const LibraryEnded&) {
            }
        });
    }
};

TEST_F(DataFilesFuzz, DamagedCatalogFilesEndInAnAnswerOrTheLibrarysMessage)
{
    const std::vector<std::string> extra = {
        Record("CArcadeApplicationList",
               "\tApplication Subset List=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tApplication "
               "Subset=CArcadeApplicationSubset\r\n\t\t{\r\n\t\t\tSubset Display Name=All\r\n\t\t\tApplicationID "
               "List=Array\r\n\t\t\t{\r\n\t\t\t\tItem Count=2\r\n\t\t\t\tApplicationID=60\r\n\t\t\t\tApplicationID=61"
               "\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n\tFeatured ApplicationID=60\r\n"),
    };
    for (const FileKind& kind : kCatalogFiles) {
        const testsupport::FuzzReport report = Fuzz(kind, extra, kSecondsPerTarget / std::size(kCatalogFiles));
        EXPECT_GT(report.inputs, 0) << kind.name;
        EXPECT_LT(report.slowestSeconds, kSlowestAllowed) << kind.name << ": " << report.slowestInput;
    }
}

TEST_F(DataFilesFuzz, DamagedNameValueFilesEndInAnAnswerOrTheLibrarysMessage)
{
    // Beside the plain form, the format's other turns: a multi-line value, an empty pair, a count line of the other
    // spelling, a comment line, a qualified name, an object ID and an inline pair.
    const std::string turns = Record(
        "CNameValuePairList",
        "\tObject ID=0x10\r\n\tName Value Pair List=Array\r\n\t{\r\n\t\tArray Count=2\r\n"
        "\t\tName Value Pair=CNameValuePair\r\n\t\t{\r\n\t\t\tName=Colour\r\n\t\t\tValue=multi-line\r\n{\r\nred\r\n"
        "green\r\n\t\t\t}\r\n\t\t}\r\n\t\tName Value Pair=\r\n\t}\r\n\t----------\r\n"
        "\tList::Name Value Pair List=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tName Value Pair=CNameValuePair\r\n"
        "\t\t{\r\n\t\t\tName=Speed\r\n\t\t}\r\n\t}\r\n\tValue=inline\r\n");
    const testsupport::FuzzReport report =
        Fuzz(kNameValueFile, {NameValueFile({{"Colour", "red"}, {"colour", "0x10"}, {"Speed", " 42abc"}}), turns},
             kSecondsPerTarget);
    EXPECT_GT(report.inputs, 0);
    EXPECT_LT(report.slowestSeconds, kSlowestAllowed) << report.slowestInput;
}

}  // namespace
