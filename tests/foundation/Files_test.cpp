/*
 * Checks the file layer against the FileLayerTest fixture's base folder, whose Write, Read and
 * Path helpers place and inspect files that CFile and the free file functions then reach by
 * relative or absolute name. The tests cover case-blind name lookup, the compressed block format
 * and its damaged forms, saves that keep the old target unless the new one is wholly written,
 * folder creation, line reading and writing, length-prefixed strings, range copies, file searches,
 * path helpers and the FreeType stream callbacks. Faults are produced by helpers that cap file
 * size, fail writes, make a folder refuse writes inside a child process, or end a call that never
 * returns by means of an alarm.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ChildProcess.h"
#include "FileFaults.h"
#include "FileSizeLimit.h"
#include "FoundationFixture.h"
#include "ReadOnlyFolder.h"
#include "TestClasses.h"
#include "foundation/CFile.h"
#include "foundation/CompressedBlockCodec.h"
#include "foundation/FileFunctions.h"
#include "foundation/FileSearch.h"
#include "foundation/FontStream.h"
#include "foundation/PathHelpers.h"

using FileTest = FileLayerTest;

TEST_F(FileTest, AbsolutePathsSkipTheBaseFolder)
{
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {{"/x", true}, {"\\x", true}, {"c:x", true}, {"x", false}, {"/", false}, {"", false}};
    // A leading slash or backslash, or a drive letter before ':', marks a path as absolute; a lone
    // "/" and the empty string do not.
    for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;

    Write("inside.txt", "base");
    CFile file;
    ASSERT_TRUE(file.Open(Path("inside.txt").c_str(), kFileRead));
    // The same file opened by its absolute path and by its relative one gives different flags
    // under the 0xA0 mask: both bits are set in the first case and neither in the second.
    EXPECT_EQ(file.GetFlags() & 0xA0, 0xA0);
    // A relative name resolves inside the same base folder that Write used.
    ASSERT_TRUE(file.Open("inside.txt", kFileRead));
    EXPECT_EQ(file.GetFlags() & 0xA0, 0);
}

TEST_F(FileTest, FindsNamesWithoutRegardToCaseAndWithBackslashes)
{
    Write("data/file.txt", "found");
    // Names match without regard to case, and backslashes are taken as separators.
    for (const char* path : {"DATA/File.TXT", "data\\FILE.txt"}) {
        CFile file;
        ASSERT_TRUE(file.Open(path, kFileRead)) << path;
        char text[8] = {};
        EXPECT_EQ(file.Read(text, 5), 5);
        EXPECT_STREQ(text, "found");
    }
    EXPECT_TRUE(FileExists("Data/File.txt"));
    EXPECT_FALSE(FileExists("data/missing.txt"));
}

TEST_F(FileTest, CompressedBlocksRoundTrip)
{
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line of text " + std::to_string(i) + "\r\n";
    CFile out;
    // The packed form reaches the disk at Close, which is why Close's result is checked.
    ASSERT_TRUE(out.Open("packed.bin", kFileCreate | kFileWrite | kFileCompressed));
    EXPECT_EQ(out.Write(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    EXPECT_TRUE(out.Close());
    const std::string stored = Read("packed.bin");
    ASSERT_GT(stored.size(), 9u);
    // The first stored byte is 1, and the packed form is smaller than the 200 repeated lines.
    EXPECT_EQ(stored[0], 1);
    EXPECT_LT(stored.size(), text.size());

    CFile in;
    ASSERT_TRUE(in.Open("packed.bin", kFileRead | kFileCompressed));
    // GetSize reports the unpacked size, not the stored one.
    EXPECT_EQ(in.GetSize(), static_cast<int>(text.size()));
    std::string back(text.size(), '\0');
    EXPECT_EQ(in.Read(back.data(), static_cast<int>(back.size())), static_cast<int>(text.size()));
    EXPECT_EQ(back, text);

    Write("plain.txt", "not compressed");  // a plain file read as compressed gives its plain bytes
    CFile plain;
    ASSERT_TRUE(plain.Open("plain.txt", kFileRead | kFileCompressed));
    char bytes[32] = {};
    EXPECT_EQ(plain.Read(bytes, sizeof bytes), 14);
    EXPECT_STREQ(bytes, "not compressed");
}

TEST_F(FileTest, DamagedCompressedBlocksFailTheOpen)
{
    CFile out;
    ASSERT_TRUE(out.Open("good.bin", kFileCreate | kFileWrite | kFileCompressed));
    const std::string payload(5000, 'z');
    out.Write(payload.data(), static_cast<int>(payload.size()));
    ASSERT_TRUE(out.Close());
    const std::string good = Read("good.bin");
    // Returns a copy of the good file with a 32-bit value written at the given byte offset. The
    // cases use offset 1 for the compressed size and offset 5 for the original size.
    auto withInt = [&](std::size_t at, std::int32_t value) {
        std::string copy = good;
        std::memcpy(&copy[at], &value, 4);
        return copy;
    };
    std::string flipped = good;
    // Byte 12 lies past those two fields, inside the packed data.
    flipped[12] ^= 0x5A;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated data", good.substr(0, good.size() - 3)},
        {"header only", good.substr(0, 5)},
        {"corrupted zlib data", flipped},
        {"negative compressed size", withInt(1, -4)},
        {"compressed size beyond the file", withInt(1, 0x7FFFFFF0)},
        {"hostile original size", withInt(5, 0x7FFFFFFF)},
        {"negative original size", withInt(5, -1)},
        {"original size too small", withInt(5, 100)},
        {"original size too large", withInt(5, 5001)},
    };
    // Each damaged form must fail at Open. An original size that is off by as little as one byte
    // (5001 for 5000 bytes of payload) fails as well.
    for (const auto& c : cases) {
        Write("bad.bin", c.bytes);
        CFile in;
        EXPECT_FALSE(in.Open("bad.bin", kFileRead | kFileCompressed)) << c.what;
    }
}

TEST_F(FileTest, ACompressedWriteThatCannotReachItsTargetReportsIt)
{
    CFile out;
    // The open succeeds although the folder does not exist, and the failure shows only at Close.
    // With kFileMakeFolders the folders are made and Close succeeds.
    ASSERT_TRUE(out.Open("no/such/folder/x.bin", kFileCreate | kFileWrite | kFileCompressed));
    out.Write("data", 4);
    EXPECT_FALSE(out.Close());
    ASSERT_TRUE(out.Open("made/folder/x.bin", kFileCreate | kFileWrite | kFileCompressed | kFileMakeFolders));
    out.Write("data", 4);
    EXPECT_TRUE(out.Close());
}

// The C runtime holds the last bytes written until the close; a disk that cannot take them fails the close, and
// the copy that closes it.
TEST_F(FileTest, LastBytesThatCannotReachTheDiskFailTheClose)
{
    const std::string data(1000, 'x');
    CFile out;
    ASSERT_TRUE(out.Open("full.bin", kFileCreate | kFileWrite));
    ASSERT_EQ(out.Write(data.data(), 1000), 1000);
    {
        // The 100-byte limit holds only inside this block, so the later copy runs without it.
        const testsupport::FileSizeLimit diskFull(100);
        EXPECT_FALSE(out.Close());
    }
    Write("source.bin", data);
    CFile source;
    ASSERT_TRUE(source.Open("source.bin", kFileRead));
    {
        const testsupport::FileSizeLimit diskFull(100);
        // The copy fails under the limit, and the same copy succeeds once the limit is lifted,
        // yielding all 1000 bytes.
        EXPECT_FALSE(source.CopyTo("copy.bin", 0, nullptr));
    }
    EXPECT_TRUE(source.CopyTo("copy.bin", 0, nullptr));
    EXPECT_EQ(Read("copy.bin"), data);
}

TEST_F(FileTest, ACompressedWriteReplacesItsTargetOnlyWhenWhollyWritten)
{
    // Writes 8 bytes through a compressed open and returns the result of Close, which is where
    // success or failure shows.
    auto save = [](const char* path, int flags) {
        CFile out;
        EXPECT_TRUE(out.Open(path, kFileCreate | kFileWrite | kFileCompressed | flags));
        out.Write("new data", 8);
        return out.Close();
    };
    Write("kept.bin", "old");
    {
        const testsupport::FileFaults faults(testsupport::FullDisk);  // the new file cannot be written
        EXPECT_FALSE(save("kept.bin", 0));
    }
    // The failed save leaves the old contents in place.
    EXPECT_EQ(Read("kept.bin"), "old");

    Write("locked.bin", "old");
    ASSERT_TRUE(SetReadOnly(Path("locked.bin").c_str(), true));
    // A read-only target refuses the save and keeps "old"; with kFileClearReadOnly the same save
    // goes through.
    EXPECT_FALSE(save("locked.bin", 0));
    EXPECT_EQ(Read("locked.bin"), "old");
    EXPECT_TRUE(save("locked.bin", kFileClearReadOnly));
    // No temporary file is left beside the target after the save.
    EXPECT_TRUE(testsupport::TemporariesOf(Path("locked.bin")).empty());
    CFile in;
    ASSERT_TRUE(in.Open("locked.bin", kFileRead | kFileCompressed));
    char back[9] = {};
    EXPECT_EQ(in.Read(back, 8), 8);
    EXPECT_STREQ(back, "new data");
}

namespace {

// A call that never returns ends the test program at once (SIGALRM) rather than at the runner's time limit.
class ReturnsWithin {
public:
    // alarm schedules SIGALRM after the given number of seconds, and its default action ends the
    // process. The destructor cancels it with alarm(0), so a call that returns in time leaves
    // nothing pending.
    explicit ReturnsWithin(unsigned seconds) { ::alarm(seconds); }
    ~ReturnsWithin() { ::alarm(0); }
    ReturnsWithin(const ReturnsWithin&) = delete;
    ReturnsWithin& operator=(const ReturnsWithin&) = delete;
};

}  // namespace

TEST_F(FileTest, MakingFoldersFailsWhereAFileIsInTheWay)
{
    Write("blocker", "a file");
    Write("deep/blocker", "a file");
    // Guards the loop below against hanging on a path that a file blocks.
    ReturnsWithin limit(10);
    struct Case {
        const char* path;
        bool made;
    } cases[] = {{"new/deeper/folder", true}, {"new/deeper/", true},     {"blocker", false},
                 {"blocker/child", false},    {"blocker/child/", false}, {"deep/blocker/child/grandchild", false}};
    // CreateFolderPath makes each missing folder on the path. A file anywhere on the path, at its
    // end or higher up, makes the call return false.
    for (const Case& c : cases) EXPECT_EQ(CreateFolderPath(Path(c.path).c_str()), c.made) << c.path;
    EXPECT_TRUE(FolderExists("new/deeper/folder"));

    // Every create that may make folders comes here: a plain create and a compressed write fail alike.
    CFile out;
    // A plain create fails at Open, while the compressed open succeeds and then fails at Close; in
    // both cases the blocking file keeps its contents.
    EXPECT_FALSE(out.Open("blocker/x.txt", kFileCreate | kFileWrite | kFileMakeFolders));
    ASSERT_TRUE(out.Open("blocker/x.bin", kFileCreate | kFileWrite | kFileCompressed | kFileMakeFolders));
    out.Write("data", 4);
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(Read("blocker"), "a file");
}

// The folder refuses writes in a child of the test, the superuser's too (support/ReadOnlyFolder.h).
TEST_F(FileTest, MakingFoldersFailsInAFolderThatMayNotBeWritten)
{
    std::filesystem::create_directory(Path("locked"));
    // The child returns one of these values. As the failure message reads, RunInChild gives -1
    // when the child has not ended within 10 seconds.
    constexpr int kNothingMade = 0, kFoldersMade = 1, kFolderTakesWrites = 2;  // the child's answers
    const int answer = testsupport::RunInChild({.seconds = 10}, [this] {
        std::string why;
        // If the folder cannot be made to refuse writes, the check below would prove nothing, so
        // the child reports that case with its own answer.
        if (!testsupport::MakeFolderRefuseWrites(Path("locked"), why)) {
            std::fprintf(stderr, "The folder cannot be made to refuse writes: %s\n", why.c_str());
            return kFolderTakesWrites;
        }
        // The call must not make anything under "locked", neither "sub" nor "child".
        return CreateFolderPath(Path("locked/sub/child").c_str()) ? kFoldersMade : kNothingMade;
    });
    EXPECT_EQ(answer, kNothingMade) << "1: folders made; 2: the folder took writes (why on stderr); -1: no end in 10 s";
}

TEST_F(FileTest, AFolderDoesNotOpenAsAFile)
{
    std::filesystem::create_directories(Path("folder/inner"));
    // FileExists is false for a folder with or without a trailing separator, while FolderExists
    // finds it.
    EXPECT_FALSE(FileExists("folder"));
    EXPECT_FALSE(FileExists("folder/inner/"));
    EXPECT_TRUE(FolderExists("folder"));
    const int flags[] = {kFileRead, kFileRead | kFileInMemory, kFileRead | kFileCompressed, kFileWrite,
                         kFileCreate | kFileWrite};
    // Every open mode, whether by relative or by absolute name, must refuse the folder.
    for (int f : flags) {
        CFile file;
        EXPECT_FALSE(file.Open("folder", f)) << f;
        EXPECT_FALSE(file.Open(Path("folder").c_str(), f)) << f;
    }
}

TEST_F(FileTest, WholeFileSavesKeepLinksModesAndReadOnlyFiles)
{
    CTestA object;
    object.m_count = 7;
    Write("real/target.txt", "old");
    // link.txt is a symbolic link to the real file, whose mode is set to read and write for the
    // owner and read for the group.
    std::filesystem::create_symlink("real/target.txt", Path("link.txt"));
    std::filesystem::permissions(Path("real/target.txt"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read);
    // The save writes through the link: the link stays a link, and the target gets the text while
    // keeping its mode.
    ASSERT_TRUE(object.SaveToFile("link.txt", 0));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt")));
    EXPECT_NE(Read("real/target.txt").find("Count=7"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(Path("real/target.txt")).permissions(), std::filesystem::perms::owner_read |
                                                                                  std::filesystem::perms::owner_write |
                                                                                  std::filesystem::perms::group_read);

    // A compressed write goes the same way.
    CFile out;
    ASSERT_TRUE(out.Open("link.txt", kFileCreate | kFileWrite | kFileCompressed));
    out.Write("packed", 6);
    EXPECT_TRUE(out.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt")));
    EXPECT_EQ(Read("real/target.txt")[0], 1);  // the compressed block's marker

    // Creating missing folders skips the writable check, but a read-only file is still not written.
    Write("locked.txt", "old");
    ASSERT_TRUE(SetReadOnly(Path("locked.txt").c_str(), true));
    // kFileMakeFolders leaves the file's contents and its read-only mark untouched; only with
    // kFileClearReadOnly added does the save go through.
    EXPECT_FALSE(object.SaveToFile("locked.txt", kFileMakeFolders));
    EXPECT_EQ(Read("locked.txt"), "old");
    EXPECT_TRUE(IsReadOnly(Path("locked.txt").c_str()));
    EXPECT_TRUE(object.SaveToFile("locked.txt", kFileMakeFolders | kFileClearReadOnly));
    EXPECT_NE(Read("locked.txt").find("Count=7"), std::string::npos);
}

TEST_F(FileTest, AnAttachedStreamWithTheCompressedFlagIsWrittenAsItIs)
{
    std::FILE* disk = std::fopen(Path("attached.bin").c_str(), "wb");
    ASSERT_NE(disk, nullptr);
    CFile file;
    // The 5 bytes reach the file exactly as written, with no packed header in front of them.
    ASSERT_TRUE(file.Attach(new CFileBuf(disk, true), kFileCreate | kFileWrite | kFileCompressed));
    EXPECT_EQ(file.Write("plain", 5), 5);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Read("attached.bin"), "plain");
}

TEST_F(FileTest, LineBreaksOnDiskAndInMemory)
{
    // Each case lists the lines expected from the disk reader and from the in-memory reader. On
    // disk, "\n\r" and "\r\r\n" each end one line. In memory, only "\r\n" pairs up, and every
    // other CR or LF ends a line of its own.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> disk, memory;
    } cases[] = {
        {"mixed breaks", "a\r\nb\n\rc\r\r\nd", {"a", "b", "c", "d"}, {"a", "b", "", "c", "", "d"}},
        {"two LFs", "\n\n", {"", ""}, {"", ""}},
        {"two CRs", "x\r\ry", {"x", "", "y"}, {"x", "", "y"}},
        {"no last break", "one\ntwo", {"one", "two"}, {"one", "two"}},
        {"long line",
         std::string(300, 'L') + "\nshort",
         {std::string(300, 'L'), "short"},
         {std::string(300, 'L'), "short"}},
    };
    for (const Case& c : cases) {
        Write("lines.txt", c.text);
        // Reads each case twice, once from disk and once with kFileInMemory, and the stream must
        // report which of the two it is.
        for (int memory = 0; memory < 2; ++memory) {
            CFile file;
            ASSERT_TRUE(file.Open("lines.txt", kFileRead | (memory ? kFileInMemory : 0)));
            EXPECT_EQ(file.GetStream()->IsInMemory(), memory == 1);
            std::vector<std::string> lines;
            CString line;
            while (file.ReadLine(line)) lines.emplace_back(line.GetText());
            EXPECT_EQ(lines, memory ? c.memory : c.disk) << c.what << (memory ? " in memory" : " on disk");
        }
    }
    // ReadNonBlankLine skips lines holding only blanks, including the first line of spaces and a
    // tab, and returns false once no line is left.
    Write("blank.txt", "  \t\r\n\r\nvalue\r\n");
    CFile file;
    ASSERT_TRUE(file.Open("blank.txt", kFileRead));
    CString line;
    EXPECT_TRUE(file.ReadNonBlankLine(line));
    EXPECT_STREQ(line.GetText(), "value");
    EXPECT_FALSE(file.ReadNonBlankLine(line));
}

TEST_F(FileTest, WrittenLinesAreIndentedWithTabs)
{
    CFile file;
    ASSERT_TRUE(file.Open("out.txt", kFileCreate | kFileWrite));
    // Indent makes the following lines start with a tab, Unindent takes it away again, and each
    // line written ends in CR LF.
    file.WriteLine("Object");
    file.Indent();
    file.WriteLine("Key=1");
    file.Unindent();
    file.WriteLine("End");
    file.Close();
    EXPECT_EQ(Read("out.txt"), "Object\r\n\tKey=1\r\nEnd\r\n");
}

TEST(MemoryFileBuf, NeverReadsPastItsData)
{
    auto* bytes = static_cast<char*>(std::malloc(4));
    std::memcpy(bytes, "abcd", 4);
    CMemoryFileBuf stream(bytes, 4);
    char out[8];
    // Seeking past the end is allowed, but reading there gives 0 bytes and skipping gives null.
    EXPECT_TRUE(stream.Seek(10));
    EXPECT_EQ(stream.Read(out, 8), 0);
    EXPECT_EQ(stream.Skip(1), nullptr);
    // Positions before the start are refused, whether absolute or relative: from position 1, a
    // step of -2 would reach -1.
    EXPECT_FALSE(stream.Seek(-1));
    EXPECT_TRUE(stream.Seek(1));
    EXPECT_FALSE(stream.SeekRelative(-2));
    // From position 1 only 3 bytes remain, so a skip of 4 gives null, while a skip of 3 gives a
    // pointer to "bcd".
    EXPECT_EQ(stream.Skip(4), nullptr);
    const void* skipped = stream.Skip(3);
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(std::memcmp(skipped, "bcd", 3), 0);
    EXPECT_TRUE(stream.Seek(6));  // writing past the end fills the gap with zeros
    EXPECT_EQ(stream.Write("z", 1), 1);
    EXPECT_EQ(stream.Size(), 7);
    EXPECT_EQ(std::memcmp(stream.GetData(), "abcd\0\0z", 7), 0);
}

TEST_F(FileTest, LengthPrefixedStringsAreBoundedByBufferAndFile)
{
    CFile out;
    ASSERT_TRUE(out.Open("strings.bin", kFileCreate | kFileWrite));
    // The later seek to 17 shows the layout: "hello" with its length takes bytes 0 to 8, -5 starts
    // at 9, 1000 at 13, and "x" with its length at 17.
    out.WriteString("hello");
    out.WriteInt(-5);
    out.WriteInt(1000);
    out.WriteString("x");
    out.Close();

    CFile in;
    ASSERT_TRUE(in.Open("strings.bin", kFileRead));
    char small[4];
    errno = 0;
    // ERANGE in errno shows that the failure was caused by the size.
    EXPECT_FALSE(in.ReadString(small, sizeof small));  // 5 characters do not fit 4 bytes
    EXPECT_EQ(errno, ERANGE);
    in.Seek(0);
    char buffer[16];
    EXPECT_TRUE(in.ReadString(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "hello");
    // The next length read is -5, which is refused. The read still consumes those 4 bytes, so the
    // following read starts at the 1000.
    EXPECT_FALSE(in.ReadString(buffer, sizeof buffer));  // negative
    char* allocated = nullptr;
    // Asking for 1000 bytes with only 5 left fails and leaves the pointer null.
    EXPECT_FALSE(in.ReadAllocatedString(&allocated));  // 1000 bytes but only 5 left
    EXPECT_EQ(allocated, nullptr);
    in.Seek(17);
    EXPECT_TRUE(in.ReadAllocatedString(&allocated));
    EXPECT_STREQ(allocated, "x");
    std::free(allocated);
}

TEST_F(FileTest, CopiesWithinAndBetweenFiles)
{
    Write("range.bin", "0123456789");
    CFile file;
    ASSERT_TRUE(file.Open("range.bin", kFileRead | kFileWrite));
    // CopyRange takes the target offset, the source offset and the count, and it moves bytes only
    // toward the start or onto themselves. Target 5 from source 2 is refused, 4 onto 4 changes
    // nothing, and 4 bytes from 6 to 1 turn "0123456789" into "0678956789".
    EXPECT_FALSE(file.CopyRange(5, 2, 3));  // never toward the end
    EXPECT_TRUE(file.CopyRange(4, 4, 3));
    EXPECT_TRUE(file.CopyRange(1, 6, 4));
    file.Close();
    EXPECT_EQ(Read("range.bin"), "0678956789");

    // A static local can be used by the captureless lambda below.
    static std::vector<float> steps;
    steps.clear();
    EXPECT_TRUE(CopyFileWithProgress("range.bin", 0, "copy/of/range.bin", kFileMakeFolders,
                                     [](float f) { steps.push_back(f); }));
    EXPECT_EQ(Read("copy/of/range.bin"), "0678956789");
    // Progress is reported at least three times, starting at 0 and ending at 1.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), 0.0f);
    EXPECT_EQ(steps.back(), 1.0f);

    CFile a, b;
    ASSERT_TRUE(a.Open("range.bin", kFileRead));
    ASSERT_TRUE(b.Open("copy/of/range.bin", kFileRead | kFileInMemory));
    // A file on disk and one in memory compare by contents, and a difference in the last byte
    // alone makes them unequal.
    EXPECT_TRUE(a.ContentEquals(b));
    Write("other.bin", "0678956780");
    CFile c;
    ASSERT_TRUE(c.Open("other.bin", kFileRead));
    EXPECT_FALSE(a.ContentEquals(c));
    EXPECT_FALSE(CopyFileWithProgress("missing.bin", 0, "x.bin", 0, nullptr));
}

TEST_F(FileTest, AStreamNamedByItsAddressMustBeALiveStream)
{
    auto* stream = new CMemoryFileBuf;
    stream->Write("live", 4);
    char path[64];
    const auto address = reinterpret_cast<std::uintptr_t>(stream);
    // Builds "~CFileBuf 0x" followed by the stream's address as 16 hex digits, low byte first.
    int n = std::snprintf(path, sizeof path, "~CFileBuf 0x");
    for (int byte = 0; byte < 8; ++byte)
        n += std::snprintf(path + n, sizeof path - n, "%02X", unsigned(address >> (8 * byte)) & 0xFF);
    CFile file;
    ASSERT_TRUE(file.Open(path, kFileRead));  // takes the stream over
    EXPECT_EQ(file.GetStream(), stream);
    CFile bogus;
    // An address that is not a live stream is refused.
    EXPECT_FALSE(bogus.Open("~CFileBuf 0x1000000000000000", kFileRead));
}

TEST_F(FileTest, FileFunctions)
{
    Write("folder/file.txt", "x");
    // FolderExists accepts a trailing separator, ignores case, and returns false for a file.
    EXPECT_TRUE(FolderExists("folder/"));
    EXPECT_TRUE(FolderExists("FOLDER"));
    EXPECT_FALSE(FolderExists("folder/file.txt"));
    EXPECT_TRUE(IsFileWritable("folder/file.txt"));
    // A new file counts as writable when its folder exists.
    EXPECT_TRUE(IsFileWritable("folder/new.txt"));
    EXPECT_FALSE(IsFileWritable("nofolder/new.txt"));
    ASSERT_TRUE(SetReadOnly(Path("folder/file.txt").c_str(), true));
    EXPECT_FALSE(IsFileWritable("folder/file.txt"));
    CFile file;
    // Opening with kFileClearReadOnly removes the read-only mark, so the file is writable again
    // after Close.
    EXPECT_TRUE(file.Open("folder/file.txt", kFileWrite | kFileRead | kFileClearReadOnly));
    file.Close();
    EXPECT_TRUE(IsFileWritable("folder/file.txt"));

    // The packed DOS date and time fields become a file time, which is stored on the file, read
    // back, and converted back into the same packed fields.
    const std::int64_t time = DosToFileTime((46 << 9) | (12 << 5) | 10, (14 << 11) | (5 << 5) | 4);
    EXPECT_TRUE(SetFileTime64("folder/file.txt", time, 0, 4));
    EXPECT_EQ(GetFileTime64("folder/file.txt", 0, 4), time);
    std::uint16_t date, dosTime;
    FileTimeToDos(time, &date, &dosTime);
    EXPECT_EQ(date, (46 << 9) | (12 << 5) | 10);
    EXPECT_EQ(dosTime, (14 << 11) | (5 << 5) | 4);

    EXPECT_TRUE(DeleteDiskFile("folder/file.txt"));
    EXPECT_FALSE(FileExists("folder/file.txt"));
    char temp[260];
    // The temporary name is an absolute path to a file that already exists, which is why it is
    // removed at the end.
    ASSERT_TRUE(MakeTempFileName(temp, "vel"));
    EXPECT_TRUE(FileExists(temp, kFileAbsolute));
    std::remove(temp);
}

TEST(PathHelpers, CStringPaths)
{
    // JoinPath adds '/' only when the first part does not already end in a separator, and here a
    // backslash counts, unlike in CString::AppendPath. An empty first part gives just the second
    // part.
    char out[64];
    JoinPath(out, "a", "b");
    EXPECT_STREQ(out, "a/b");
    JoinPath(out, "a\\", "b");
    EXPECT_STREQ(out, "a\\b");
    JoinPath(out, "", "b");
    EXPECT_STREQ(out, "b");
    EXPECT_STREQ(FindFileName("x/y\\z.txt"), "z.txt");
    // A null path returns a fixed message string instead of a name.
    EXPECT_STREQ(FindFileName(nullptr), "In Path Name Null!");
    char path[64] = "dir.v2/name";
    // A dot inside a folder name is not taken as an extension.
    EXPECT_STREQ(FindExtension(path), "");
    // ReplaceExtension appends an extension when there is none and replaces the existing one
    // otherwise.
    ReplaceExtension(path, "tga");
    EXPECT_STREQ(path, "dir.v2/name.tga");
    ReplaceExtension(path, "jpg");
    EXPECT_STREQ(path, "dir.v2/name.jpg");
    // CutFileName keeps the trailing separator, and StripTrailingSeparator then removes it.
    CutFileName(path);
    EXPECT_STREQ(path, "dir.v2/");
    StripTrailingSeparator(path);
    EXPECT_STREQ(path, "dir.v2");
    EXPECT_STREQ(GetCacheFolderName(), "Cache");
}

class FileSearchTest : public FileLayerTest {
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        // Files with mixed-case extensions, names inside folders starting with '-' or '.', a zip
        // inside "cache" and a zip at the top level.
        for (const char* name : {"Menus/-A/p.txt", "Menus/Sub/-B/-C/q.txt", "Menus/Sub/r.TXT", "cache/x.zip", "top.zip",
                                 "x.TGA", "y.tga", "Menus/.hidden/h.txt"})
            Write(name, "data");
    }
    // Scans with the given spec and returns the names sorted, so the results compare the same
    // whatever order the scan finds them in.
    std::vector<std::string> Find(const FileSearchSpec& wanted)
    {
        FileEnumerator found;
        found.Scan(wanted, 0);
        std::vector<std::string> names;
        for (int i = 0; i < found.Count(); ++i) names.emplace_back(found.GetNameText(i));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileSearchTest, FilesByExtensionAndRecursion)
{
    using V = std::vector<std::string>;
    // With 0, dashed folders are searched too, but "Menus/.hidden" is not. With 1, files under
    // dashed folders are left out. With 2, only the named folder is searched, and it holds no
    // files. Extensions match with or without a leading dot and without regard to case.
    EXPECT_EQ(Find(FileSearchSpec("Menus/", "txt", 0)),
              (V{"Menus/-A/p.txt", "Menus/Sub/-B/-C/q.txt", "Menus/Sub/r.TXT"}));
    EXPECT_EQ(Find(FileSearchSpec("Menus/", ".txt", 1)), (V{"Menus/Sub/r.TXT"}));
    EXPECT_EQ(Find(FileSearchSpec("Menus/", "txt", 2)), V{});
    EXPECT_EQ(Find(FileSearchSpec("", "tga", 2)), (V{"x.TGA", "y.tga"}));
    EXPECT_EQ(Find(FileSearchSpec("", "ZIP", 0)), (V{"top.zip"}));  // "cache" is left out of zip searches
    FileSearchSpec bare("Menus/", "txt", 0);
    // kBareNames drops the folders from the reported names.
    bare.SetNameForm(FileSearchSpec::kBareNames);
    EXPECT_EQ(Find(bare), (V{"p.txt", "q.txt", "r.TXT"}));
    FileSearchSpec two("", "zip", 0);
    // AddExtension lets one spec match more than one extension.
    two.AddExtension("tga");
    EXPECT_EQ(CountFiles(two, 0), 4);
}

TEST_F(FileSearchTest, DashedFoldersAreReportedNotEntered)
{
    using V = std::vector<std::string>;
    FileSearchSpec folders;
    // With true, dashed folders are reported but not entered, so -C inside -B is missing; flags of
    // 0 enter them. With false, folders of any name are reported, giving "Sub" too but neither
    // "-C" nor ".hidden".
    folders.SetFolders("Menus/", true);
    EXPECT_EQ(Find(folders), (V{"Menus/-A", "Menus/Sub/-B"}));
    folders.SetFlags(0);
    EXPECT_EQ(Find(folders), (V{"Menus/-A", "Menus/Sub/-B", "Menus/Sub/-B/-C"}));
    FileSearchSpec all;
    all.SetFolders("Menus/", false);
    all.SetNameForm(FileSearchSpec::kBareNames);
    EXPECT_EQ(Find(all), (V{"-A", "-B", "Sub"}));
}

TEST_F(FileSearchTest, TheFilesFoundAreANamedList)
{
    FileEnumerator found;
    found.Scan(FileSearchSpec("", "tga", 2), 0);
    // The enumerator is used through its NamedList base: Find ignores case, and ItemNameText gives
    // the name as it was stored.
    const NamedList& list = found;
    ASSERT_EQ(list.Count(), 2);
    const int index = list.Find("Y.TGA");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(list.ItemNameText(index), "y.tga");
    EXPECT_EQ(list.Find("z.tga"), kNoIndex);
    found.Scan(FileSearchSpec("", "zip", 2), 0);  // a new scan starts afresh
    EXPECT_EQ(list.Count(), 1);
}

TEST(FixedNameArrayDeathTest, ANameTooLongForItsSlotEndsTheProcess)
{
    // Room for 2 names of 80 bytes each, plus a size for each name.
    std::vector<char> names(80 * 2);
    std::int32_t sizes[2];
    FixedNameArray array(names.data(), sizes, 80, 2);
    const std::string longest(79, 'n');
    // 79 characters fit an 80-byte slot together with the terminator, and the size from FileInfo
    // goes into sizes. IsListed ignores case.
    array.Add(longest.c_str(), FileInfo{7, 0, 0});
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(sizes[0], 7);
    EXPECT_TRUE(array.IsListed(std::string(79, 'N').c_str()));
    const std::string tooLong(80, 'n');
    // 80 characters leave no room for the terminator, so the process ends with code 255 and the
    // given message.
    EXPECT_EXIT(array.Add(tooLong.c_str(), FileInfo{}), testing::ExitedWithCode(255), "Illegal file name");
}

TEST_F(FileTest, FontStreamsReadAtAnyOffset)
{
    Write("font.bin", "0123456789");
    CFile file;
    ASSERT_TRUE(file.Open("font.bin", kFileRead | kFileOwnHandle | kFileArchiveFile));
    FT_StreamRec stream{};
    // The FreeType stream carries the CFile in descriptor.pointer, where the callbacks find it.
    stream.descriptor.pointer = &file;
    unsigned char bytes[8] = {};
    // Reading 8 bytes from offset 6 of a 10-byte file gives the 4 bytes that exist. A count of 0,
    // or an offset past the end, gives 0.
    EXPECT_EQ(FontStreamRead(&stream, 6, bytes, 8), 4u);
    EXPECT_EQ(std::memcmp(bytes, "6789", 4), 0);
    EXPECT_EQ(FontStreamRead(&stream, 2, bytes, 0), 0u);
    EXPECT_EQ(FontStreamRead(&stream, 20, bytes, 2), 0u);
    // Closing the stream also closes the file.
    FontStreamClose(&stream);
    EXPECT_FALSE(file.IsOpen());
}
