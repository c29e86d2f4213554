#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/files.h"

using testsupport::TempDir;

TEST(ResolvePath, FindsEachComponentWithoutRegardToCaseAndTakesBothSeparators)
{
    TempDir dir;
    testsupport::WriteFile(dir / "Resource/Music/Title.mid", "x");
    const std::string root = dir.path().string();

    EXPECT_EQ(platform::ResolvePath(root + "\\RESOURCE\\music\\TITLE.MID"), root + "/Resource/Music/Title.mid");
    EXPECT_EQ(platform::ResolvePath(root + "/Resource/Music/Title.mid"), root + "/Resource/Music/Title.mid");
    // A missing file keeps its spelling after the folders that were found, so it can be created there.
    EXPECT_EQ(platform::ResolvePath(root + "\\resource\\New.txt"), root + "/Resource/New.txt");
    EXPECT_EQ(platform::ResolvePath(root + "\\NoSuch\\Deeper\\x.txt"), root + "/NoSuch/Deeper/x.txt");
}

TEST(ResolvePath, OpenFileReadsThroughTheResolver)
{
    TempDir dir;
    testsupport::WriteFile(dir / "Data.TXT", "hello");
    std::FILE* f = platform::OpenFile(dir.path().string() + "\\data.txt", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, 5, f), 5u);
    std::fclose(f);
    EXPECT_STREQ(buffer, "hello");
}

TEST(WildcardMatch, FollowsWindowsRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "", true},
        {"*.tdf", "Campaign.TDF", true},
        {"*.tdf", "Campaign.tdfx", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*.guiform.txt", "Main.GuiForm.txt", true},
        {"", "x", false},
        {"abc", "ABC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(ResolvePath, AFolderDoesNotOpenAsAFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "Folder");
    errno = 0;
    for (const char* mode : {"rb", "r"}) {
        EXPECT_EQ(platform::OpenFile(dir / "folder", mode), nullptr) << mode;
        EXPECT_EQ(errno, EISDIR) << mode;
    }
}

// Only a regular file opens to be read, and nothing is waited on: a pipe at the path, which no program may ever
// write (a name a data file gives, or one a program put there), and a device are refused at once. To be written, a
// pipe is refused too, as its writes wait on a reader; a device takes them (a test's full disk is one). A regular
// file opens in every mode.
TEST(OpenFile, OnlyARegularFileOpensToBeReadAndNothingIsWaitedOn)
{
    TempDir dir;
    const std::string pipe = dir / "named.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    testsupport::WriteFile(dir / "plain.txt", "plain");
    struct Case {
        std::string path;
        const char* mode;
        bool opens;
        int reason;  // of a refusal; 0: any
    };
    const std::vector<Case> cases = {
        {pipe, "rb", false, ENOTSUP},
        {pipe, "r", false, ENOTSUP},
        {pipe, "r+b", false, ENOTSUP},
        {pipe, "wb", false, 0},
        {pipe, "a", false, 0},
        {"/dev/null", "rb", false, ENOTSUP},
        {"/dev/null", "wb", true, 0},
        {dir / "plain.txt", "rb", true, 0},
        {dir / "plain.txt", "r+b", true, 0},
        {dir / "plain.txt", "a", true, 0},
        {dir / "new.txt", "wbx", true, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path + " " + c.mode);
        const int answer = testsupport::RunInChild({.seconds = 10}, [&] {
            std::FILE* file = platform::OpenFile(c.path, c.mode);
            const int reason = errno;
            if (file) std::fclose(file);
            if ((file != nullptr) != c.opens) return 1;
            return !file && c.reason && reason != c.reason ? 2 : 0;
        });
        EXPECT_EQ(answer, 0) << "-1: the open waited, 1: it opened or was refused wrongly, 2: the wrong reason";
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(testsupport::ReadFile(dir / "plain.txt"), "plain") << "appending nothing keeps the text";
}

// Each answer that is not the file's text comes with its own reason in errno, whatever errno held before (a caller
// that reports the failure says that reason).
TEST(ReadWholeFile, AnswersWithTheFileOrWhyNot)
{
    TempDir dir;
    testsupport::WriteFile(dir / "four.txt", "four");
    std::filesystem::create_directory(dir / "Folder");
    struct Case {
        const char* name;
        std::size_t maxBytes;
        platform::WholeFile answer;
        int reason;  // 0: the text was read
    };
    const Case cases[] = {
        {"four.txt", 4, platform::WholeFile::Read, 0},
        {"four.txt", 3, platform::WholeFile::TooLarge, EFBIG},
        {"missing.txt", 4, platform::WholeFile::Missing, ENOENT},
        {"Folder", 4, platform::WholeFile::Unreadable, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        errno = EXDEV;
        EXPECT_EQ(platform::ReadWholeFile(dir / c.name, c.maxBytes, &text), c.answer);
        if (c.reason)
            EXPECT_EQ(errno, c.reason);
        else
            EXPECT_EQ(text, "four");
    }
}

// A pipe at the path (a score file or an input script a program put there), which no program may ever write, is
// refused at once as no file to read instead of being waited on for ever.
TEST(ReadWholeFile, APipeAtThePathIsRefusedWithoutWaiting)
{
    TempDir dir;
    const std::string pipe = dir / "scores.dat";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);  // a read that waits on the pipe ends the child here
        std::string text;
        const bool refused = platform::ReadWholeFile(pipe, 16, &text) == platform::WholeFile::Unreadable;
        ::_exit(refused && errno == ENOTSUP ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}
