/*
 * Checks the engine's exception and session-log helpers by their visible effects. It covers the
 * message an exception builds from a source path, line and optional text, and the desktop restorer
 * that a fatal exception calls while it is being constructed. It also covers FormatNew's sizing
 * and its failure result, and the session log's BEGIN/END blocks, size limit, fallback to standard
 * error and notices. Each log test opens a CGP_Log in a TempDir. GP_SessionLog points at that
 * object only while it lives and is null again once its scope closes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FileFaults.h"
#include "GP_DesktopHook.h"
#include "GP_Exception.h"
#include "GP_Log.h"
#include "TempDir.h"
#include "platform/debug_output.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// GetMessage hands back a buffer the caller frees as an array; wrapping it here lets the tests
// compare by value without leaking.
std::string Message(const CGP_Exeption& e)
{
    std::unique_ptr<char[]> text(e.GetMessage());
    return text.get();
}

int CountOf(const std::string& haystack, const std::string& needle)
{
    int count = 0;
    // The search resumes one past each hit, so overlapping matches count too: "aaa" holds "aa"
    // twice.
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(Exception, MessageWithAndWithoutText)
{
    // Only the part after the last backslash or slash reaches the message. With text, the header
    // ends in a colon and newline; without text, it stops at "throw exception".
    CGP_Exeption withText("C:\\Source\\Engine\\GP_IOManager.cpp", 364, "bad pack");
    EXPECT_EQ(Message(withText), "Line 364 in module GP_IOManager.cpp throw exception:\nbad pack");
    CGP_Exeption withoutText("/home/build/Engine/KERNEL/GP_Sound.cpp", 7, nullptr);
    EXPECT_EQ(Message(withoutText), "Line 7 in module GP_Sound.cpp throw exception");
    EXPECT_EQ(withoutText.isFatal, 0u);
    // A path that ends in a separator leaves an empty module name.
    EXPECT_EQ(std::string(GP_ModuleName("dir\\")), "");
}

TEST(Exception, FatalGivesTheDesktopBackBeforeItIsThrownAndCopiesAllFields)
{
    // The restorer lambda captures nothing, so the counter it bumps is a static, reset here in
    // case the test body runs more than once.
    static int restored = 0;
    restored = 0;
    GP_SetDesktopRestorer([] { ++restored; });
    try {
        throw CGP_FatalExeption(__FILE__, 42, "text", "for the player", 1);
    } catch (const CGP_Exeption& caught) {
        // The restorer has already run once by the time the handler starts, so the desktop comes
        // back while the exception is being constructed.
        EXPECT_EQ(restored, 1);
        // The copy must keep every field, including the module name that was cut from __FILE__.
        CGP_Exeption copy(caught);
        EXPECT_EQ(copy.isFatal, 1u);
        EXPECT_EQ(copy.line, 42);
        EXPECT_STREQ(copy.module, "exception_log_test.cpp");
        EXPECT_STREQ(copy.userMessage, "for the player");
        EXPECT_EQ(copy.offerReport, 1);
    }
    GP_SetDesktopRestorer([] { throw 1; });
    // A restorer that throws must not let its exception escape the fatal exception's constructor.
    EXPECT_NO_THROW(CGP_FatalExeption(__FILE__, 1, nullptr));
    // Clears the restorer so later tests never call into this test's lambdas.
    GP_SetDesktopRestorer(nullptr);
}

TEST(FormatNew, SizesTheTextToWhatItHolds)
{
    // A 5000-character argument shows the result grows to hold the whole formatted text instead of
    // being cut short.
    const std::string longName(5000, 'x');
    std::unique_ptr<char[]> text(FormatNew("Невозможно открыть файл %s для чтения.", longName.c_str()));
    EXPECT_EQ(std::string(text.get()), "Невозможно открыть файл " + longName + " для чтения.");
    // A wide character the C locale cannot write fails the formatting: the result is the empty text.
    std::unique_ptr<char[]> failed(FormatNew("name %ls", L"\x20AC"));
    EXPECT_STREQ(failed.get(), "");
}

TEST(SessionLog, TwoRunsAppendTwoSessionBlocks)
{
    TempDir dir;
    const std::string path = dir / "Exception.log";
    // Both runs use the same path. Each Open appends a BEGIN block, and each destructor writes END
    // and clears GP_SessionLog.
    for (int run = 0; run < 2; ++run) {
        CGP_Log log(path.c_str());
        log.Open();
        EXPECT_EQ(GP_SessionLog, &log);
        GP_LogWrite("GO 1 100 x\n");
    }
    EXPECT_EQ(GP_SessionLog, nullptr);
    const std::string text = ReadFile(path);
    EXPECT_EQ(CountOf(text, "BEGIN SESSION: "), 2);
    EXPECT_EQ(CountOf(text, "END SESSION: "), 2);
    EXPECT_EQ(CountOf(text, "GO 1 100 x\n"), 2);
    const std::string dashes(57, '-');
    // rfind at position 0 is a starts-with test: the file opens with 57 dashes and then the first
    // session header.
    EXPECT_EQ(text.rfind(dashes + "\nBEGIN SESSION: ", 0), 0u);
}

TEST(SessionLog, KeepsALogUnder512001BytesAndRecreatesALargerOne)
{
    TempDir dir;
    for (long size : {512000L, 512001L}) {
        const std::string path = dir / ("log" + std::to_string(size));
        WriteFile(path, std::string(static_cast<std::size_t>(size), 'p'));
        {
            CGP_Log log(path.c_str());
            log.Open();
        }
        const std::string text = ReadFile(path);
        // A kept log is longer than the filler and still starts with it. A recreated one starts
        // with the dashed header instead, so 512000 bytes is kept and 512001 is not.
        const bool kept = text.size() > static_cast<std::size_t>(size) && text[0] == 'p';
        EXPECT_EQ(kept, size == 512000L) << size;
    }
}

TEST(SessionLog, AWriteBeforeOpenGoesNowhere)
{
    TempDir dir;
    CGP_Log notOpened((dir / "never.log").c_str());
    testing::internal::CaptureStderr();
    notOpened.Write("lost\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A Write before Open neither prints nor creates the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "never.log"));
}

// A log that cannot be opened (a path in a missing folder, a folder, a read-only disk) says so, and what it would
// hold, session blocks included, goes to standard error; nothing is written anywhere else.
TEST(SessionLog, AnUnopenableLogGoesToStandardError)
{
    TempDir dir;
    // A directory named like a log file makes the open fail with "Is a directory".
    std::filesystem::create_directory(dir / "folder.log");
    struct Case {
        const char* name;
        platform::FileFaultHook fault;
        const char* reason;
    };
    const Case cases[] = {{"no/such/folder/x.log", nullptr, "No such file or directory"},
                          {"folder.log", nullptr, "Is a directory"},
                          {"Exception.log", testsupport::ReadOnlyDisk, "Read-only file system"}};
    for (const Case& c : cases) {
        // FileFaults installs the case's hook for this iteration only. A null hook leaves opens
        // unaltered, and ReadOnlyDisk makes them fail as on a read-only file system.
        testsupport::FileFaults faults(c.fault);
        testing::internal::CaptureStderr();
        {
            CGP_Log unopenable((dir / c.name).c_str());
            unopenable.Open();
            // Even when the file cannot be opened, the log still registers itself, so GP_LogWrite
            // reaches it and its text goes to standard error.
            EXPECT_EQ(GP_SessionLog, &unopenable) << c.name;
            GP_LogWrite("the reason\n");
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GP_SessionLog, nullptr) << c.name;
        EXPECT_NE(said.find(std::string(c.name) + " cannot be opened (" + c.reason + ")"), std::string::npos) << said;
        EXPECT_NE(said.find("BEGIN SESSION: "), std::string::npos) << said;
        EXPECT_NE(said.find("\nthe reason\n"), std::string::npos) << said;
        EXPECT_NE(said.find("END SESSION: "), std::string::npos) << said;
        // These checks confirm nothing was written anywhere else: no folder created, the directory
        // still empty, no Exception.log left behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "no")) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.log")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "Exception.log")) << c.name;
    }
}

// What the player must hear of goes to the log and to the terminal, once each: the game's notices and the menu
// library's (through the platform), the latter to the terminal alone once the log is closed.
TEST(SessionLog, ANoticeGoesToTheLogAndTheTerminal)
{
    TempDir dir;
    testing::internal::CaptureStderr();
    {
        CGP_Log log((dir / "Exception.log").c_str());
        log.Open();
        GP_LogNotice("Players.cdf could not be saved");
        platform::OutputNotice("TollarineArcade: Arcade.dat is damaged\n");
    }
    // The log is closed by now, so this notice reaches the terminal alone.
    platform::OutputNotice("after the run\n");
    // Each notice appears on the terminal exactly once, so the log-open path does not print a
    // second copy.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Players.cdf could not be saved\nTollarineArcade: Arcade.dat is damaged\nafter the run\n");
    const std::string log = ReadFile(dir / "Exception.log");
    EXPECT_EQ(CountOf(log, "Players.cdf could not be saved\n"), 1);
    EXPECT_EQ(CountOf(log, "TollarineArcade: Arcade.dat is damaged\n"), 1);
    EXPECT_EQ(CountOf(log, "after the run"), 0);
}
