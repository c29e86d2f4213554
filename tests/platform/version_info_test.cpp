/*
 * Checks the version-information calls against small ELF programs whose version block sits in a
 * named section, and against the system library and the built game. Helpers build a block from a
 * fixed description, wrap it in an ELF section, read the file's whole block and look up text
 * values. Tests cover every kind of query, files that have no block, damaged blocks, section
 * headers that claim more than the file holds, and a translation that follows `LC_ALL`. Each test
 * writes its files into its own `TempDir`.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ElfFixture.h"
#include "TempDir.h"
#include "platform/win32_version.h"

using testsupport::ElfWithSection;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

platform::VersionDescription Description(WORD language, WORD codePage)
{
    platform::VersionDescription d;
    d.fileVersion[0] = 1;
    d.fileVersion[1] = 1;
    d.fileVersion[2] = 7;
    d.fileVersion[3] = 919;
    d.language = language;
    d.codePage = codePage;
    d.strings = {{"CompanyName", "Morvadel"}, {"ProductName", "Велморин"}, {"FileVersion", "1, 1, 7, 919"}};
    return d;
}

// Wraps `block` as the contents of one ELF section named `section`, writes it to `dir/name` and
// returns the path, so a test can change either the section name or the bytes.
std::string WriteProgram(const TempDir& dir, const std::string& name, const std::vector<BYTE>& block,
                         const std::string& section = VEL_VERSION_SECTION)
{
    const std::string path = dir / name;
    WriteFile(path, ElfWithSection(section, block));
    return path;
}

// The file's whole block as GetFileVersionInfoA hands it out; empty when the size query says there is none.
std::vector<BYTE> ReadBlock(const std::string& path)
{
    // Starting the handle at 1 makes the check below mean something: the size query must set it to
    // 0 itself.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    if (size) {
        EXPECT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    }
    return block;
}

std::string Text(std::vector<BYTE>& block, const std::string& path)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length)) return "<none>";
    EXPECT_EQ(length, std::strlen(static_cast<char*>(value)) + 1);
    return static_cast<char*>(value);
}

}  // namespace

TEST(VersionInfo, AProgramsBlockAnswersEveryKindOfQuery)
{
    TempDir dir;
    // The string paths below spell the translation as four hex digits of language and then four of
    // code page: 0x0419 and 0x04E3 give "041904E3".
    const std::string program = WriteProgram(dir, "Game", platform::BuildVersionBlock(Description(0x0419, 0x04E3)));
    std::vector<BYTE> block = ReadBlock(dir / "GAME");  // names are found without regard to case
    ASSERT_FALSE(block.empty());

    void* value = nullptr;
    UINT length = 0;
    // The translation value is one language word followed by one code-page word, so its length is
    // 4 bytes.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(static_cast<WORD*>(value)[0], 0x0419);
    EXPECT_EQ(static_cast<WORD*>(value)[1], 0x04E3);

    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00070397u);

    EXPECT_EQ(Text(block, "\\StringFileInfo\\041904E3\\CompanyName"), "Morvadel");
    // Every part of the path, including the key, is matched without regard to case.
    EXPECT_EQ(Text(block, "\\stringfileinfo\\041904e3\\productname"), "Велморин");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\041904E3\\FileVersion"), "1, 1, 7, 919");
    // Every text keeps its own place: the first one is still there after the others were asked for.
    void* company = nullptr;
    VerQueryValueA(block.data(), "\\StringFileInfo\\041904E3\\CompanyName", &company, &length);
    Text(block, "\\StringFileInfo\\041904E3\\ProductName");
    EXPECT_STREQ(static_cast<char*>(company), "Morvadel");

    // An unknown key and a translation the block does not carry both fail the query.
    EXPECT_EQ(Text(block, "\\StringFileInfo\\041904E3\\Comments"), "<none>");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904E4\\CompanyName"), "<none>");
    // A buffer one byte smaller than the size query reported is refused.
    EXPECT_FALSE(GetFileVersionInfoA(program.c_str(), 0, static_cast<DWORD>(block.size() - 1), block.data()));
}

TEST(VersionInfo, FilesWithoutABlockAnswerSizeZero)
{
    TempDir dir;
    WriteFile(dir / "text.txt", "not a program");
    // Each entry lacks a usable block in a different way: the file does not exist, the file is not
    // ELF, the ELF file has no such section, the section has another name, or the section is
    // empty.
    const std::vector<std::string> files = {
        dir / "missing",
        dir / "text.txt",
        std::string(std::getenv("VEL_DIST_DIR")) + "/libplatform.so",  // a real ELF file without the section
        WriteProgram(dir, "other", platform::BuildVersionBlock(Description(0x0409, 0x04E4)), ".othersection"),
        WriteProgram(dir, "empty", {}),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        DWORD handle = 0;
        EXPECT_EQ(GetFileVersionInfoSizeA(file.c_str(), &handle), 0u);
        BYTE room[64];
        // Even with room to spare, reading is refused wherever the size query says zero.
        EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, sizeof room, room));
    }
}

TEST(VersionInfo, DamagedBlocksAreNeverReadPastTheirEnd)
{
    const std::vector<BYTE> whole = platform::BuildVersionBlock(Description(0x0409, 0x04E4));
    TempDir dir;
    const std::vector<std::string> queries = {"\\", "\\VarFileInfo\\Translation",
                                              "\\StringFileInfo\\040904E4\\CompanyName",
                                              "\\StringFileInfo\\040904E4\\FileVersion"};
    // Whatever the reader accepts from damaged bytes, every answer it hands out must lie wholly
    // inside the copy it returned. An empty block means the size query refused the file, so no
    // queries are made.
    auto queryAll = [&](const std::vector<BYTE>& bytes) {
        const std::string path = WriteProgram(dir, "damaged", bytes);
        std::vector<BYTE> block = ReadBlock(path);
        for (const std::string& query : queries) {
            void* value = nullptr;
            UINT length = 0;
            if (!block.empty() && VerQueryValueA(block.data(), query.c_str(), &value, &length)) {
                const BYTE* at = static_cast<BYTE*>(value);
                ASSERT_TRUE(at >= block.data() && at + length <= block.data() + block.size());
            }
        }
    };
    // Cut short anywhere, with the lengths left as they were.
    for (std::size_t length = 0; length < whole.size(); length += 3)
        queryAll(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(length)));
    // Every length word in turn made too large or too small.
    for (std::size_t at = 0; at + 1 < whole.size(); at += 2)
        for (BYTE high : {BYTE{0x00}, BYTE{0xFF}}) {
            std::vector<BYTE> bytes = whole;
            // Each even offset gets low byte 3 and high byte 0 or 0xFF, so a 16-bit little-endian
            // word there becomes 3 (too small for any header) or 0xFF03 (far past the block's
            // end).
            bytes[at] = 0x03;
            bytes[at + 1] = high;
            queryAll(bytes);
        }
}

// A header that claims more than the file holds: the claim is refused before any room is made for it, so a file of
// a few hundred bytes can make the reader take no more than a few hundred bytes (the child's memory is bounded).
TEST(VersionInfo, PartsClaimedBeyondTheFilesEndAreRefusedBeforeRoomIsMadeForThem)
{
    using Header = std::function<void(Elf64_Ehdr&)>;
    using Section = std::function<void(Elf64_Shdr&)>;
    // Each case edits the ELF header, the section-name table's entry or the version block's entry.
    // An empty function leaves that part as `ElfWithSection` built it.
    struct Case {
        const char* what;
        Header header;
        Section names;  // the section name table's entry
        Section block;  // the version block's entry
    };
    const Case cases[] = {
        {"a section table of 65,535 entries", [](Elf64_Ehdr& h) { h.e_shnum = 0xFFFF; }, {}, {}},
        {"a section table past the file's end", [](Elf64_Ehdr& h) { h.e_shoff = 1u << 20; }, {}, {}},
        {"a section table whose end overflows", [](Elf64_Ehdr& h) { h.e_shoff = ~std::uint64_t{0} - 64; }, {}, {}},
        {"a name table of 1 MiB", {}, [](Elf64_Shdr& s) { s.sh_size = 1u << 20; }, {}},
        {"a name table past the file's end", {}, [](Elf64_Shdr& s) { s.sh_offset = 1u << 30; }, {}},
        {"a block of 64 KiB", {}, {}, [](Elf64_Shdr& s) { s.sh_size = 0xFFFF; }},
        {"a block whose end overflows", {}, {}, [](Elf64_Shdr& s) { s.sh_offset = ~std::uint64_t{0} - 8; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file =
            ElfWithSection(VEL_VERSION_SECTION, platform::BuildVersionBlock(Description(0x0409, 0x04E4)));
        Elf64_Ehdr header;
        std::memcpy(&header, file.data(), sizeof header);
        // Section entries are found through the header as it was built, at e_shoff + index × entry
        // size. That is why these edits come before the header change: once e_shoff points at 1
        // MiB, this copy would land past the file's end.
        const auto edit = [&](const Section& change, std::size_t index) {
            if (!change) return;
            Elf64_Shdr section;
            char* at = file.data() + header.e_shoff + index * sizeof section;
            std::memcpy(&section, at, sizeof section);
            change(section);
            std::memcpy(at, &section, sizeof section);
        };
        edit(c.names, header.e_shstrndx);
        // Entry 1 is taken as the version block's section.
        edit(c.block, 1);
        if (c.header) c.header(header);
        std::memcpy(file.data(), &header, sizeof header);
        const std::string path = dir / "hostile";
        WriteFile(path, file);

        // The size query runs in a child process under a time limit and an added-memory limit. A
        // reader that reserved room for a claimed size before checking it against the file would
        // be killed or would throw there, not here.
        const int answer = testsupport::RunInChild({.seconds = 10, .moreMemory = 512u << 10}, [&] {
            return GetFileVersionInfoSizeA(path.c_str(), nullptr) == 0 ? 0 : 1;
        });
        EXPECT_EQ(answer, 0) << "1: a block was read, " << testsupport::kStepThrew << ": out of memory, -1: killed";
    }
}

TEST(VersionInfo, TheSystemLibraryAnswersWithTheLanguageOfTheLocale)
{
    char folder[2048];
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    ASSERT_GT(length, 0u);
    // With a two-byte buffer the call gives the length plus one for the terminating zero.
    EXPECT_EQ(GetSystemDirectoryA(folder, 2), length + 1) << "too small a buffer is answered with the size needed";
    const std::string kernel = std::string(folder) + "\\kernel32.dll";

    // `LC_ALL` is saved so that the loop's changes can be undone afterwards, whether or not it was
    // set before.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    // Locales the table does not know, and "C", answer with 0x0409.
    const std::vector<std::pair<const char*, WORD>> cases = {
        {"ru_RU.UTF-8", 0x0419}, {"de_AT.UTF-8", 0x0407}, {"fr_FR", 0x040C}, {"pl_PL.UTF-8", 0x0415},
        {"C", 0x0409},           {"en_GB.UTF-8", 0x0409}, {"xx_YY", 0x0409},
    };
    for (const auto& [locale, language] : cases) {
        SCOPED_TRACE(locale);
        ::setenv("LC_ALL", locale, 1);
        // The library's block is read again under each locale, so the translation follows the
        // current `LC_ALL`.
        std::vector<BYTE> block = ReadBlock(kernel);
        void* value = nullptr;
        UINT size = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &size));
        EXPECT_EQ(static_cast<WORD*>(value)[0], language);
    }
    if (old)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    // A bare library name is not searched for; only the full path into the system directory gives
    // a block.
    EXPECT_EQ(GetFileVersionInfoSizeA("kernel32.dll", nullptr), 0u) << "only the one in the system directory";
}

TEST(VersionInfo, TheGameProgramCarriesItsVersionBlock)
{
    const std::string game = std::string(std::getenv("VEL_DIST_DIR")) + "/Velmorine";
    // The built program is optional, so its absence skips the test rather than failing it.
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game program is not built";
    std::vector<BYTE> block = ReadBlock(game);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904E4\\CompanyName"), "Morvadel");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904E4\\ProductName"), "Velmorine");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904E4\\FileVersion"), "1, 1, 7, 919");
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 0x00070397u);
}
