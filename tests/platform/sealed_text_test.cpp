/*
 * Checks that SealText and UnsealText give a text back line for line, and that any cut, flipped
 * bit, or line removed or added after sealing makes UnsealText refuse it. It also checks that
 * ReadSealedFile reports Missing for a missing path and Proven only for a regular file whose
 * sealed size fits the bound it is given; links, folders, pipes and cut copies are all Unproven,
 * with a reason and no lines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/sealed_text.h"

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const std::string kLines = "record 1\nnew 12 0badf00d TollarineArcade.so\nold absent Voices.dat\n";

}  // namespace

TEST(SealedText, ItsLinesComeBackWholeAndAnEmptyTextSealsToo)
{
    EXPECT_EQ(platform::UnsealText(platform::SealText(kLines)), kLines);
    EXPECT_EQ(platform::UnsealText(platform::SealText("")), "");
    // A text without a final newline comes back with one added, so a caller must not expect the
    // exact bytes it sealed.
    EXPECT_EQ(platform::UnsealText(platform::SealText("no end")), "no end\n");
}

// Every cut, every changed byte, and lines lost, doubled or added after the seal: none proves itself.
TEST(SealedText, ATextCutOrChangedAnywhereDoesNotProveItself)
{
    const std::string sealed = platform::SealText(kLines);
    // Every shorter prefix, the empty one included, must be refused.
    for (std::size_t length = 0; length < sealed.size(); ++length)
        EXPECT_FALSE(platform::UnsealText(sealed.substr(0, length))) << "cut at " << length;
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        // Each byte is tried with its lowest bit, the ASCII case bit and its top bit flipped, one
        // at a time.
        for (const unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string changed = sealed;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            EXPECT_FALSE(platform::UnsealText(changed)) << "byte " << at << " ^ " << int(flip);
        }
    }
    const std::string secondLine = "new 12 0badf00d TollarineArcade.so\n";
    // The line is erased at the offset it has in kLines, which removes that line only if the
    // sealed text begins with the lines unchanged.
    const std::string withoutIt = platform::SealText(kLines).erase(kLines.find(secondLine), secondLine.size());
    // Covers a seal given twice, a line added after it, a line put before it, and a lone line
    // shaped like a seal with no text.
    for (const std::string& text : {withoutIt, sealed + sealed, sealed + "old absent X.dat\n", secondLine + sealed,
                                    std::string("sealed 0 00000000")})
        EXPECT_FALSE(platform::UnsealText(text)) << text;
}

TEST(SealedFile, OnlyAWholeRegularFileWithinItsLengthIsProven)
{
    TempDir dir;
    const std::string path = dir / "record";
    EXPECT_EQ(platform::ReadSealedFile(path, 4096).state, platform::SealedFileState::Missing);

    WriteFile(path, platform::SealText(kLines));
    const platform::SealedFile proven = platform::ReadSealedFile(path, 4096);
    EXPECT_EQ(proven.state, platform::SealedFileState::Proven);
    EXPECT_EQ(proven.lines, kLines);
    // A 16-byte bound is less than the sealed record, so the file is Unproven rather than Missing.
    EXPECT_EQ(platform::ReadSealedFile(path, 16).state, platform::SealedFileState::Unproven);  // over the bound

    const std::string link = dir / "link", folder = dir / "folder", pipe = dir / "pipe", cut = dir / "cut";
    std::filesystem::create_symlink(path, link);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Holds only the first kLines.size() bytes of the sealed text, so its seal is cut off.
    WriteFile(cut, platform::SealText(kLines).substr(0, kLines.size()));
    for (const std::string& unproven : {link, folder, pipe, cut}) {
        const platform::SealedFile found = platform::ReadSealedFile(unproven, 4096);
        EXPECT_EQ(found.state, platform::SealedFileState::Unproven) << unproven;
        EXPECT_FALSE(found.why.empty()) << unproven;
        EXPECT_TRUE(found.lines.empty()) << unproven;
    }
}
