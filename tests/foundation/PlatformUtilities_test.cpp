/*
 * Checks the platform helpers: registry reads and writes across the user and machine hives, the
 * INI settings file, program launching and shell requests, the clipboard, timing arithmetic, a
 * recursive lock, tag text, the fatal message box and the module path. Registry tests plant raw
 * values through SetRaw under a key holding this process's id, then check which hive and which
 * value types each reader accepts. Shell launches are recorded rather than run unless headless
 * mode is switched off. The tests that change the headless settings or the module path override
 * set them back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FoundationFixture.h"
#include "foundation/Clipboard.h"
#include "foundation/ConfigFile.h"
#include "foundation/FatalMessage.h"
#include "foundation/HostWindow.h"
#include "foundation/ModulePath.h"
#include "foundation/MutexLock.h"
#include "foundation/NamedList.h"
#include "foundation/PathHelpers.h"
#include "foundation/Programs.h"
#include "foundation/RegistryHelpers.h"
#include "foundation/TagText.h"
#include "foundation/Timing.h"
#include "platform/headless.h"
#include "platform/shell.h"
#include "platform/win32_desktop.h"
#include "platform/win32_registry.h"

namespace {

// A key of this test process alone: the suite's tests share one registry file.
std::string TestKey(const char* name) { return "Software\\VelTest\\" + std::to_string(::getpid()) + "\\" + name; }

// Creates the sub-key if it is missing and writes one value with any type and byte count, so tests
// can plant data the helpers would never write themselves, such as short binary values or empty
// strings. An ASSERT failure returns from this helper only, not from the calling test.
void SetRaw(HKEY root, const std::string& subKey, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(root, subKey.c_str(), &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

TEST(RegistryHelpers, HivesAndTypes)
{
    const std::string key = TestKey("Hives");
    // Distinct values per hive show which hive each read came from: 1 for the user, 2 for the
    // machine.
    const DWORD user = 1, machine = 2;
    SetRaw(HKEY_CURRENT_USER, key, "Number", REG_DWORD, &user, 4);
    SetRaw(HKEY_LOCAL_MACHINE, key, "Number", REG_DWORD, &machine, 4);
    SetRaw(HKEY_CURRENT_USER, key, "Text", REG_SZ, "user", 5);
    SetRaw(HKEY_LOCAL_MACHINE, key, "Text", REG_SZ, "machine", 8);
    // Size 5 covers "a", its terminator, "b", its terminator and the list's final terminator.
    SetRaw(HKEY_LOCAL_MACHINE, key, "Multi", REG_MULTI_SZ, "a\0b\0\0", 5);
    // A zero-length string value, which the string reader reports as not found.
    SetRaw(HKEY_LOCAL_MACHINE, key, "Empty", REG_SZ, "", 0);

    bool found = false;
    EXPECT_EQ(RegReadDword(key.c_str(), "Number", &found), 2);  // the machine's value wins for numbers
    EXPECT_TRUE(found);
    EXPECT_STREQ(RegReadString(key.c_str(), "Text", &found).GetText(), "user");  // the user's for texts
    RegReadString(key.c_str(), "Empty", &found);
    EXPECT_FALSE(found);
    // A missing value reads as 0 with found cleared, so callers must check found to tell a stored
    // 0 from absence.
    EXPECT_EQ(RegReadDword(key.c_str(), "Missing", &found), 0);
    EXPECT_FALSE(found);
    // Numbers are read into 4 bytes: a longer value does not fit, a shorter one fills the low bytes.
    const std::uint8_t wide[8] = {1, 2, 3, 4, 5, 6, 7, 8}, narrow[2] = {0x34, 0x12};
    SetRaw(HKEY_LOCAL_MACHINE, key, "Long", REG_BINARY, wide, 8);
    EXPECT_EQ(RegReadDword(key.c_str(), "Long", &found), 0);
    EXPECT_FALSE(found);
    SetRaw(HKEY_CURRENT_USER, key, "Short", REG_BINARY, narrow, 2);
    // The bytes 0x34, 0x12 fill the low bytes in little-endian order, giving 0x1234. This value
    // exists only in the user hive, so the number reader falls back to that hive when the machine
    // hive lacks the value.
    EXPECT_EQ(RegReadDword(key.c_str(), "Short", &found), 0x1234);
    EXPECT_TRUE(found);
    CString text;
    // A multi-string from the machine hive comes back with its items joined by spaces, so a\0b\0\0
    // reads as "a b".
    EXPECT_TRUE(RegReadMachineString(key.c_str(), "Multi", &text));
    EXPECT_STREQ(text.GetText(), "a b");
    // A DWORD value is refused by the machine string reader because it is not a string type.
    EXPECT_FALSE(RegReadMachineString(key.c_str(), "Number", &text));

    const std::string written = TestKey("Written");
    // The key does not exist before the first write, so the writers must create it.
    EXPECT_FALSE(RegKeyExists(written.c_str()));
    // A negative number round-trips through the DWORD value unchanged.
    EXPECT_TRUE(RegWriteDword(written.c_str(), "Count", -7));
    EXPECT_EQ(RegReadDword(written.c_str(), "Count", &found), -7);
    EXPECT_TRUE(RegWriteString(written.c_str(), "Name", "value"));
    EXPECT_STREQ(RegReadString(written.c_str(), "Name", &found).GetText(), "value");
    EXPECT_TRUE(RegKeyExists(written.c_str()));
    // An ensured key holds no values, yet RegKeyExists still reports it.
    EXPECT_TRUE(RegEnsureKey(TestKey("Ensured").c_str()));
    EXPECT_TRUE(RegKeyExists(TestKey("Ensured").c_str()));
}

TEST(RegistryHelpers, FindValuesInAKeyAndItsSubKeys)
{
    const std::string key = TestKey("Find");
    // Size 9 is the eight characters of c:\games plus the terminator.
    SetRaw(HKEY_LOCAL_MACHINE, key, "GamePath", REG_SZ, "c:\\games", 9);
    SetRaw(HKEY_LOCAL_MACHINE, key, "Other", REG_SZ, "x", 2);
    SetRaw(HKEY_LOCAL_MACHINE, key + "\\Sub", "gamepath", REG_MULTI_SZ, "d\0e\0\0", 5);
    const DWORD number = 5;
    // This value is not among the results: its name only starts with the searched name, and it
    // holds a number.
    SetRaw(HKEY_LOCAL_MACHINE, key + "\\Sub", "GamePathNumber", REG_DWORD, &number, 4);
    KeyedValueList names, values;
    // The upper-case search finds GamePath in the key and gamepath in Sub, so names match without
    // regard to case. With false the key itself is searched as well as its sub-keys; with true,
    // below, only the sub-key's value is found.
    RegFindValues(key.c_str(), "GAMEPATH", &names, &values, false);
    ASSERT_EQ(names.Count(), 2);
    ASSERT_EQ(values.Count(), 2);
    EXPECT_STREQ(names.ItemNameText(0), "GamePath");
    EXPECT_STREQ(values.ItemNameText(0), "c:\\games");
    EXPECT_STREQ(values.ItemNameText(1), "d e");
    names.Clear();
    values.Clear();
    RegFindValues(key.c_str(), "gamepath", &names, &values, true);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_STREQ(values.ItemNameText(0), "d e");
}

// Run whole, a test binary goes through hundreds of registry stores of its own in one work folder
// (support/OwnRegistryPerTest.cpp): each goes with its test, the lock the store keeps beside itself included.
TEST(OwnRegistryPerTest, ATestsStoreGoesWithItsTestLockAndAll)
{
    // The child run uses this empty folder as its working folder, so anything the child leaves
    // behind shows up in it.
    const testsupport::TempDir folder;
    // The child is this same binary, run again with a filter so that it executes just one registry
    // test.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string run = "cd '" + folder.path().string() + "' && '" + self +
                            "' --gtest_filter=RegistryHelpers.HivesAndTypes --gtest_brief=1 >/dev/null 2>&1";
    // system returns 0 only when the child exited with 0, so a failing child test fails this one
    // too.
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << "left in the work folder: " << ::testing::PrintToString(left);
}

using ConfigTest = FileLayerTest;

TEST_F(ConfigTest, SettingsFile)
{
    // The settings file name is relative, so moving into the fixture's folder keeps the file
    // there.
    std::filesystem::current_path(dir.path());
    EXPECT_STREQ(GetConfigFileName(), ".\\Config.INI");
    EXPECT_EQ(ReadConfigInt(GetConfigFileName(), "Window", "Width", 640), 640);
    // Sections match with leading spaces trimmed and case ignored, and so do keys. The section
    // keeps its first trimmed spelling, while a key takes the spelling of its latest write, as the
    // file text below shows.
    EXPECT_TRUE(WriteConfigInt(GetConfigFileName(), "  Main Window", "Width", 800));
    EXPECT_TRUE(WriteConfigInt(GetConfigFileName(), "Main Window", "Position X", -12));
    EXPECT_TRUE(WriteConfigInt(GetConfigFileName(), "Other", "Width", 1));
    EXPECT_TRUE(WriteConfigInt(GetConfigFileName(), "main window", "WIDTH", 1024));
    EXPECT_EQ(ReadConfigInt(GetConfigFileName(), " Main Window", "width", 0), 1024);
    EXPECT_EQ(ReadConfigInt(GetConfigFileName(), "Main Window", "Position X", 0), -12);
    EXPECT_EQ(ReadConfigInt(GetConfigFileName(), "Other", "Width", 0), 1);
    // Sections and keys stay in first-written order, and each line ends with CRLF.
    EXPECT_EQ(Read("Config.INI"), "[Main Window]\r\nWIDTH=1024\r\nPosition X=-12\r\n[Other]\r\nWidth=1\r\n");

    ASSERT_TRUE(SetReadOnly("Config.INI", true));
    EXPECT_TRUE(WriteConfigInt(GetConfigFileName(), "Other", "Height", 2));  // made writable first
    EXPECT_EQ(ReadConfigInt(GetConfigFileName(), "Other", "Height", 0), 2);
}

TEST(Programs, CommandLinesAreQuotedAndBounded)
{
    // Drops the requests recorded earlier in the process, so the indexes below count only this
    // test's calls.
    platform::ClearRecordedShellRequests();
    HANDLE process = nullptr;
    // The hidden flag 1 and the folder "Update" appear in the recorded request. The program name
    // is quoted even though it has no spaces.
    EXPECT_TRUE(RunProgram("x.exe", nullptr, 1, &process, "Update"));
    EXPECT_TRUE(RunProgram("c:\\a b\\x.exe", "y", 0, nullptr, nullptr));
    // A 1020-character argument makes the command line too long. The call fails and records
    // nothing, which is why four calls leave three requests.
    EXPECT_FALSE(RunProgram("x.exe", std::string(1020, 'a').c_str(), 0, nullptr, nullptr));
    EXPECT_TRUE(OpenWithShell("http://example.invalid/page"));
    const std::vector<platform::ShellRequest> requests = platform::RecordedShellRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text, "\"x.exe\"");
    EXPECT_TRUE(requests[0].hidden);
    EXPECT_EQ(requests[0].folder, "Update");
    EXPECT_EQ(requests[1].text, "\"c:\\a b\\x.exe\" \"y\"");
    EXPECT_FALSE(requests[1].hidden);
    EXPECT_EQ(requests[2].kind, "open");
    // Splitting the quoted line gives back the path with its space and the argument, both without
    // their quotes.
    EXPECT_EQ(platform::SplitCommandLine(requests[1].text.c_str()), (std::vector<std::string>{"c:\\a b\\x.exe", "y"}));
}

TEST(Programs, ARealProgramRunsAndEnds)
{
    // Saved so it can be restored at the end. Headless mode must be off for RunProgram to start a
    // real process.
    platform::HeadlessSettings settings = platform::GetHeadlessSettings();
    platform::HeadlessSettings real = settings;
    real.headless = false;
    platform::SetHeadlessSettings(real);
    HANDLE process = nullptr;
    EXPECT_TRUE(RunProgram("/bin/true", nullptr, 1, &process, "/"));
    ASSERT_NE(process, nullptr);
    // Polls up to 500 times at 10 ms, about five seconds, for /bin/true to exit.
    for (int i = 0; i < 500 && IsProcessRunning(process); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(IsProcessRunning(process));
    // In real mode a path with no program behind it makes RunProgram fail.
    EXPECT_FALSE(RunProgram("/no/such/program", nullptr, 1, &process, nullptr));
    platform::SetHeadlessSettings(settings);
}

TEST(Clipboard, TextAndNamedFormatsAreAlwaysTerminated)
{
    Clipboard& clipboard = Clipboard::Instance();
    EXPECT_TRUE(clipboard.CopyText("first"));
    const char* first = clipboard.PasteText();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "first");
    // Only the first 6 bytes are copied, and the paste is still terminated right after them.
    EXPECT_TRUE(clipboard.CopyBytes("second and more", 6));
    EXPECT_STREQ(clipboard.PasteText(), "second");  // the first paste's buffer is freed now

    const char raw[3] = {'a', 'b', 'c'};  // no terminator of its own
    EXPECT_TRUE(SetClipboardBytes("Velmorine Score", raw, 3));
    int size = 0;
    // The format name matches despite its different case, and the three raw bytes come back with a
    // terminator added.
    const char* pasted = clipboard.PasteFormat("velmorine score", &size);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_STREQ(pasted, "abc");
    // The name TEXT maps to id 1, and a custom name gets another id.
    EXPECT_EQ(GetClipboardFormatId("TEXT"), 1u);
    EXPECT_NE(GetClipboardFormatId("Velmorine Score"), 1u);
    EXPECT_EQ(clipboard.PasteFormat("Never Set", &size), nullptr);
}

TEST(Timing, MulDivShiftAndTicks)
{
    struct Case {
        int number, denominator, shift, expected;
    } cases[] = {{3, 2, 0, 2}, {-3, 2, 0, -2}, {10, 4, 1, 5}, {7, 0, 3, MulDivFailed}, {1 << 20, 1, 12, MulDivFailed},
                 {5, 3, 32, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDivShift(c.number, c.denominator, c.shift), c.expected) << c.number << "/" << c.denominator;
    // Masking off the low 24 bits leaves 0, so the tick count fits in 24 bits.
    EXPECT_EQ(GetTicks24() & ~0xFFFFFFu, 0u);
    EXPECT_GT(PerfFrequency(), 0);
    const std::int64_t before = PerfCounter();
    // The performance counter never goes backwards between two reads.
    EXPECT_GE(PerfCounter(), before);
}

TEST(MutexLock, TheOwnerMayLockAgainAndOthersWait)
{
    MutexLock lock;
    // The owner takes the lock twice, and it stays held until Unlock has been called as many
    // times.
    lock.Lock();
    lock.Lock();
    int shared = 0;
    // This thread blocks on Lock while the main thread still holds any level of the lock.
    std::thread other([&] {
        lock.Lock();
        shared = 2;
        lock.Unlock();
    });
    shared = 1;
    lock.Unlock();
    // The pause gives the other thread time to take the lock if one Unlock had freed it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(shared, 1);  // still held once
    lock.Unlock();
    other.join();
    EXPECT_EQ(shared, 2);
}

TEST(TagText, SafeNamesAndTags)
{
    // Each apostrophe, space, question mark and ampersand becomes one underscore, so the
    // 16-character input keeps its length.
    EXPECT_STREQ(MakeSafeTagName(CString("What's up? A & B")).GetText(), "What_s_up__A___B");
    EXPECT_STREQ(MakeOpenTag(CString("Item")).GetText(), "<Item>");
    EXPECT_STREQ(MakeCloseTag(CString("Item")).GetText(), "</Item>");
}

TEST(FatalMessageDeathTest, ShowsItsBoxAndTheCallerEndsWithMinusOne)
{
    EXPECT_EQ(MainWindowHandle(), nullptr);
    EXPECT_EQ(MessageOwnerWindow(), GetDesktopWindow());  // no window of the library: the desktop owns the box
    HostWindow::Instance().BringToFront();                // nothing to bring while no host window is set
    // EXPECT_EXIT runs the call in a child process, which must exit with 255, the low byte of -1.
    // Its error output must match the printed MessageBox line built from the title and the start
    // of the text.
    EXPECT_EXIT(FatalMessageAndExit("Bad Zip file", "Unable to open zip file x/ x.zip . May be damaged file."),
                testing::ExitedWithCode(255), "MessageBox \"Bad Zip file\": Unable to open zip file x/ x.zip");
}

using ModuleTest = FileLayerTest;

TEST_F(ModuleTest, ModulePathAndFolder)
{
    char path[4096];
    // Clearing the override makes GetModulePath report the running binary's own path.
    SetModulePathOverride(nullptr);
    ASSERT_TRUE(GetModulePath(path, sizeof path));  // the program's own file
    EXPECT_NE(std::string(path).find("foundation_tests"), std::string::npos);
    EXPECT_FALSE(GetModulePath(path, 8));  // a path cut short would name another file
    // The override mixes a slash and a backslash, and the folder is cut after the last separator
    // of either kind, leaving "Lib\".
    SetModulePathOverride((dir.path().string() + "/Lib\\TollarineArcade.so").c_str());
    EXPECT_FALSE(GetModulePath(path, 8));
    EXPECT_FALSE(GetModuleFolder(path, 8));
    ASSERT_TRUE(GetModuleFolder(path, sizeof path));
    EXPECT_EQ(std::string(path), dir.path().string() + "/Lib\\");
    // Only a lower-case lib folder exists, yet ChangeToModuleFolder reaches it from "Lib\", so
    // both the backslash and the case difference are resolved.
    std::filesystem::create_directories(dir.path() / "lib");
    EXPECT_TRUE(ChangeToModuleFolder());
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "lib");
    // Clears the override so later tests see the real module path.
    SetModulePathOverride(nullptr);
}
