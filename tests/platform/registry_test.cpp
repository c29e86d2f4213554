/*
 * Checks the registry kept behind the Win32 Reg* calls. The registry is a text file in .reg form,
 * found through VEL_REGISTRY_FILE or else under XDG_CONFIG_HOME. The Registry fixture points each
 * test at a file in a fresh temporary folder. Create, Set and Get drive the API, and ReadFile
 * checks the text the store writes. The tests cover round trips of every value kind, names that
 * ignore case, buffer sizes and error codes. They also cover several processes writing at once or
 * dying mid-write, and damaged, cut-off, oversized, unreadable or piped stores. Bounds on key
 * depth and path length are checked too. Children made by fork report through exit codes, so a
 * crash, an alarm or a memory measure stays out of the test process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileFaults.h"
#include "TempDir.h"
#include "platform/win32_registry.h"
#include "registry/registry_text.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using Bytes = std::vector<BYTE>;

namespace {

// Copies the view's bytes. Views built with an explicit length keep their trailing zero, which
// decides whether text is stored terminated.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Each test gets a store of its own and puts the environment back afterwards.
class Registry : public ::testing::Test {
protected:
    // Saves any override already set, then points the store at this test's file, in a config
    // subfolder of the temporary folder.
    void SetUp() override
    {
        if (const char* old = std::getenv("VEL_REGISTRY_FILE")) oldFile_ = old;
        ::setenv("VEL_REGISTRY_FILE", file.c_str(), 1);
    }
    // Clears the replace hook, so a hook set by one test cannot fire in the next.
    void TearDown() override
    {
        ::setenv("VEL_REGISTRY_FILE", oldFile_.c_str(), 1);
        platform::SetRegistryReplaceHook(nullptr);
    }

    // Uses EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
    // value; on failure the returned key is null.
    static HKEY Create(HKEY root, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }
    // The size is cast to DWORD, as RegSetValueExA takes it; a nonzero size with null data is
    // refused, as FailuresAnswerWithTheirCodes shows.
    static void Set(HKEY key, const char* name, DWORD type, const Bytes& data)
    {
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    }
    // The value's type and bytes, read through a fresh handle; type 0xFFFF when it cannot be read.
    static std::pair<DWORD, Bytes> Get(HKEY root, const char* path, const char* name)
    {
        // A fresh handle, so the answer comes from the store rather than from any state held by
        // the handle that wrote the value.
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {0xFFFF, {}};
        DWORD type = 0;
        DWORD size = 0;
        Bytes data;
        // The first query passes null data and only learns the size; the second reads into a
        // buffer of exactly that size.
        LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (status == ERROR_SUCCESS) {
            data.resize(size);
            status = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
        }
        RegCloseKey(key);
        // A failure at either step gives 0xFFFF, a type no case writes, so tests compare .first
        // against it.
        if (status != ERROR_SUCCESS) return {0xFFFF, {}};
        return {type, data};
    }

    // Declared before file, so it is built first; file's initialiser uses it, and swapping the two
    // would read an unbuilt TempDir.
    TempDir dir;
    std::string file = dir / "config/registry.reg";

private:
    // Holds the override that was set before the test, empty when there was none.
    std::string oldFile_;
};

// Runs body in a child process and returns its exit code.
template <typename Body>
int InChild(Body body)
{
    // fork copies the whole process, open handles included, so body can use keys opened by the
    // parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // A body that returns falls through to _exit(0), skipping the atexit handlers and
        // destructors that would otherwise run in the child.
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, such as an alarm, gives -1, which matches no exit code a test
    // expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(Registry, EveryKindOfValueReadsBackExactlyAndIsWrittenInRegFormat)
{
    struct Case {
        const char* name;
        DWORD type;
        Bytes data;
        const char* line;  // how the file shows it
    };
    // Text with its zero is written quoted. Text without its zero, or with a line break, falls
    // back to hex(1). A DWORD of four bytes is written as dword:, while two bytes give hex(4). The
    // empty name is written as @.
    const std::vector<Case> cases = {
        {"Language", REG_SZ, B(std::string_view("409\0", 4)), "\"Language\"=\"409\""},
        {"Unterminated", REG_SZ, B("407"), "\"Unterminated\"=hex(1):34,30,37"},
        {"Quoted", REG_SZ, B(std::string_view("a\"b\\c\0", 6)), "\"Quoted\"=\"a\\\"b\\\\c\""},
        {"Lines", REG_SZ, B(std::string_view("a\nb\0", 4)), "\"Lines\"=hex(1):61,0a,62,00"},
        {"Count", REG_DWORD, Bytes{10, 0, 0, 0}, "\"Count\"=dword:0000000a"},
        {"ShortDword", REG_DWORD, Bytes{1, 2}, "\"ShortDword\"=hex(4):01,02"},
        {"KeyLeft", REG_BINARY, Bytes{0x25, 0x00}, "\"KeyLeft\"=hex:25,00"},
        {"Empty", REG_BINARY, Bytes{}, "\"Empty\"=hex:"},
        {"Paths", REG_MULTI_SZ, B(std::string_view("a\0b\0\0", 5)), "\"Paths\"=hex(7):61,00,62,00,00"},
        {"", REG_SZ, B(std::string_view("default\0", 8)), "@=\"default\""},
    };
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Morvadel\\Velmorine");
    for (const Case& c : cases) Set(key, c.name, c.type, c.data);
    RegCloseKey(key);

    const std::string text = ReadFile(file);
    // rfind from position 0 tests a prefix: the file must open with the version line.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    // The parent key gets a section of its own, although no value was set in it.
    EXPECT_NE(text.find("\n[HKEY_CURRENT_USER\\Software\\Morvadel]\n"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The newlines on both sides make the expected line match only as a whole line.
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos);
        EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Morvadel\\Velmorine", c.name), std::make_pair(c.type, c.data));
    }
}

// There is no installer here: the keys it made on Windows are in every store from the first call, a missing file
// included, and hold no values. They are written into the file only with a value of their own, from the top down.
TEST_F(Registry, TheInstallersKeysAreThereFromTheStartAndWrittenOnlyWithAValue)
{
    struct Installed {
        HKEY root;
        const char* path;
    };
    const Installed installed[] = {
        {HKEY_CURRENT_USER, "SOFTWARE\\Morvadel\\Velmorine"},
        {HKEY_CURRENT_USER, "Software\\Morvadel\\"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\TollarineArcade"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\TollarineArcade\\60"},
    };
    // Each built-in key must open with full access and have no value at index 0.
    auto expectInstalled = [&] {
        for (const Installed& k : installed) {
            SCOPED_TRACE(k.path);
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExA(k.root, k.path, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
            char name[64];
            DWORD chars = sizeof name;
            EXPECT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
            RegCloseKey(key);
        }
    };
    expectInstalled();
    DWORD disposition = 0;
    HKEY key = nullptr;
    // The trailing backslash and another spelling still reach the built-in key, so it reports as
    // opened rather than created.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Morvadel\\Velmorine\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    // Opening a key that already exists writes nothing, so no file appears yet.
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was changed";
    Set(key, "Language", REG_SZ, B("407"));
    RegCloseKey(key);
    // The first value written brings its key's section and one for each ancestor below the root,
    // top down. The value goes out as hex(1), because B("407") has no zero.
    EXPECT_EQ(ReadFile(file),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Morvadel]\n\n[HKEY_CURRENT_USER\\Software\\Morvadel\\Velmorine]\n"
              "\"Language\"=hex(1):34,30,37\n");

    // A store written without them (by a person, or by a program before it had them) has them all the same.
    WriteFile(file,
              "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\Other]\n\"V\"=dword:00000001\n");
    // Replacing the file by hand removes none of the built-in keys, and the file's own key is read
    // as well.
    expectInstalled();
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Other", "V").first, static_cast<DWORD>(REG_DWORD));
}

TEST_F(Registry, PathsAndNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Morvadel\\Velmorine\\");
    Set(key, "Language", REG_SZ, B(std::string_view("409\0", 4)));
    RegCloseKey(key);

    // The same key and value, named in other spellings; both calls must land on the first
    // spelling's entries.
    HKEY other = Create(HKEY_CURRENT_USER, "SOFTWARE\\morvadel\\VELMORINE");
    Set(other, "LANGUAGE", REG_SZ, B("40C"));
    RegCloseKey(other);

    // A third spelling reads the data set last.
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "software\\MORVADEL\\velmorine", "language").second, B("40C"));
    const std::string text = ReadFile(file);
    // The file keeps the first spelling of both the path and the name, next to the data set last.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Morvadel\\Velmorine]\n\"Language\"=hex(1):34,30,43"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("SOFTWARE"), std::string::npos);
    // The two roots are separate.
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "Software\\Morvadel\\Velmorine", "Language").first, 0xFFFFu);

    // A file that names a value again, in another spelling and another section of the same key, keeps the last
    // data in the first one's place and spelling, in a key of few values as in one of many.
    for (int more : {0, 30}) {
        SCOPED_TRACE(more);
        // Two values, then more filler values; a section in another spelling follows and names
        // Language again.
        std::string text =
            "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\V]\n"
            "\"Language\"=\"409\"\n\"Sound\"=dword:00000001\n";
        std::vector<std::string> expected = {"Language", "Sound"};
        for (int i = 0; i < more; ++i) {
            expected.push_back("V" + std::to_string(i));
            text += "\"" + expected.back() + "\"=dword:00000000\n";
        }
        // The appended section is a second section for the same key, in lower case.
        WriteFile(file, text + "[HKEY_CURRENT_USER\\software\\v]\n\"LANGUAGE\"=\"407\"\n");
        // Quoted text in the file is read back with its terminating zero.
        EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\V", "language").second, B(std::string_view("407\0", 4)));
        HKEY v = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\V", 0, KEY_READ, &v), ERROR_SUCCESS);
        std::vector<std::string> names;
        char name[32];
        // The index is the count read so far, and chars is reset on each pass, because each call
        // overwrites it with the name's length.
        for (DWORD chars = sizeof name; RegEnumValueA(v, static_cast<DWORD>(names.size()), name, &chars, nullptr,
                                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             chars = sizeof name)
            names.emplace_back(name, chars);
        RegCloseKey(v);
        // The order is that of first appearance, so the re-set value stays first.
        EXPECT_EQ(names, expected);
    }
}

TEST_F(Registry, SizeQueriesAndSmallBuffers)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Test");
    Set(key, "Text", REG_SZ, B("abc"));

    DWORD type = 0;
    DWORD size = 0;
    // With null data only the size is reported: the 3 stored bytes.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 3u);

    // A buffer that is too small gives ERROR_MORE_DATA and the size it needs.
    char small[2] = {'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 3u);

    // Text stored without its zero gets one after it when there is room; the size stays the stored one.
    char roomy[8];
    std::fill(std::begin(roomy), std::end(roomy), '#');
    size = sizeof roomy;
    // With room to spare the text is terminated, yet the size reports the 3 stored bytes, not 4.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(roomy), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_STREQ(roomy, "abc");

    char exact[3];
    size = sizeof exact;
    // With exactly 3 bytes of room the call succeeds without a zero, so only 3 characters are
    // compared.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(exact, 3), "abc");

    // Data without a size pointer is refused rather than written blind.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, FailuresAnswerWithTheirCodes)
{
    HKEY key = nullptr;
    // A failed open leaves the key null.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(std::filesystem::exists(file)) << "opening must not create the store";

    HKEY created = Create(HKEY_CURRENT_USER, "Software\\Present");
    DWORD size = 0;
    // A missing value gets the same code as a missing key.
    EXPECT_EQ(RegQueryValueExA(created, "Nothing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Present", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    const BYTE one = 1;
    // A handle opened for reading only cannot write.
    EXPECT_EQ(RegSetValueExA(readOnly, "Flag", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    // A second close, and any use after a close, find the handle invalid.
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(readOnly, "Flag", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(created, "Flag", 0, REG_BINARY, nullptr, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegFlushKey(created), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(created), ERROR_SUCCESS);
    // Closing a predefined root succeeds, so callers may close whatever they were handed.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(Registry, CreateReportsWhetherTheKeyIsNewAndMakesEveryKeyOnTheWay)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creating A\B also makes A on the way, so the disposition reports a new key.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    // A in lower case is the same key, already there.
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\C", &key), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> children;
    char name[256];
    // Enumerates until ERROR_NO_MORE_ITEMS; any other failure stops the test.
    for (DWORD i = 0;; ++i) {
        DWORD chars = sizeof name;
        const LSTATUS status = RegEnumKeyExA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        children.emplace_back(name, chars);
    }
    // Children come in order of creation, in their first spelling.
    EXPECT_EQ(children, (std::vector<std::string>{"B", "C"}));
    RegCloseKey(key);
}

TEST_F(Registry, EnumeratesValuesInOrderAndAsksForRoomWhenBuffersAreSmall)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Enum");
    Set(key, "First", REG_SZ, B(std::string_view("one\0", 4)));
    Set(key, "SecondValueWithALongName", REG_MULTI_SZ, B(std::string_view("x\0y\0\0", 5)));

    // name holds "First" and its zero but not the long name; data holds exactly 4 bytes.
    char name[8];
    BYTE data[4];
    DWORD chars = sizeof name;
    DWORD size = sizeof data;
    DWORD type = 0;
    // The first value's 4 bytes fill data exactly.
    ASSERT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name, chars), "First");
    EXPECT_EQ(size, 4u);
    chars = sizeof name;
    size = sizeof data;
    // The second name does not fit in 8 characters, so the call asks for more room.
    EXPECT_EQ(RegEnumValueA(key, 1, name, &chars, nullptr, &type, data, &size), ERROR_MORE_DATA);

    char longName[64];
    chars = sizeof longName;
    size = sizeof data;
    // Now the name fits, but its 5 bytes of data do not; size reports the 5 needed.
    EXPECT_EQ(RegEnumValueA(key, 1, longName, &chars, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    chars = sizeof longName;
    // Index 2 is past the last value.
    EXPECT_EQ(RegEnumValueA(key, 2, longName, &chars, nullptr, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(Registry, AValueWrittenByAnotherProcessIsReadHere)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Morvadel\\Velmorine");
    // The child opens the key in another spelling, through a handle of its own.
    const int exitCode = InChild([] {
        HKEY child = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Morvadel\\Velmorine", 0, KEY_ALL_ACCESS, &child) !=
            ERROR_SUCCESS)
            ::_exit(2);
        const BYTE code[] = {'4', '0', '7'};
        ::_exit(RegSetValueExA(child, "Language", 0, REG_SZ, code, 3) == ERROR_SUCCESS ? 0 : 3);
    });
    ASSERT_EQ(exitCode, 0);
    // The handle opened before the other process wrote sees the new value.
    char text[16] = {};
    DWORD size = sizeof text;
    // The parent's handle, opened before the child wrote, gets the child's 3 bytes.
    ASSERT_EQ(RegQueryValueExA(key, "Language", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text, size), "407");
    RegCloseKey(key);
}

TEST_F(Registry, ProcessesWritingAtOnceLoseNoValue)
{
    constexpr int kProcesses = 4;
    constexpr int kValues = 20;
    std::vector<pid_t> children;
    // Four children write 20 values each at the same time, 80 in all, into one key.
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            HKEY key = nullptr;
            if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Shared", &key) != ERROR_SUCCESS) ::_exit(2);
            for (int v = 0; v < kValues; ++v) {
                const std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
                // p * 100 + v runs from 0 to 319, for example p = 3, v = 19 gives 319.
                const DWORD number = static_cast<DWORD>(p * 100 + v);
                if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4) !=
                    ERROR_SUCCESS)
                    ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // Every child must have written all of its values and exited with 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int v = 0; v < kValues; ++v) {
            const std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
            const auto [type, data] = Get(HKEY_CURRENT_USER, "Software\\Shared", name.c_str());
            ASSERT_EQ(type, static_cast<DWORD>(REG_DWORD)) << name;
            // Only the low byte is checked; for 319 the cast gives 63, and the low byte of the
            // stored little-endian DWORD is 63 as well.
            EXPECT_EQ(data[0], static_cast<BYTE>(p * 100 + v));
        }
}

TEST_F(Registry, ACrashDuringAWriteLeavesTheOldStoreIntact)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Morvadel");
    Set(key, "VelmorineEMail", REG_SZ, B(std::string_view("old@example.org\0", 16)));
    const std::string before = ReadFile(file);

    const int exitCode = InChild([&] {
        // The hook runs with the store's path just before the file is replaced; _exit there stops
        // the write after the new text exists but before it takes the store's place.
        platform::SetRegistryReplaceHook([](const char*) { ::_exit(42); });  // dies after the new text is written
        Set(key, "VelmorineEMail", REG_SZ, B(std::string_view("new@example.org\0", 16)));
        ::_exit(1);
    });
    // 42, not 1, shows the hook was reached.
    ASSERT_EQ(exitCode, 42);
    // The file on disk is still the text from before the write.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Morvadel", "VelmorineEMail").second,
              B(std::string_view("old@example.org\0", 16)));

    // The half-done write does not stand in the way of the next one.
    Set(key, "VelmorineEMail", REG_SZ, B(std::string_view("next@example.org\0", 17)));
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Morvadel", "VelmorineEMail").second,
              B(std::string_view("next@example.org\0", 17)));
    RegCloseKey(key);
}

TEST_F(Registry, ADamagedFileKeepsWhatCanBeReadAndIsKeptAsideWhenReplaced)
{
    WriteFile(file,
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
              "\"Orphan\"=\"before any key\"\r\n"
              "[HKEY_CURRENT_USER\\Software\\Good]\r\n"
              "\"Text\"=\"fine\"\r\n"
              "\"Broken\"=\"no closing quote\r\n"
              "\"BadHex\"=hex:0g,12\r\n"
              "\"TooWide\"=hex:123\r\n"
              "\"BadDword\"=dword:123456789\r\n"
              "\"NoEquals\" \"x\"\r\n"
              "\"Deleted\"=-\r\n"
              "garbage line\r\n"
              "; a comment\r\n"
              "\"Wrapped\"=hex:01,02,\\\r\n"
              "  03,04\r\n"
              "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
              "[HKEY_CURRENT_USER\\Software\\Unclosed\r\n"
              "\"Lost\"=\"its key line is broken\"\r\n"
              "[NOT_A_ROOT\\Key]\r\n"
              "[HKEY_CURRENT_USER\\Software\\Good]\r\n"
              "\"Count\"=dword:7\r\n"
              "\"Trunc\"=hex:0");
    // Read back so that the .damaged copy can be compared with what is really on disk.
    const std::string damagedText = ReadFile(file);

    // Kept: plain text, hex wrapped over a continuation, dword:7 read as a four-byte little-endian
    // value, and hex:0 as a single byte.
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Good", "Text").second, B(std::string_view("fine\0", 5)));
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Good", "Wrapped").second, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Good", "Count").second, (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Good", "Trunc").second, (Bytes{0}));
    // Skipped: a value before any key, each malformed line, a deletion marker, and the value under
    // the broken key line.
    for (const char* skipped : {"Orphan", "Broken", "BadHex", "TooWide", "BadDword", "NoEquals", "Deleted", "Lost"})
        EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Good", skipped).first, 0xFFFFu) << skipped;
    HKEY key = nullptr;
    // A key line without its closing bracket makes no key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Unclosed", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // The first write replaces the damaged file, which is first kept whole beside it as .damaged.
    HKEY good = Create(HKEY_CURRENT_USER, "Software\\Good");
    Set(good, "After", REG_BINARY, Bytes{9});
    RegCloseKey(good);
    EXPECT_EQ(ReadFile(file + ".damaged"), damagedText);
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Good", "Wrapped").second, (Bytes{1, 2, 3, 4}));
    // The rewritten store keeps none of the unreadable lines.
    EXPECT_EQ(ReadFile(file).find("garbage"), std::string::npos);
}

// A store of millions of lines that cannot be read takes little memory to read: the first lines are named and the
// rest only counted.
TEST_F(Registry, AStoreOfMillionsOfDamagedLinesIsReadInLittleMemory)
{
    const std::size_t lines = (8u << 20) - 64;  // a store's greatest size of "x" lines
    std::string text = "Windows Registry Editor Version 5.00\n";
    text.reserve(text.size() + 2 * lines);
    for (std::size_t i = 0; i < lines; ++i) text.append("x\n", 2);
    WriteFile(file, text);
    // Frees the 16 MiB of text before the fork, so it does not count in the child's memory.
    text = std::string();
    const int result = InChild([&] {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        // The report of the unreadable lines goes to stderr and is captured for its count.
        testing::internal::CaptureStderr();
        HKEY key = nullptr;
        const LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key);
        const std::string said = testing::internal::GetCapturedStderr();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        if (status != ERROR_FILE_NOT_FOUND) ::_exit(2);
        // The report names the first 10 lines and only counts the rest.
        if (said.find("\n  and " + std::to_string(lines - 10) + " more lines") == std::string::npos) ::_exit(3);
        ::_exit(after.ru_maxrss - before.ru_maxrss < (512 << 10) ? 0 : 4);  // in KiB
    });
    EXPECT_EQ(result, 0) << "2: a wrong answer, 3: the lines miscounted, 4: more than 512 MiB more memory";
}

// Room for keys is made before a store is read, as many as its lines that start as a key line: "[" anywhere else
// (a store of nothing but "[", which once made room for as many keys as it has bytes) makes none.
TEST(RegistryText, RoomIsMadeOnlyForLinesThatStartAsKeys)
{
    struct Case {
        std::string text;
        std::size_t keyLines;
    };
    // A line of nothing but "[" makes no room. The third case counts 3: a key line, one after
    // blanks in lower case, and a last one without a newline. A quoted value that holds a key's
    // name does not count.
    const Case cases[] = {
        {std::string(1 << 20, '['), 0},
        {std::string(1 << 10, '\n') + "[[[\n[ [\n", 0},
        {"[HKEY_CURRENT_USER\\A]\n  \t[hkey_x]\r\n\"[HKEY_\"=\"[HKEY_\"\n[HKEY_Y]", 3},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n@=\"x\"\n[HKEY_CURRENT_USER\\B]\n", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::registry::CountKeyLines(c.text), c.keyLines) << c.text.substr(0, 40);
}

TEST_F(Registry, EveryTruncationOfAStoreIsReadWithoutHarm)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Cut");
    Set(key, "Text", REG_SZ, B(std::string_view("quoted \"text\"\0", 14)));
    Set(key, "Bytes", REG_BINARY, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    Set(key, "Multi", REG_MULTI_SZ, B(std::string_view("a\0b\0\0", 5)));
    RegCloseKey(key);
    const std::string whole = ReadFile(file);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteFile(file, whole.substr(0, length));
        // The answers are unchecked: every cut-off length must only be read without crashing or
        // hanging.
        for (const char* name : {"Text", "Bytes", "Multi"}) Get(HKEY_CURRENT_USER, "Software\\Cut", name);
    }
}

// A store that is too large, or that this user may not read, is neither read nor replaced, and is said once a run in
// words, however many calls find it so.
TEST_F(Registry, AStoreThatCannotBeReadIsNeitherReadNorReplacedAndSaidOnce)
{
    struct Case {
        const char* what;
        std::string text;
        platform::FileFaultHook fault;
        const char* said;
    };
    // 17 MiB is past the 16 MiB bound. The unreadable file is made so by a fault hook that fails
    // every read of a .reg file with EACCES.
    const Case cases[] = {
        {"too large", "Windows Registry Editor Version 5.00\n" + std::string(17u << 20, ';'), nullptr,
         "more than the 16777216 bytes a registry store may have"},
        {"unreadable", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\X]\n",
         [](const char* path, platform::FileAccess access) {
             return access == platform::FileAccess::Read && testsupport::EndsWith(path, ".reg") ? EACCES : 0;
         },
         "cannot be read (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a file of its own, and the second case must still report, so the first
        // case's report does not silence it.
        file = dir / (std::string(c.what) + ".reg");
        ::setenv("VEL_REGISTRY_FILE", file.c_str(), 1);
        WriteFile(file, c.text);
        // The fault hook is installed only for this case's scope; the too-large case passes none.
        testsupport::FileFaults faults(c.fault);
        testing::internal::CaptureStderr();
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\X", &key), ERROR_BADDB);
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, KEY_READ, &key), ERROR_BADDB);
        // Even the root itself, with an empty path, answers ERROR_BADDB.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &key), ERROR_BADDB);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("registry store " + file + " ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // Three failing calls make one line of report.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The store is neither rewritten nor replaced.
        EXPECT_EQ(ReadFile(file), c.text);
    }
}

// A change that would make the store larger than a store may be is refused, and the store stays as it was: written,
// it could no longer be read, and every setting in it would be lost.
TEST_F(Registry, AChangeThatWouldOutgrowTheStoreIsRefusedAndTheStoreKept)
{
    // Each byte is written as ",a5" or, for the first, "hex:a5", so a block takes about 3 MiB of
    // text.
    const Bytes block(1u << 20, 0xA5);  // written as three characters a byte
    std::string blockText = "hex:a5";
    for (std::size_t i = 1; i < block.size(); ++i) blockText += ",a5";
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Big]\n";
    for (int i = 0; i < 5; ++i) text += "\"Block" + std::to_string(i) + "\"=" + blockText + "\n";
    // Five blocks stay under 16 MiB, but a sixth would pass it.
    ASSERT_LT(text.size(), 16u << 20);
    ASSERT_GT(text.size() + blockText.size(), 16u << 20);
    WriteFile(file, text);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Big", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // A one-byte value still fits under the bound.
    EXPECT_EQ(RegSetValueExA(key, "Small", 0, REG_BINARY, block.data(), 1), ERROR_SUCCESS);
    // The value that would outgrow the store is refused with ERROR_CANTWRITE.
    EXPECT_EQ(RegSetValueExA(key, "Block5", 0, REG_BINARY, block.data(), static_cast<DWORD>(block.size())),
              ERROR_CANTWRITE);
    RegCloseKey(key);
    EXPECT_LE(std::filesystem::file_size(file), 16u << 20);
    // No temporary file is left behind by the refused write.
    EXPECT_TRUE(testsupport::TemporariesOf(file).empty());
    // The earlier values, and the small one, read back whole.
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Big", "Block4"), std::make_pair(DWORD{REG_BINARY}, block));
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Big", "Small"), std::make_pair(DWORD{REG_BINARY}, Bytes{0xA5}));
    EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Big", "Block5").first, 0xFFFFu);
}

// A pipe at the store's place, which no program writes, is never waited on: a call answers at once, and the pipe
// is not replaced.
TEST_F(Registry, APipeAtTheStoresPlaceIsNeverWaitedOn)
{
    // mkfifo makes no parent folders.
    std::filesystem::create_directories(dir / "config");
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // A call that waits on the pipe is killed by the alarm, and InChild then gives -1, which fails
    // the check.
    EXPECT_EQ(InChild([] {
                  ::alarm(10);  // a call that waits on the pipe ends the child here
                  HKEY key = nullptr;
                  RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
                  ::_exit(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\X", &key) == ERROR_SUCCESS ? 1 : 0);
              }),
              0);
    // The pipe is still in place.
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

// Keys that only keys below them name exist, and each is listed once under its parent, whatever its spelling.
TEST_F(Registry, KeysNamedOnlyByKeysBelowThemExistAndAreListedOnce)
{
    WriteFile(file,
              "Windows Registry Editor Version 5.00\n"
              "[HKEY_CURRENT_USER\\Software\\Deep\\One]\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\deep\\Two\\Three]\n");
    auto children = [](const char* path) {
        std::vector<std::string> names;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD chars = sizeof name;
            if (RegEnumKeyExA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name, chars);
        }
        RegCloseKey(key);
        return names;
    };
    // Software is listed once, although the file spells it two ways.
    EXPECT_EQ(children(""), (std::vector<std::string>{"Software"}));
    // The installer's key comes after the file's own.
    EXPECT_EQ(children("software"), (std::vector<std::string>{"Deep", "Other", "Morvadel"}));
    // One and Two come from two spellings of Deep.
    EXPECT_EQ(children("Software\\Deep"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(children("Software\\Deep\\Two"), (std::vector<std::string>{"Three"}));
    HKEY key = nullptr;
    // Three exists only under Two.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Deep\\Three", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

// A key path holds at most 512 levels below its root and 32767 characters in all, its root included. A key at the
// bounds is made, and the store written with it reads back whole; one past them is refused as a name too long is,
// and a line of the file that names one is damage, skipped with the values under it.
TEST_F(Registry, KeysPastTheDepthOrPathLengthBoundAreRefusedAndReadAsDamage)
{
    // count names of width characters, joined by backslashes; levels(3, 2) gives "kk\kk\kk".
    auto levels = [](std::size_t count, std::size_t width) {
        std::string path(width, 'k');
        for (std::size_t level = 1; level < count; ++level) path += "\\" + std::string(width, 'k');
        return path;
    };
    // "HKEY_CURRENT_USER" (17) and 127 names of 255 characters, each after a "\", leave 238 characters to the bound.
    const std::string longest = levels(127, 255) + "\\" + std::string(237, 'k');
    struct Case {
        const char* what;
        std::string subKey;
        bool taken;
    };
    const Case cases[] = {
        {"512 levels", levels(512, 1), true},
        {"513 levels", levels(513, 1), false},
        {"32767 characters", longest, true},
        {"32768 characters", longest + "k", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no store, so a key made by an earlier case cannot answer.
        std::filesystem::remove(file);
        HKEY key = nullptr;
        const LSTATUS made = RegCreateKeyA(HKEY_CURRENT_USER, c.subKey.c_str(), &key);
        EXPECT_EQ(made, c.taken ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
        if (made == ERROR_SUCCESS) {
            Set(key, "V", REG_BINARY, Bytes{7});
            RegCloseKey(key);
            // The written file is parsed directly: it must have no problem lines, and the key must
            // hold V under its full path.
            const platform::registry::ParsedStore written = platform::registry::ParseRegistryText(ReadFile(file));
            EXPECT_EQ(written.problemLines, 0u);
            const platform::registry::Key* found = written.store.FindKey("HKEY_CURRENT_USER\\" + c.subKey);
            EXPECT_TRUE(found && found->FindValue("V"));
        }

        // Writes the key line by hand, to see how a read treats a path past the bounds.
        WriteFile(file, "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\" + c.subKey + "]\n\"V\"=hex:07\n");
        // Captures stderr so that the damage report does not clutter the output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Get(HKEY_CURRENT_USER, c.subKey.c_str(), "V").first, c.taken ? DWORD{REG_BINARY} : 0xFFFFu);
        testing::internal::GetCapturedStderr();
        const platform::registry::ParsedStore read = platform::registry::ParseRegistryText(ReadFile(file));
        // Past the bounds, both the key line and the value under it count as problem lines.
        EXPECT_EQ(read.problemLines, c.taken ? 0u : 2u) << "the key's line and its value's";
    }
}

// A store a person edits in place, at once after it was read and to the same size, is read again: its times alone
// cannot tell the two versions apart within one tick of the file system's clock.
TEST_F(Registry, AStoreEditedInPlaceIsReadAgainAtOnce)
{
    const std::string before =
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\V]\n\"Language\"=\"409\"\n";
    std::string after = before;
    after.replace(after.find("409"), 3, "407");
    // Twenty rounds make it likely that some rewrite falls in the same tick of the file system's
    // clock as the read before it.
    for (int round = 0; round < 20; ++round) {
        WriteFile(file, before);
        EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\V", "Language").second, B(std::string_view("409\0", 4)));
        WriteFile(file, after);
        EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\V", "Language").second, B(std::string_view("407\0", 4)));
    }
}

TEST_F(Registry, WithoutAnOverrideTheStoreLivesInTheUsersConfigFolder)
{
    ::unsetenv("VEL_REGISTRY_FILE");
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Other", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The old value is restored before any check, so a failing check cannot leave the test's
    // folder set.
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // The store is made in a folder of its own under the config folder, and holds the key just
    // created.
    EXPECT_NE(ReadFile(dir / "Velmorine/registry.reg").find("[HKEY_CURRENT_USER\\Software\\Other]"), std::string::npos);
}
