// The check of a downloaded update archive: the archive and every part archive inside it whole, and any bytes at
// all answered without a crash, a hang or a fatal end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MutationFuzz.h"
#include "TempDir.h"
#include "ZipFixture.h"
#include "foundation/CFileBuf.h"
#include "foundation/CString.h"
#include "foundation/FileFlags.h"
#include "foundation/ZipArchive.h"
#include "front/UpdateArchiveCheck.h"
#include "platform/sanitizers.h"

namespace {

using zipfixture::Build;
using zipfixture::Member;

ZipCheck CheckUpdate(const std::string& bytes)
{
    ZipMemoryBytes source(bytes);
    return CheckUpdateArchive(source);
}

std::string ArcadePart()
{
    return Build({{"Resources/Arcade.version.txt", "version 2"}, {"TollarineArcade.so", "lib"}});
}

TEST(UpdateArchiveCheck, EveryPartInsideTheDownloadIsCheckedAsTheReaderWouldFindIt)
{
    std::string damagedPart = ArcadePart();
    damagedPart[damagedPart.find("lib")] ^= 1;
    const std::string deflatedPart = Build({{"Resources/Arcade.version.txt", std::string(200, 'v'), "", "", 8}});
    const struct {
        const char* what;
        std::vector<Member> members;
        ZipCheck expected;
    } cases[] = {
        {"whole", {{"Arcade.upd", ArcadePart()}, {"ReadMe.txt", "notes"}}, ZipCheck::kWhole},
        {"a member that is no part need be no archive",
         {{"Arcade.upd", ArcadePart()}, {"Other.upd", "x"}},
         ZipCheck::kWhole},
        {"the download deflated",
         {{"Arcade.upd", ArcadePart(), "", "", 8}, {"ReadMe.txt", "n"}},
         ZipCheck::kCompressedMember},
        {"a part deflated, named in other case",
         {{"ARCADE.upd", deflatedPart}, {"ReadMe.txt", "n"}},
         ZipCheck::kCompressedMember},
        {"a part's member damaged", {{"Channel.upd", damagedPart}, {"ReadMe.txt", "n"}}, ZipCheck::kDamagedMember},
        {"a part's name cut at a zero byte",
         {{std::string("Application.upd\0old", 19), "no archive"}, {"R", "n"}},
         ZipCheck::kNoEndRecord},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckUpdate(Build(c.members)), c.expected) << c.what;
}

// The member of the archive that the reader finds by this name: of equal names (up to a zero byte, without regard to
// case) the last in file order.
const ZipCheckedMember& FoundAs(const std::vector<ZipCheckedMember>& members, const std::string& name)
{
    const ZipCheckedMember* found = nullptr;
    for (const ZipCheckedMember& member : members)
        if (CString(member.name.c_str()).CompareNoCase(name.c_str()) == 0) found = &member;
    return *found;
}

// Whatever the check passes, the library's own reader reads whole: every member it finds gives the checked bytes.
void ExpectReadWhole(const std::string& input, const std::string& path)
{
    std::vector<ZipCheckedMember> members;
    ZipMemoryBytes source(input);
    ASSERT_EQ(CheckZipArchive(source, &members), ZipCheck::kWhole);
    testsupport::WriteFile(path, input);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "", false, kFileAbsolute));
    int count = 0;
    ASSERT_TRUE(archive.GetMemberCount(&count));
    ASSERT_EQ(count, static_cast<int>(members.size()));
    for (const ZipCheckedMember& member : members) {
        std::string name = member.name.c_str();  // looked up as the reader looks paths up: '\' as '/'
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!archive.HasMember(name.c_str())) continue;  // an empty name, or one that '/' turned into another
        std::unique_ptr<CFileBuf> stream(archive.OpenMember(name.c_str(), 0));
        ASSERT_NE(stream, nullptr) << name;
        const ZipCheckedMember& found = FoundAs(members, name);
        std::string data(found.size, '\0');
        ASSERT_EQ(stream->Read(data.data(), static_cast<int>(data.size())), static_cast<int>(found.size)) << name;
        EXPECT_EQ(data, input.substr(static_cast<std::size_t>(found.dataStart), found.size)) << name;
    }
}

// A few seconds under the sanitizers, a moment in the normal build; VEL_FUZZ_SECONDS for a longer run by hand.
TEST(UpdateArchiveCheck, FuzzedDownloadsAreAnsweredQuicklyAndWhatPassesReadsWhole)
{
#if defined(VEL_ADDRESS_SANITIZER)
    constexpr double kBudgetSeconds = 3.0;
#else
    constexpr double kBudgetSeconds = 0.3;
#endif
    const std::vector<std::string> seeds = {
        Build({{"Arcade.upd", ArcadePart()}, {"ReadMe.txt", "release notes"}}),
        Build({{"Channel.upd", Build({{"a", "x"}}, "QX")}, {"Application.upd", Build({})}}, "QX"),
        Build({{"Arcade.upd", Build({{"s.txt", "streamed", "", "", 0, true}})}, {"d", "dd", "", "", 8}}),
    };
    const std::vector<std::string> dictionary = {"PK\x03\x04", "PK\x01\x02", "PK\x05\x06", "QX\x05\x06",
                                                 "PK\x07\x08", "Arcade.upd", "Channel.upd"};
    testsupport::TempDir dir;
    const std::string path = dir / "passed.zip";
    long passed = 0;
    testsupport::MutationFuzzer fuzzer("update-archive", seeds, dictionary);
    const testsupport::FuzzReport report = fuzzer.Run(kBudgetSeconds, [&](const std::string& input) {
        if (CheckUpdate(input) != ZipCheck::kWhole) return;
        ++passed;
        ExpectReadWhole(input, path);
    });
    std::fprintf(stderr, "fuzz update-archive: %ld inputs passed the check\n", passed);
    EXPECT_GE(passed, static_cast<long>(seeds.size()));
    EXPECT_LT(report.slowestSeconds, 1.0);
}

}  // namespace
