/*
 * Runs a first copy in a forked child that holds the InstanceLock, registers a window class and,
 * when told to, keeps calling ServeInstanceRequests. The parent then takes a second lock and uses
 * FindWindowA, SendMessageA and ShowWindow to reach the child's windows. A WM_COMMAND with id 101
 * makes the child's window procedure exit with a known status, which is how the parent learns that
 * the command crossed. Each fixture test points VEL_INSTANCE_DIR at its own temporary folder, so
 * its lock and socket meet no other run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "instance/socket_address.h"
#include "platform/single_instance.h"
#include "platform/win32_window.h"

namespace {

// The exit status that proves the command reached the child; ExitStatus returns it only when the
// child exited normally.
constexpr int kCommandSeen = 42;

LRESULT TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // _exit skips the atexit handlers and stdio buffers the child inherited from the test process.
    if (message == WM_COMMAND && LOWORD(wParam) == 101) ::_exit(kCommandSeen);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A first copy in a child process: it takes the lock, makes its windows, says so on the pipe and then looks at
// its queue (answering later copies) until it is killed, or sleeps without looking when it should not answer.
class FirstCopy {
public:
    // Blocks until the child writes its byte, so the lock and window exist before the test goes
    // on; a child that finds the lock taken exits without writing, read returns 0, and the test
    // aborts.
    FirstCopy(const char* windowClass, bool answers)
    {
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        child_ = ::fork();
        // Run never returns, so the child never runs the rest of the test.
        if (child_ == 0) Run(ready[1], windowClass, answers);
        ::close(ready[1]);
        char c = 0;
        if (::read(ready[0], &c, 1) != 1) std::abort();
        ::close(ready[0]);
    }
    // Kills and reaps the child unless ExitStatus has already reaped it and set child_ to -1.
    ~FirstCopy()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    // The child's exit status, waiting at most about two seconds; -1 when it is still running.
    int ExitStatus()
    {
        // 200 polls, 10 ms apart, give about two seconds; a child ended by a signal gives -2.
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    // Exits 1 if another copy holds the lock and 2 if the ready byte cannot be written.
    [[noreturn]] static void Run(int ready, const char* windowClass, bool answers)
    {
        platform::InstanceLock lock("VelmorineAllVersion");
        if (lock.AlreadyRunning()) ::_exit(1);
        WNDCLASSA windowClassRecord{};
        windowClassRecord.lpfnWndProc = TrayProc;
        windowClassRecord.lpszClassName = windowClass;
        RegisterClassA(&windowClassRecord);
        CreateWindowA(windowClass, windowClass, WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        if (::write(ready, "r", 1) != 1) ::_exit(2);
        for (;;) {
            // A child made with answers false never serves requests, which is the case the test
            // that expects no windows depends on.
            if (answers) platform::ServeInstanceRequests();
            ::usleep(2000);
        }
    }

    pid_t child_ = -1;
};

class SingleInstance : public ::testing::Test {
protected:
    // Set before any child forks, so the parent and the child look in the same folder.
    void SetUp() override { ::setenv("VEL_INSTANCE_DIR", folder.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("VEL_INSTANCE_DIR"); }
    testsupport::TempDir folder;
};

TEST_F(SingleInstance, TheFirstCopyTakesTheLockAndALaterOneFindsItTaken)
{
    platform::InstanceLock first("VelmorineAllVersion");
    EXPECT_FALSE(first.AlreadyRunning());
    first.Release();
    platform::InstanceLock again("VelmorineAllVersion");
    // Release frees the lock, so this new lock is not refused.
    EXPECT_FALSE(again.AlreadyRunning());  // released: the next start is the first again
    again.Release();

    FirstCopy running("Velmorine Tray Icon", true);
    platform::InstanceLock later("VelmorineAllVersion");
    EXPECT_TRUE(later.AlreadyRunning());
}

TEST_F(SingleInstance, ACommandSentToTheFirstCopysTrayWindowReachesItsProcedure)
{
    FirstCopy running("Velmorine Tray Icon", true);
    platform::InstanceLock later("VelmorineAllVersion");
    ASSERT_TRUE(later.AlreadyRunning());
    // Only the class the child registered exists, so the main window's class must not be found.
    EXPECT_EQ(FindWindowA("Velmorine", nullptr), nullptr);
    HWND tray = FindWindowA("Velmorine Tray Icon", nullptr);
    ASSERT_NE(tray, nullptr);
    SendMessageA(tray, WM_COMMAND, 101, 0);
    EXPECT_EQ(running.ExitStatus(), kCommandSeen);
}

// A socket's address holds 107 bytes of path; the folder the user names may be longer.
TEST_F(SingleInstance, AFolderTooLongForASocketsAddressStillReachesTheFirstCopy)
{
    // This adds 121 characters below the temporary folder, so the whole path is longer than a
    // socket address can hold.
    const std::string deep = folder / (std::string(60, 'd') + "/" + std::string(60, 'e'));
    std::filesystem::create_directories(deep);
    ::setenv("VEL_INSTANCE_DIR", deep.c_str(), 1);
    FirstCopy running("Velmorine Tray Icon", true);
    platform::InstanceLock later("VelmorineAllVersion");
    ASSERT_TRUE(later.AlreadyRunning());
    HWND tray = FindWindowA("Velmorine Tray Icon", nullptr);
    ASSERT_NE(tray, nullptr);
    SendMessageA(tray, WM_COMMAND, 101, 0);
    EXPECT_EQ(running.ExitStatus(), kCommandSeen);
}

TEST(InstanceFolder, OnlyAFolderOfThisUsersAloneIsTrustedWithTheLockAndTheSocket)
{
    testsupport::TempDir dir;
    const std::string own = dir / "own", open = dir / "open", link = dir / "link", file = dir / "file",
                      others = dir / "others";
    for (const std::string& folder : {own, open, others}) std::filesystem::create_directory(folder);
    ::chmod(own.c_str(), 0700);
    ::chmod(open.c_str(), 0777);
    ::chmod(others.c_str(), 0700);
    // A link to a private folder is still refused, so the link itself is judged and not the folder
    // it points to.
    std::filesystem::create_directory_symlink(own, link);
    testsupport::WriteFile(file, "");
    EXPECT_TRUE(platform::IsPrivateFolder(own));
    for (const std::string& untrusted : {open, link, file, dir / "missing"})
        EXPECT_FALSE(platform::IsPrivateFolder(untrusted)) << untrusted;
    if (::geteuid() == 0) {  // only root can give a folder away
        // 4321 stands for any user other than root; only the owner differs from the folder called
        // own.
        ASSERT_EQ(::chown(others.c_str(), 4321, 4321), 0);
        EXPECT_FALSE(platform::IsPrivateFolder(others));
    }
}

TEST_F(SingleInstance, TheFirstCopysMainWindowIsShownFromALaterCopy)
{
    FirstCopy running("Velmorine", true);
    platform::InstanceLock later("VelmorineAllVersion");
    EXPECT_EQ(FindWindowA("Velmorine Tray Icon", nullptr), nullptr);
    HWND main = FindWindowA("Velmorine", nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(ShowWindow(main, SW_SHOWMAXIMIZED));  // it was hidden,
    EXPECT_TRUE(ShowWindow(main, SW_SHOWMAXIMIZED));   // and now it is shown
    // WM_CLOSE must have no effect, so the child is still running when ExitStatus gives up after
    // about two seconds.
    EXPECT_EQ(SendMessageA(main, WM_CLOSE, 0, 0), 0);  // nothing but commands crosses
    EXPECT_EQ(running.ExitStatus(), -1);
}

TEST_F(SingleInstance, AFirstCopyThatDoesNotAnswerYetHasNoWindows)
{
    FirstCopy starting("Velmorine Tray Icon", false);
    platform::InstanceLock later("VelmorineAllVersion");
    ASSERT_TRUE(later.AlreadyRunning());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FindWindowA("Velmorine Tray Icon", nullptr), nullptr);
    // The search must not hang on a copy that never answers; it has to give up in under three
    // seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(SingleInstance, WithoutAFirstCopyOnlyTheProcesssOwnWindowsAreFound)
{
    // With no child and only the fixture's empty folder, nothing answers for the tray class.
    EXPECT_EQ(FindWindowA("Velmorine Tray Icon", nullptr), nullptr);
}

}  // namespace
