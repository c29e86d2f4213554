/*
 * Tests a reader and writer of zip archives whose end record may carry the standard PK signature
 * or the QX variant. The tests cover member lookup under a mount prefix, bounded member streams,
 * rewrites that move a member to the end and rewrite the directory, appends through a CFile path
 * of the form archive;member, searches that mark listed members, and the refusal of damaged or
 * overlapping data without touching the file. ZipTest writes each archive into the fixture's
 * folder before ZipArchive::Open reads it. CheckZipArchive judges a whole archive held in memory,
 * and FindZipEndRecord locates the end record alone. Where zip or unzip is installed, the results
 * are also checked with those tools.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "FinishesWithin.h"
#include "FoundationFixture.h"
#include "ZipFixture.h"
#include "foundation/CFile.h"
#include "foundation/FileSearch.h"
#include "foundation/FileState.h"
#include "foundation/PathHelpers.h"
#include "foundation/VirtualFileTree.h"
#include "foundation/ZipArchive.h"
#include "foundation/ZipCheck.h"
#include "foundation/ZipFormat.h"

namespace {

std::string ReadAll(CFileBuf* stream)
{
    std::string bytes;
    if (!stream) return "<none>";
    char piece[64];
    for (int got; (got = stream->Read(piece, sizeof piece)) > 0;) bytes.append(piece, got);
    return bytes;
}

std::string ReadMember(ZipArchive& archive, const char* path, int flags = 0)
{
    CFileBuf* stream = archive.OpenMember(path, flags);
    std::string bytes = ReadAll(stream);
    delete stream;
    return bytes;
}

// True when the shell finds the named program. Checks that need outside tools are skipped without
// it.
bool HaveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

using Stream = std::unique_ptr<CFileBuf>;

// Runs unzip's integrity test quietly and is true only on exit status zero. The path is wrapped in
// single quotes for the shell.
bool UnzipTestPasses(const std::string& path)
{
    return std::system(("unzip -tq '" + path + "' >/dev/null 2>&1").c_str()) == 0;
}

// When members is given, it receives each member's name, data start and size, as used at the end
// of the whole-archive check.
ZipCheck Check(const std::string& bytes, std::vector<ZipCheckedMember>* members = nullptr)
{
    ZipMemoryBytes source(bytes);
    return CheckZipArchive(source, members);
}

}  // namespace

class ZipTest : public FileLayerTest {
protected:
    // Builds the three members that the reads below expect (Data/a.txt "alpha", Data/b.txt
    // "bravo!", Other/c.bin "charlie") with the given end signature, and returns the full path.
    std::string MakeArchive(const std::string& name, const char* signature = "PK")
    {
        Write(name, zipfixture::Build(zipfixture::ThreeMembers(), signature));
        return Path(name);
    }
};

TEST_F(ZipTest, MembersAreFoundUnderTheMountPrefixWithoutRegardToCase)
{
    // Each case runs under both end signatures, so lookup cannot depend on which one the archive
    // carries.
    for (const char* signature : {"PK", "QX"}) {
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(MakeArchive("pack.zip", signature).c_str(), false, "Pack/", false, kFileAbsolute));
        int count = 0;
        EXPECT_TRUE(archive.GetMemberCount(&count));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(ReadMember(archive, "Pack/Data/a.txt"), "alpha") << signature;
        // Lookups ignore case and accept backslashes as well as slashes.
        EXPECT_EQ(ReadMember(archive, "pack/data/A.TXT"), "alpha");
        EXPECT_EQ(ReadMember(archive, "Pack\\Other\\c.bin"), "charlie");
        EXPECT_FALSE(archive.HasMember("Data/a.txt"));
        EXPECT_FALSE(archive.HasMember("Pack/Data/missing.txt"));
        EXPECT_EQ(archive.OpenMember("Pack/Data/missing.txt", 0), nullptr);
    }
}

TEST_F(ZipTest, MemberStreamsStayInsideTheirData)
{
    std::vector<zipfixture::Member> members = {{"empty.txt", "", "", "", 0}, {"b.txt", "0123456789", "", "", 0}};
    Write("seek.zip", zipfixture::Build(members));
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Path("seek.zip").c_str(), false, "/", true, kFileAbsolute));
    CFileBuf* empty = archive.OpenMember("empty.txt", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->SeekRelative(0));  // the end of a zero-length member is a position
    EXPECT_TRUE(empty->Seek(0));
    // Position 0 is both the start and the end of an empty member, so 1 is already past it.
    EXPECT_FALSE(empty->Seek(1));
    delete empty;
    CFileBuf* b = archive.OpenMember("b.txt", 0);
    ASSERT_NE(b, nullptr);
    // Seeking to the size is allowed, but one past it is refused and leaves the position at 10. A
    // step of -4 then lands at 6, and four bytes remain.
    EXPECT_TRUE(b->Seek(10));
    EXPECT_FALSE(b->SeekRelative(1));
    EXPECT_TRUE(b->SeekRelative(-4));
    char text[16] = {};
    EXPECT_EQ(b->Read(text, sizeof text), 4);
    EXPECT_STREQ(text, "6789");
    EXPECT_EQ(b->Size(), 10);
    CString line;
    b->Seek(0);
    // ReadLine returns the last line even though no line ending follows it.
    EXPECT_TRUE(b->ReadLine(line));
    EXPECT_STREQ(line.GetText(), "0123456789");
    delete b;
}

TEST_F(ZipTest, RewritingAMemberMovesItToTheEnd)
{
    for (const char* signature : {"PK", "QX"}) {
        const std::string path = MakeArchive(std::string("rewrite-") + signature + ".zip", signature);
        {
            ZipArchive archive;
            ASSERT_TRUE(archive.Open(path.c_str(), true, "/", true, kFileAbsolute));
            CFileBuf* stream = archive.OpenMember("Data/a.txt", kFileCreate | kFileWrite);
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(archive.OpenMember("Data/b.txt", kFileCreate | kFileWrite), nullptr);  // one rewrite at a time
            EXPECT_EQ(stream->Write("a new and longer alpha", 22), 22);
            // Deleting the stream ends the rewrite, and the reopen below sees the result.
            delete stream;
        }
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, kFileAbsolute));
        // The rewrite keeps whichever end signature the archive had.
        EXPECT_EQ(archive.GetEndSignature(), signature[0] == 'P' ? kZipEndSignature : kZipEndSignatureQX);
        EXPECT_EQ(ReadMember(archive, "Data/a.txt"), "a new and longer alpha");
        EXPECT_EQ(ReadMember(archive, "Data/b.txt"), "bravo!");
        EXPECT_EQ(ReadMember(archive, "Other/c.bin"), "charlie");
        // The rewritten member now follows the other two.
        const std::string bytes = testsupport::ReadFile(path);
        // The new text is longer than "alpha", so it cannot fit in place. Finding it after
        // "charlie" shows that it went to the end.
        EXPECT_LT(bytes.find("charlie"), bytes.find("a new and longer alpha"));
        const std::uint32_t crc = Crc32("a new and longer alpha", 22);
        // The file holds the new data's CRC-32, searched for as its four bytes in memory order.
        EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(&crc), 4)), std::string::npos);
        std::uint16_t date, time;
        DosTimeNow(&date, &time);
        // 10LL * 10000000 is ten seconds counted in the 100-nanosecond units of file times, so the
        // stored time may lag the clock by that much.
        EXPECT_GE(archive.GetTime("Data/a.txt"), DosToFileTime(date, time) - 10LL * 10000000);
        // Only archives with the standard signature are tested with unzip.
        if (signature[0] == 'P' && HaveTool("unzip")) {
            EXPECT_TRUE(UnzipTestPasses(path));
        }
    }
}

TEST_F(ZipTest, TheMemberWriterAppendsAndTheNewestOfTwoNamesWins)
{
    const std::string path = MakeArchive("append.zip");
    for (const char* text : {"first", "second!"}) {
        CFile file;
        // The text after ";" names a member of the archive before it, written through an ordinary
        // CFile.
        ASSERT_TRUE(file.Open((path + ";Data/new.txt").c_str(), kFileCreate | kFileWrite));
        file.Write(text, static_cast<int>(std::strlen(text)));
        EXPECT_TRUE(file.Close());
    }
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), false, "/", false, kFileAbsolute));
    // Appending through CFile leaves a QX end record, even though MakeArchive wrote PK.
    EXPECT_EQ(archive.GetEndSignature(), kZipEndSignatureQX);
    int count = 0;
    archive.GetMemberCount(&count);
    // The count is three members plus two entries named Data/new.txt. Both entries stay in the
    // directory, and lookup returns the newer one.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(ReadMember(archive, "data/NEW.txt"), "second!");
    EXPECT_EQ(ReadMember(archive, "Data/a.txt"), "alpha");
    if (HaveTool("unzip")) {  // with the standard signature back, any zip tool accepts what was appended
        std::string bytes = testsupport::ReadFile(path);
        // With no comment, the end record is the last 22 bytes, and its first two bytes are
        // replaced with "PK".
        bytes.replace(bytes.size() - 22, 2, "PK");
        Write("append-pk.zip", bytes);
        EXPECT_TRUE(UnzipTestPasses(Path("append-pk.zip")));
    }
    CFile missing;
    // A missing archive is not created for a member write.
    EXPECT_FALSE(missing.Open((Path("none.zip") + ";x.txt").c_str(), kFileCreate | kFileWrite));
}

TEST_F(ZipTest, ReadsArchivesMadeByInfoZip)
{
    if (!HaveTool("zip")) GTEST_SKIP() << "Info-ZIP is not installed";
    Write("src/Menus/Main.txt", "main menu");
    Write("src/Menus/Sub/Deep.txt", std::string(3000, 'd'));
    // -0 stores members without compression, since a compressed member ends the process (see the
    // death test).
    ASSERT_EQ(std::system(("cd '" + Path("src") + "' && zip -q -0 -r ../info.zip Menus").c_str()), 0);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Path("info.zip").c_str(), true, "/", false, kFileAbsolute));
    EXPECT_EQ(ReadMember(archive, "Menus/Main.txt"), "main menu");
    EXPECT_EQ(ReadMember(archive, "menus/sub/deep.TXT"), std::string(3000, 'd'));
    EXPECT_EQ(Check(testsupport::ReadFile(Path("info.zip"))), ZipCheck::kWhole);  // with its longer local extras
    // Rewritten by us, the archive still passes Info-ZIP's own test.
    CFileBuf* stream = archive.OpenMember("Menus/Main.txt", kFileCreate | kFileWrite);
    ASSERT_NE(stream, nullptr);
    stream->Write("rewritten", 9);
    delete stream;
    // The untouched member still reads after the rewrite moved Main.txt.
    EXPECT_EQ(ReadMember(archive, "Menus/Sub/Deep.txt"), std::string(3000, 'd'));
    EXPECT_EQ(ReadMember(archive, "Menus/Main.txt"), "rewritten");
    if (HaveTool("unzip")) {
        EXPECT_TRUE(UnzipTestPasses(Path("info.zip")));
    }
}

TEST_F(ZipTest, SearchesListMembersAndMarkThem)
{
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(MakeArchive("list.zip").c_str(), false, "Pack/", false, kFileAbsolute));
    FileEnumerator found;
    FileSearchSpec wanted("Pack/Data/", "TXT", 0);
    // Only .txt members under Pack/Data/ match, with case ignored, so c.bin is left out.
    archive.Enumerate(found, wanted);
    ASSERT_EQ(found.Count(), 2);
    EXPECT_STREQ(found.GetNameText(0), "Pack/Data/a.txt");
    // Sizes are reported for each entry: "bravo!" is 6 bytes.
    EXPECT_EQ(found.GetFileSize(1), 6);
    archive.Enumerate(found, wanted);  // names already listed are refused, and so not marked
    EXPECT_EQ(found.Count(), 2);
    // The second search added nothing, and after it a listed-only open fails even for a name the
    // first search found.
    EXPECT_EQ(archive.OpenMember("Pack/Data/a.txt", kFileListedOnly), nullptr);
    // Once the enumerator is cleared, the same search lists and marks again. c.bin was never
    // listed, so it stays refused.
    found.Clear();
    archive.Enumerate(found, wanted);
    EXPECT_EQ(ReadMember(archive, "Pack/Data/a.txt", kFileListedOnly), "alpha");
    EXPECT_EQ(archive.OpenMember("Pack/Other/c.bin", kFileListedOnly), nullptr);

    FileEnumerator folders;
    FileSearchSpec folderSpec;
    // A folder search reports each folder once, without a trailing slash, although a.txt and b.txt
    // share Data.
    folderSpec.SetFolders("Pack/", false);
    archive.Enumerate(folders, folderSpec);
    ASSERT_EQ(folders.Count(), 2);
    EXPECT_STREQ(folders.GetNameText(0), "Pack/Data");
    EXPECT_STREQ(folders.GetNameText(1), "Pack/Other");
}

// Members whose names hold 32,000 folders each (a damaged or hostile archive) are searched in one walk over each
// name.
TEST_F(ZipTest, MemberNamesOfManyFoldersAreSearchedWithinASecond)
{
    std::string deep = "Data/";
    // Each name is "Data/" plus 32,000 "a/" levels plus a 5-byte leaf, 64,010 bytes in all, which
    // still fits a 16-bit name length.
    for (int i = 0; i < 32000; ++i) deep += "a/";
    std::vector<zipfixture::Member> members;
    for (char leaf = 'a'; leaf < 'i'; ++leaf) members.push_back({deep + leaf + ".txt", "deep"});
    Write("deep.zip", zipfixture::Build(members));
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Path("deep.zip").c_str(), false, "Pack/", false, kFileAbsolute));
    EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(1), [&] {
        FileEnumerator found;
        // All eight members must be found, and within a second.
        archive.Enumerate(found, FileSearchSpec("Pack/", "TXT", FileSearchSpec::kSkipDashedFolders));
        return found.Count() == static_cast<int>(members.size());
    }));
}

TEST_F(ZipTest, AnArchiveWithoutItsEndRecordIsScannedFromTheStart)
{
    std::string bytes = zipfixture::Build(zipfixture::ThreeMembers());
    // Cutting 10 bytes breaks the 22-byte end record, so Open has to find the members by scanning
    // local headers from the start.
    Write("cut.zip", bytes.substr(0, bytes.size() - 10));
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Path("cut.zip").c_str(), false, "/", false, kFileAbsolute));
    EXPECT_EQ(ReadMember(archive, "Other/c.bin"), "charlie");
}

TEST_F(ZipTest, DamagedArchivesFailCleanly)
{
    const std::string good = zipfixture::Build(zipfixture::ThreeMembers());
    const std::size_t end = good.size() - 22;
    // Overwrites width bytes at at with the low bytes of value, in memory order.
    auto patched = [&](std::size_t at, std::uint32_t value, int width) {
        std::string copy = good;
        std::memcpy(&copy[at], &value, width);
        return copy;
    };
    // Offsets follow the zip format. In the end record, +10 is the total entry count and +16 the
    // directory offset. In the first local header, +18 is the compressed size. The last case also
    // drops the end record, so the fallback scan meets that huge size.
    const struct {
        const char* what;
        std::string bytes;
    } unreadable[] = {
        {"empty file", ""},
        {"text", "this is not a zip archive at all, just some words"},
        {"directory offset past the end", patched(end + 16, 0x7FFFFFFF, 4)},
        {"hostile entry count", patched(end + 10, 0xFFFF, 2)},
        {"directory cut short", good.substr(0, 60) + good.substr(end)},
        {"fallback scan over a huge local size", patched(18, 0xFFFFFFF0, 4).substr(0, end - 2)},
    };
    for (const auto& c : unreadable) {
        Write("bad.zip", c.bytes);
        ZipArchive archive;
        EXPECT_FALSE(archive.Open(Path("bad.zip").c_str(), true, "/", false, kFileAbsolute)) << c.what;
    }

    // A directory that reads but points members at nonsense: the member does not open, a rewrite is refused.
    const std::size_t centralB = good.find("PK\x01\x02", good.find("PK\x01\x02") + 1);
    // centralB is b.txt's central header, where +42 holds the local header offset and +24 the
    // uncompressed size. An offset of 5 points inside a.txt's local header.
    const struct {
        const char* what;
        std::string bytes;
    } badMember[] = {
        {"local offset past the end", patched(centralB + 42, 0x00FFFFFF, 4)},
        {"local offset inside other data", patched(centralB + 42, 5, 4)},
        {"size past the directory", patched(centralB + 24, 5000, 4)},
    };
    for (const auto& c : badMember) {
        Write("member.zip", c.bytes);
        ZipArchive archive;
        // The directory itself still parses, so Open succeeds, and the damage shows only when a
        // member is used.
        ASSERT_TRUE(archive.Open(Path("member.zip").c_str(), true, "/", false, kFileAbsolute)) << c.what;
        EXPECT_EQ(archive.OpenMember("Data/b.txt", 0), nullptr) << c.what;
        // Even the undamaged a.txt cannot be rewritten, and the file stays byte for byte as
        // written.
        EXPECT_EQ(archive.OpenMember("Data/a.txt", kFileCreate | kFileWrite), nullptr) << c.what;
        EXPECT_EQ(testsupport::ReadFile(Path("member.zip")), c.bytes) << c.what;  // nothing was moved
        EXPECT_EQ(ReadMember(archive, "Other/c.bin"), "charlie") << c.what;
    }
}

TEST_F(ZipTest, AMemberNameLongerThanItsFieldIsRefusedByTheWriter)
{
    const std::string path = MakeArchive("long.zip");
    CFile file;
    // A 256-byte member name is refused at open, and the archive is left exactly as built.
    EXPECT_FALSE(file.Open((path + ";" + std::string(256, 'n')).c_str(), kFileCreate | kFileWrite));
    EXPECT_EQ(testsupport::ReadFile(path), zipfixture::Build(zipfixture::ThreeMembers()));
}

TEST_F(ZipTest, AReaderKeepsTheHandleThatAClosingRewriteLetsGo)
{
    // Runs with the directory read both at open and deferred.
    for (const bool deferred : {true, false}) {
        const std::string path = MakeArchive("shared.zip");
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(path.c_str(), true, "/", deferred, kFileAbsolute));
        Stream rewrite(archive.OpenMember("Data/a.txt", kFileCreate | kFileWrite));
        ASSERT_NE(rewrite, nullptr);
        Stream reader(archive.OpenMember("Data/b.txt", 0));
        ASSERT_NE(reader, nullptr);
        char start[3];
        // The reader has taken "bra" of "bravo!" before the rewrite closes.
        ASSERT_EQ(reader->Read(start, 3), 3);
        EXPECT_EQ(rewrite->Write("new alpha", 9), 9);
        rewrite.reset();  // writes the directory and closes the archive's own use of the file
        // The reader goes on from where it stopped, through the handle it kept, to the last three
        // bytes.
        EXPECT_EQ(ReadAll(reader.get()), "vo!") << deferred;
        reader.reset();
        EXPECT_EQ(ReadMember(archive, "Data/a.txt"), "new alpha");
        ZipArchive reopened;
        ASSERT_TRUE(reopened.Open(path.c_str(), false, "/", false, kFileAbsolute));
        EXPECT_EQ(ReadMember(reopened, "Data/b.txt"), "bravo!");
    }
}

TEST_F(ZipTest, AStreamWithItsOwnHandleHoldsOffRewritesUntilItCloses)
{
    const std::string path = MakeArchive("font.zip");
    const std::string before = testsupport::ReadFile(path);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), true, "/", false, kFileAbsolute));
    // While a stream with its own handle is open, any rewrite is refused and the file stays
    // unchanged.
    Stream font(archive.OpenMember("Other/c.bin", kFileRead | kFileOwnHandle | kFileArchiveFile));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(archive.OpenMember("Data/a.txt", kFileCreate | kFileWrite), nullptr);
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_EQ(ReadAll(font.get()), "charlie");
    font.reset();
    // Once that stream is closed, the same rewrite is let through.
    Stream rewrite(archive.OpenMember("Data/a.txt", kFileCreate | kFileWrite));
    EXPECT_NE(rewrite, nullptr);
}

TEST_F(ZipTest, ARefusedRewriteOfOverlappingMembersLeavesTheFileAsItWas)
{
    using namespace zipfixture;
    const std::string good = Build(ThreeMembers());
    // Searching from 1 skips a.txt's local header at offset 0 and finds b.txt's.
    const std::uint32_t offsetOfB = static_cast<std::uint32_t>(good.find("PK\x03\x04", 1));
    std::string shared = good, overlapping = good;
    Patch32(shared, CentralHeaderAt(good, 2) + kCentralLocalOffset, offsetOfB);   // c.bin names b.txt's local header
    Patch32(overlapping, CentralHeaderAt(good, 1) + kCentralCompressedSize, 30);  // b.txt's data runs into c.bin
    Patch32(overlapping, CentralHeaderAt(good, 1) + kCentralSize, 30);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"shared local header", shared}, {"overlapping data", overlapping}};
    for (const auto& c : cases) {
        // Every member is tried, including those the damage does not name. Each rewrite is refused
        // before a byte of the file moves.
        for (const char* member : {"Data/a.txt", "Data/b.txt", "Other/c.bin"}) {
            Write("overlap.zip", c.bytes);
            ZipArchive archive;
            ASSERT_TRUE(archive.Open(Path("overlap.zip").c_str(), true, "/", false, kFileAbsolute)) << c.what;
            EXPECT_EQ(archive.OpenMember(member, kFileCreate | kFileWrite), nullptr) << c.what << " " << member;
            EXPECT_EQ(testsupport::ReadFile(Path("overlap.zip")), c.bytes) << c.what << " " << member;
            EXPECT_EQ(ReadMember(archive, "Data/a.txt"), "alpha") << c.what;
        }
    }
}

TEST_F(ZipTest, ANameWithAZeroByteKeepsEveryStoredByteThroughARewrite)
{
    // The stored name is 15 bytes with a zero at index 6. Lookups see only "Data/z", the part
    // before the zero.
    const std::string oddName("Data/z\0junk.txt", 15);
    std::vector<zipfixture::Member> members = zipfixture::ThreeMembers();
    members.insert(members.begin() + 1, {oddName, "zulu", "", "", 0});
    Write("zero.zip", zipfixture::Build(members));
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.Open(Path("zero.zip").c_str(), true, "/", true, kFileAbsolute));
        EXPECT_EQ(ReadMember(archive, "Data/z"), "zulu");  // names end at their first zero
        Stream rewrite(archive.OpenMember("Data/a.txt", kFileCreate | kFileWrite));
        ASSERT_NE(rewrite, nullptr);
        rewrite->Write("moved", 5);
        // The first rewrite is closed before the second opens, since only one rewrite may be open
        // at a time.
        rewrite.reset();
        rewrite.reset(archive.OpenMember("Data/z", kFileCreate | kFileWrite));
        ASSERT_NE(rewrite, nullptr);
        rewrite->Write("zulu two", 8);
    }
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Path("zero.zip").c_str(), false, "/", false, kFileAbsolute));
    int count = 0;
    archive.GetMemberCount(&count);
    // Both rewrites replaced their old entries rather than adding to them, so there are still
    // four.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ReadMember(archive, "Data/z"), "zulu two");
    EXPECT_EQ(ReadMember(archive, "Data/a.txt"), "moved");
    EXPECT_EQ(ReadMember(archive, "Other/c.bin"), "charlie");
    const std::string bytes = testsupport::ReadFile(Path("zero.zip"));
    const std::size_t local = bytes.find(oddName);
    ASSERT_NE(local, std::string::npos);
    EXPECT_NE(bytes.find(oddName, local + 1), std::string::npos);  // the local header and the directory alike
}

TEST_F(ZipTest, ASaveThatTheMembersArchiveRefusesFailsAndLeavesNoLooseFile)
{
    Write("low.zip", zipfixture::Build({{"x.txt", "low x", "", "", 0}}));
    Write("shipped.zip", zipfixture::Build({{"menu.txt", "shipped", "", "", 0}, {"x.txt", "high x", "", "", 0}}));
    Write("saves.zip", zipfixture::Build({{"slot.txt", "old slot", "", "", 0}}));
    VirtualFileTree& tree = VirtualFileTree::Instance();
    // There are three layers, lowest first: a writable low.zip, a read-only shipped.zip whose
    // x.txt hides low.zip's, and a writable saves.zip mounted under Saves/.
    ASSERT_TRUE(tree.Add(Path("low.zip").c_str(), true, true, "/", false, kFileAbsolute));
    ASSERT_TRUE(tree.Add(Path("shipped.zip").c_str(), true, false, "/", false, kFileAbsolute));
    ASSERT_TRUE(tree.Add(Path("saves.zip").c_str(), true, true, "Saves/", true, kFileAbsolute));
    FileState().archivesMounted = true;

    // Read-only, and a copy in a lower writable archive that no read would find.
    for (const char* name : {"menu.txt", "x.txt"}) {
        CFile save;
        // A plain save is refused at open. A compressed one opens but fails at Close, and neither
        // leaves a file on disk.
        EXPECT_FALSE(save.Open(name, kFileCreate | kFileWrite)) << name;
        EXPECT_TRUE(save.Open(name, kFileCreate | kFileWrite | kFileCompressed)) << name;
        save.Write("mine", 4);
        EXPECT_FALSE(save.Close()) << name;
        EXPECT_FALSE(std::filesystem::exists(Path(name))) << name;
    }
    // low.zip is unchanged, since its x.txt is hidden from every read.
    EXPECT_EQ(zipfixture::Build({{"x.txt", "low x", "", "", 0}}), testsupport::ReadFile(Path("low.zip")));

    // Busy while a member stream is open; saved through the archive once it closes.
    CFile reading;
    ASSERT_TRUE(reading.Open("Saves/slot.txt", kFileRead));
    CFile save;
    // While slot.txt is open for reading, a save is refused, and even with kFileMakeFolders no
    // disk copy appears in its place.
    EXPECT_FALSE(save.Open("Saves/slot.txt", kFileCreate | kFileWrite | kFileMakeFolders));
    EXPECT_FALSE(std::filesystem::exists(Path("Saves/slot.txt")));
    reading.Close();
    ASSERT_TRUE(save.Open("Saves/slot.txt", kFileCreate | kFileWrite));
    save.Write("new slot", 8);
    EXPECT_TRUE(save.Close());
    ASSERT_TRUE(reading.Open("Saves/slot.txt", kFileRead));
    char text[9] = {};
    EXPECT_EQ(reading.Read(text, 8), 8);
    EXPECT_STREQ(text, "new slot");

    // A file that no archive holds is still made on disk.
    ASSERT_TRUE(save.Open("fresh.txt", kFileCreate | kFileWrite));
    EXPECT_TRUE(save.Close());
    EXPECT_TRUE(std::filesystem::exists(Path("fresh.txt")));
}

TEST_F(ZipTest, TheWholeArchiveCheckFindsEveryKindOfDamage)
{
    using namespace zipfixture;
    const std::string good = Build(ThreeMembers());
    // end is the end record's start, and centralB and localB are b.txt's central and local
    // headers.
    const std::size_t end = good.size() - 22, centralB = CentralHeaderAt(good, 1);
    const std::size_t localB = good.find("PK\x03\x04", 1);
    const auto patched = [&good](std::initializer_list<std::pair<std::size_t, std::uint32_t>> patches) {
        std::string copy = good;
        for (const auto& [at, value] : patches) Patch32(copy, at, value);
        return copy;
    };
    std::string changedByte = good;
    // XOR with 0x20 changes the case of one letter of "bravo", so only the CRC disagrees with the
    // data.
    changedByte[good.find("bravo")] ^= 0x20;
    // In a local header, +14 is the CRC-32 and +18 the compressed size, with the uncompressed size
    // 4 bytes later.
    const std::size_t localSizes = localB + 18, localCrc = localB + 14;
    // The encrypted case sets bit 0 of the flags at +8 and is counted with compressed members. The
    // hostile count writes 0xFFFFFFFF over both 16-bit entry counts at +8 and +10.
    const struct {
        const char* what;
        std::string bytes;
        ZipCheck expected;
    } cases[] = {
        {"stored", good, ZipCheck::kWhole},
        {"QX end record", Build(ThreeMembers(), "QX"), ZipCheck::kWhole},
        {"sizes after the data", Build({{"a.txt", "streamed", "", "", 0, true}, {"b.txt", "b", "", "", 0}}),
         ZipCheck::kWhole},
        {"no archive", "some words, long enough to hold an end record", ZipCheck::kNoEndRecord},
        {"bytes after the end record", good + "x", ZipCheck::kNoEndRecord},
        {"deflated member", Build({{"a.txt", std::string(300, 'a'), "", "", 8}}), ZipCheck::kCompressedMember},
        {"encrypted member", patched({{centralB + 8, 1}}), ZipCheck::kCompressedMember},
        {"a data byte changed", changedByte, ZipCheck::kDamagedMember},
        {"size past the members", patched({{centralB + kCentralCompressedSize, 5000}, {centralB + kCentralSize, 5000}}),
         ZipCheck::kMemberOutsideFile},
        {"local offset past the end", patched({{centralB + kCentralLocalOffset, 0x00FFFFFF}}),
         ZipCheck::kMemberOutsideFile},
        {"hostile entry count", patched({{end + 8, 0xFFFFFFFF}}), ZipCheck::kDamagedDirectory},
        {"directory offset past the end", patched({{end + 16, 0x7FFFFFFF}}), ZipCheck::kDamagedDirectory},
        {"local header disagrees", patched({{localCrc, 1}}), ZipCheck::kDamagedDirectory},
        {"overlapping members",
         patched({{centralB + kCentralCompressedSize, 30},
                  {centralB + kCentralSize, 30},
                  {localSizes, 30},
                  {localSizes + 4, 30}}),
         ZipCheck::kOverlappingMembers},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.bytes), c.expected) << c.what;

    // Each member's data start and size cut exactly its stored bytes out of the file.
    std::vector<ZipCheckedMember> members;
    ASSERT_EQ(Check(good, &members), ZipCheck::kWhole);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].name, "Data/b.txt");
    EXPECT_EQ(good.substr(members[1].dataStart, members[1].size), "bravo!");
}

// The one rule by which the library's check and the game's find an archive's end record: the signature nearest the
// end whose record and comment reach the end of the file exactly. The check then refuses a comment, which the
// archive reader would not find.
TEST_F(ZipTest, AnEndRecordCountsOnlyWhenItsCommentReachesTheEndOfTheFile)
{
    using namespace zipfixture;
    const std::string good = Build(ThreeMembers());
    std::string commented = good;
    // The end record's last two bytes are the comment length, set to 5 to match the five bytes
    // appended.
    commented[commented.size() - 2] = 5;
    commented += "notes";
    // A stored inner archive holds a whole end record in its data. Only the outer record reaches
    // the file's end, so only the outer record counts.
    const std::string holdingAnArchive = Build({{"inner.zip", good, "", "", 0}});
    constexpr long long kNone = -1;
    const struct {
        const char* what;
        std::string bytes;
        long long recordAt;
        ZipCheck checked;
    } cases[] = {
        {"no comment", good, static_cast<long long>(good.size()) - 22, ZipCheck::kWhole},
        {"a comment", commented, static_cast<long long>(good.size()) - 22, ZipCheck::kDamagedDirectory},
        {"cut in its comment", commented.substr(0, commented.size() - 1), kNone, ZipCheck::kNoEndRecord},
        {"cut in its record", good.substr(0, good.size() - 1), kNone, ZipCheck::kNoEndRecord},
        {"a byte after it", good + "x", kNone, ZipCheck::kNoEndRecord},
        {"an archive in a member", holdingAnArchive, static_cast<long long>(holdingAnArchive.size()) - 22,
         ZipCheck::kWhole},
        {"cut after an archive it holds", good + "the rest of the member", kNone, ZipCheck::kNoEndRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* tail = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        ZipEndRecord end;
        long long at = kNone;
        // The whole file is passed as the tail, so at is the record's offset from the file's
        // start.
        EXPECT_EQ(FindZipEndRecord(tail, static_cast<long long>(c.bytes.size()), &end, &at), c.recordAt != kNone);
        if (c.recordAt != kNone) {
            EXPECT_EQ(at, c.recordAt);
        }
        EXPECT_EQ(Check(c.bytes), c.checked);
    }
}

using ZipDeathTest = ZipTest;

TEST_F(ZipDeathTest, CompressedMembersAndUnreadableDeferredDirectoriesEndTheProcess)
{
    // Method 8 is deflate. Opening an archive with such a member exits with code 255 instead of
    // returning false.
    std::vector<zipfixture::Member> members = {{"packed.txt", "xx", "", "", 8}};
    Write("deflated.zip", zipfixture::Build(members));
    ZipArchive deflated;
    EXPECT_EXIT(deflated.Open(Path("deflated.zip").c_str(), false, "/", false, kFileAbsolute),
                testing::ExitedWithCode(255), "Compressed Zip File Found");

    Write("broken.zip", "PK but broken");
    ZipArchive broken;
    ASSERT_TRUE(broken.Open(Path("broken.zip").c_str(), false, "/", true, kFileAbsolute));  // read on first use
    // The deferred directory read happens at this lookup, and the process ends there because the
    // directory cannot be read.
    EXPECT_EXIT(broken.HasMember("x.txt"), testing::ExitedWithCode(255), "FATAL ERROR IN ZIP");
}
