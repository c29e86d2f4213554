/*
 * Tests the online layer of the game: address checks, URL encoding, account requests, score posts,
 * the server address, browser launches and the address prompt. Each fixture test serves replies
 * from a loopback server that the environment names, and keeps registry writes in a file inside a
 * fresh temporary directory. Dialog input is queued as scripted answers before a prompt runs.
 * Server.Targets() records each request target, which Parse splits into a path and decoded fields,
 * so tests can compare what was sent field by field.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "GP_AccountDialog.h"
#include "GP_Log.h"
#include "GP_Online.h"
#include "LoopbackHttpServer.h"
#include "TempDir.h"
#include "platform/headless.h"
#include "platform/shell.h"
#include "platform/win32_registry.h"
#include "platform/win32_window.h"
#include "platform/wininet.h"

using testsupport::LoopbackHttpServer;
using testsupport::TempDir;

namespace {

// Expects a hex digit; OR-ing with 0x20 folds 'A'–'F' onto 'a'–'f', so 'B' and 'b' both give 11.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Decodes a query component as a form field: "%26" becomes '&' and '+' becomes a space, so
// "a%26b+c" gives "a&b c".
std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two more characters to be decoded; a '%' in the last two places is copied as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return decoded;
}

// A request target as the server's script sees it: the path and the decoded fields.
struct Request {
    std::string path;
    std::map<std::string, std::string> fields;
};

// Splits "/p?a=1&b" into path "/p" and fields {a: "1", b: ""}; a target without '?' is all path,
// and a repeated field keeps its last value.
Request Parse(const std::string& target)
{
    Request request;
    const std::size_t query = target.find('?');
    request.path = target.substr(0, query);
    // With no '?', start is set to the end so the loop below never runs.
    std::size_t start = query == std::string::npos ? target.size() : query + 1;
    while (start < target.size()) {
        std::size_t end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        const std::string field = target.substr(start, end - start);
        const std::size_t equals = field.find('=');
        // Both the name and the value are decoded, so an encoded '&' or '=' inside a value stays
        // in that value.
        request.fields[PercentDecode(field.substr(0, equals))] =
            equals == std::string::npos ? "" : PercentDecode(field.substr(equals + 1));
        start = end + 1;
    }
    return request;
}

// Each test gets its own server and registry directory, because gtest builds a new fixture object
// for every test.
class Online : public ::testing::Test {
protected:
    // Points the game at this test's server and registry file, and shortens the network timeouts
    // so that failing cases end quickly.
    void SetUp() override
    {
        ::setenv("VEL_HALL_OF_FAME", server.Base().c_str(), 1);
        // Saved so that TearDown can put back the registry file that was in use before the test.
        oldRegistry_ = std::getenv("VEL_REGISTRY_FILE") ? std::getenv("VEL_REGISTRY_FILE") : "";
        ::setenv("VEL_REGISTRY_FILE", (registryDir / "registry.reg").c_str(), 1);
        platform::SetInternetTimeouts({500, 1500});
        // Answers left over from an earlier test would otherwise feed this test's dialogs.
        platform::ClearScriptedAnswers();
    }
    void TearDown() override
    {
        ::unsetenv("VEL_HALL_OF_FAME");
        ::setenv("VEL_REGISTRY_FILE", oldRegistry_.c_str(), 1);
        platform::SetInternetTimeouts({});
        platform::ClearScriptedAnswers();
    }

    // Queues dialog answers in order; each dialog step takes the next one.
    static void Answer(std::initializer_list<const char*> answers)
    {
        for (const char* answer : answers) platform::PushScriptedAnswer(answer);
    }

    // The stored address, or "(missing)".
    static std::string StoredEMail()
    {
        // Returns "(missing)" when the key or value is absent, and "" when an empty value is
        // stored, so tests can tell "never asked" apart from "declined".
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Morvadel", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "(missing)";
        char text[256] = {};
        // One byte is held back so the zeroed buffer always ends in a terminator, even when the
        // value fills the size given.
        DWORD size = sizeof text - 1;
        const LSTATUS status =
            RegQueryValueExA(key, "VelmorineEMail", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? text : "(missing)";
    }

    static void Store(const char* email)
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Morvadel", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // The length includes the terminating zero, as REG_SZ data needs.
        RegSetValueExA(key, "VelmorineEMail", 0, REG_SZ, reinterpret_cast<const BYTE*>(email),
                       static_cast<DWORD>(std::strlen(email) + 1));
        RegCloseKey(key);
    }

    LoopbackHttpServer server;
    TempDir registryDir;

private:
    // Holds an empty string when the variable was not set.
    std::string oldRegistry_;
};

}  // namespace

TEST(OnlineText, EMailAddressesAreCheckedByTheirAtSignAndFullStop)
{
    // Going by these cases, an address needs an '@' and a '.', neither of them first or last:
    // "a@.c" passes, while "ab@cd" (no '.') and ".ab@c" (leading '.') fail.
    const std::pair<const char*, bool> cases[] = {
        {"a@b.c", true},  {"ab.@c", true},  // the order of the two is not checked
        {"ab@cd", false}, {"@ab.c", false}, {"ab.c@", false}, {".ab@c", false},
        {"a@b", false},   {"", false},      {"a@.c", true},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(GP_IsValidEMail(text), valid) << text;
    EXPECT_EQ(GP_RemoveSpaces(" a b @c. d "), "ab@c.d");
}

TEST(OnlineText, ArgumentsAreEncodedSoTheyCannotAddFields)
{
    EXPECT_EQ(GP_PercentEncode("a-b_c.d~9"), "a-b_c.d~9");
    // Only letters, digits and "-_.~" stay as they are; every other byte, including each byte of a
    // UTF-8 letter, becomes %XX.
    EXPECT_EQ(GP_PercentEncode("a&b=c#d%e f/\xC3\xA9"), "a%26b%3Dc%23d%25e%20f%2F%C3%A9");
    ::setenv("VEL_HALL_OF_FAME", "http://hof.test/", 1);
    EXPECT_EQ(GP_ScoreUrl("x y@z.org", -20, "Deep&Field").value(),
              "http://hof.test/cgi-bin/velm_hof_add.pl?eml=x%20y%40z.org&sc=-20&cmp=Deep%26Field");
    // A 4090-character name makes the URL too long, so no URL is returned.
    EXPECT_FALSE(GP_ScoreUrl("a@b.c", 1, std::string(4090, 'x')).has_value());  // longer than a URL may be
    ::unsetenv("VEL_HALL_OF_FAME");
    EXPECT_EQ(GP_DateTimeText(true).size(), GP_DateTimeText(false).size() + 3);
}

TEST_F(Online, TheAccountRequestCarriesEveryFieldWhole)
{
    server.Push({"Account code0 created"});
    // The email argument has spaces inside it; the expected EMAIL field shows they are removed
    // before sending.
    EXPECT_TRUE(GP_RegisterAccount("Anne&Marie", "O'Hara #2", " ann @x.org", "Saint-Denis 100%", "COTE D'IVOIRE"));
    ASSERT_EQ(server.Targets().size(), 1u);
    const Request request = Parse(server.Targets()[0]);
    EXPECT_EQ(request.path, "/cgi-bin/serv_reg.pl");
    const std::map<std::string, std::string> expected = {
        {"NEW", "1"},
        {"PROECT", "velmorine"},
        {"EMAIL", "ann@x.org"},
        {"FIRST_NAME", "Anne&Marie"},
        {"LAST_NAME", "O'Hara #2"},
        {"COUNTRY", "COTE D'IVOIRE"},
        {"CITY", "Saint-Denis 100%"},
    };
    EXPECT_EQ(request.fields, expected);
}

TEST_F(Online, OnlyAWholeSuccessReplyCounts)
{
    struct Case {
        const char* what;
        std::string reply;
        bool account;
        bool score;
    };
    // Going by these cases, an account reply counts only when its 13th byte is '0', and a score
    // reply only when its first byte is '0'; "1AAAAAAAAAAA0" passes the account check but fails
    // the score check.
    const Case cases[] = {
        {"no bytes", "", false, false},
        {"12 bytes", "0AAAAAAAAAAA", false, true},
        {"13 bytes with 0 last", "1AAAAAAAAAAA0", true, false},
        {"13 bytes with 1 last", "0AAAAAAAAAAA1", false, true},
        {"a long reply", "0AAAAAAAAAAA0" + std::string(5000, 'x'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call takes one queued reply, so the same reply is pushed once for each of the two
        // requests.
        server.Push({c.reply});
        EXPECT_EQ(GP_RegisterAccount("a", "b", "a@b.c", "", ""), c.account);
        server.Push({c.reply});
        EXPECT_EQ(GP_PostScore("a@b.c", 100, "Nebula Run", false), c.score);
    }
}

// The success mark where the script puts it, in both replies.
const std::string MarkedReply = "0AAAAAAAAAAA0";

// An error page, or a redirect that leads nowhere, is no answer of the script, even with the success mark.
TEST_F(Online, AReplyWhoseStatusIsNotASuccessIsAFailure)
{
    for (const char* status : {"500 Internal Server Error", "404 Not Found", "302 Found", "204 No Content"}) {
        SCOPED_TRACE(status);
        // The body carries the success mark, so only the HTTP status can make these calls fail.
        server.Push({.body = MarkedReply, .status = status});
        EXPECT_FALSE(GP_RegisterAccount("a", "b", "a@b.c", "", ""));
        server.Push({.body = MarkedReply, .status = status});
        EXPECT_FALSE(GP_PostScore("a@b.c", 100, "Nebula Run", false));
    }
}

TEST_F(Online, TheHiddenModePostsNothing)
{
    server.Push({"0"});
    // A hidden post sends nothing, so the queued "0" is still there for the next post.
    EXPECT_FALSE(GP_PostScore("a@b.c", 100, "Nebula Run", true));
    EXPECT_TRUE(server.Targets().empty());
    EXPECT_TRUE(GP_PostScore("a@b.c", 100, "Nebula Run", false));
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(Parse(server.Targets()[0]).fields.at("sc"), "100");
}

// The two failures are a server that never answers and a port with nothing listening.
TEST_F(Online, ASilentOrAbsentServerFailsWithinTheTimeouts)
{
    // A silent reply: the server accepts the request but never answers, so the call must end by
    // timeout.
    server.Push({"", true});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(GP_PostScore("a@b.c", 1, "c", false));
    // Three seconds is the sum of the 500 ms and 1500 ms timeouts from SetUp plus some margin.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    std::string closed;
    {
        LoopbackHttpServer gone;
        closed = gone.Base();
    }
    ::setenv("VEL_HALL_OF_FAME", closed.c_str(), 1);
    EXPECT_FALSE(GP_RegisterAccount("a", "b", "a@b.c", "", ""));
}

TEST_F(Online, TheServerMayBeNamedInTheRegistry)
{
    ::unsetenv("VEL_HALL_OF_FAME");
    // With no environment override and no registry value yet, the built-in default address is
    // used.
    EXPECT_EQ(GP_HallOfFameServer(), GP_DefaultHallOfFameServer);
    HKEY key = nullptr;
    // The registry value is written into the temporary registry file, so it goes away with this
    // test's fixture.
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Morvadel\\Velmorine", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    const std::string base = server.Base();
    RegSetValueExA(key, "HallOfFameServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(base.c_str()),
                   static_cast<DWORD>(base.size() + 1));
    RegCloseKey(key);
    server.Push({"0"});
    EXPECT_TRUE(GP_PostScore("a@b.c", 5, "c", false));
    EXPECT_EQ(server.Targets().size(), 1u);
}

TEST_F(Online, TheHallOfFamePageOpensInTheBrowser)
{
    // Launches are recorded rather than carried out, so the exact URL passed to the shell can be
    // checked.
    platform::ClearRecordedShellRequests();
    EXPECT_TRUE(GP_OpenHallOfFamePage());
    const auto requests = platform::RecordedShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, server.Base() + "/cgi-bin/velm_hof.pl");
}

// The children of this thread named xdg-open, running or ended and not reaped.
int BrowserChildren()
{
    // The children file of this thread lists the pids of child processes it started; each one's
    // comm holds its command name.
    std::ifstream list("/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/children");
    int count = 0;
    for (long child = 0; list >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "xdg-open") ++count;
    }
    return count;
}

// Outside a headless run the page goes to the desktop's handler (here a stand-in that ends at once), and the
// handler's process is reaped once it has ended: no launch leaves a zombie behind.
TEST_F(Online, EveryBrowserLaunchIsReapedOnceItEnds)
{
    TempDir bin;
    // A link named xdg-open to /bin/true is put first on PATH, so every launch runs a program that
    // exits at once.
    std::filesystem::create_symlink("/bin/true", bin / "xdg-open");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    const platform::HeadlessSettings settings = platform::GetHeadlessSettings();
    platform::HeadlessSettings real = settings;
    real.headless = false;
    // Turning headless off makes the launches real processes; the previous settings are put back
    // right after.
    platform::SetHeadlessSettings(real);
    for (int launch = 0; launch < 3; ++launch) EXPECT_TRUE(GP_OpenHallOfFamePage());
    platform::SetHeadlessSettings(settings);
    ::setenv("PATH", oldPath.c_str(), 1);
    // Reaping can happen after the call returns, so the count is polled every 5 ms for up to 10
    // seconds before the final check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (BrowserChildren() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(BrowserChildren(), 0);
}

TEST_F(Online, DecliningAtTheFirstStartIsRememberedAndNotAskedAgain)
{
    // Button 2 is the "later" choice of the first-start dialog.
    Answer({"click 2"});
    GP_OnlineAccount account;
    GP_PromptEMail(false, account, 0x409);
    // An empty value, rather than a missing one, is what records the earlier refusal.
    EXPECT_EQ(StoredEMail(), "");
    EXPECT_EQ(account.eMailKnown, 0);
    EXPECT_EQ(account.offerAccount, 1);

    Answer({"click 1"});  // would be taken if a dialog opened
    GP_OnlineAccount next;
    GP_PromptEMail(false, next, 0x409);
    // The answer is still queued, which proves the second prompt opened no dialog.
    EXPECT_EQ(platform::NextScriptedAnswer().value_or(""), "click 1");
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(Online, ACreatedAccountIsStoredAndResultsArePosted)
{
    server.Push({"created: ok 0"});
    // The first "click 1" comes with no first name, so the "ok" closes the warning and the dialog
    // stays for the real input that follows.
    Answer({"click 1", "ok",  // the first name is missing: the dialog stays
            "type 1001 Ann", "type 1003 Lee", "type 1004 a nn@x.org", "type 1005 Riga", "select 1007 LATVIA", "click 1",
            "ok"});
    GP_OnlineAccount account;
    GP_PromptEMail(false, account, GP_RussianLanguage);
    EXPECT_EQ(StoredEMail(), "ann@x.org");
    EXPECT_EQ(account.playerEMail.value_or(""), "ann@x.org");
    EXPECT_EQ(account.eMailKnown, 1);
    EXPECT_EQ(account.offerAccount, 0);
    EXPECT_EQ(account.putResults, 1);
    ASSERT_EQ(server.Targets().size(), 1u);
    const Request request = Parse(server.Targets()[0]);
    EXPECT_EQ(request.fields.at("COUNTRY"), "LATVIA");
    EXPECT_EQ(request.fields.at("CITY"), "Riga");
}

// A refusal, or a server error page that carries the success mark: no account is made and no address stored, and
// the session log says why in one line.
TEST_F(Online, AFailedRequestClosesTheDialogWithoutAnAccountAndSaysWhyInTheLog)
{
    const std::pair<LoopbackHttpServer::Reply, const char*> replies[] = {
        {{.body = "refused 1"}, "the server refused it"},
        {{.body = MarkedReply, .status = "500 Internal Server Error"}, "no answer from the server"},
    };
    // Each case starts from an empty log, so the one-line check counts only this request.
    for (const auto& [reply, why] : replies) {
        SCOPED_TRACE(reply.body);
        const std::filesystem::path logFile = registryDir / "Exception.log";
        std::filesystem::remove(logFile);
        {
            // The log is opened inside a block so the object is destroyed before the file is read
            // below.
            CGP_Log log(logFile.c_str());
            log.Open();
            server.Push(reply);
            // A first name, last name and address are filled in, so the request is sent; "ok"
            // closes the failure notice.
            Answer({"type 1001 Ann", "type 1003 Lee", "type 1004 ann@x.org", "click 1", "ok"});
            GP_OnlineAccount account;
            EXPECT_TRUE(GP_PromptEMail(true, account, 0x409));
            EXPECT_EQ(account.eMailKnown, 0);
            EXPECT_EQ(account.putResults, 0);
            EXPECT_EQ(StoredEMail(), "");
        }
        std::ifstream file(logFile);
        std::stringstream logged;
        logged << file.rdbuf();
        const std::string line = std::string("Account not created on the hall of fame: ") + why + "\n";
        EXPECT_NE(logged.str().find(line), std::string::npos) << logged.str();
        // The first and last match are at the same place only when the reason is logged exactly
        // once.
        EXPECT_EQ(logged.str().find("Account not created"), logged.str().rfind("Account not created")) << "one line";
    }
}

// The dialog closed without an answer (none is scripted for it) is no quit: its close is its "later" button, the
// answer is remembered as declined, and the game goes on.
TEST_F(Online, ADialogClosedWithoutAnAnswerIsDeclinedAndTheGameGoesOn)
{
    // No answers are queued, so the dialog closes without any.
    Answer({});
    GP_OnlineAccount account;
    // Captured so the dialog's message about the missing answer does not reach the test output.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(GP_PromptEMail(false, account, 0x409));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(StoredEMail(), "");
    EXPECT_EQ(account.eMailKnown, 0);
}

// The desktop's quit while the request is out: the request is abandoned at once, the dialog ends without an answer,
// so that the next start asks again, and the quit is left for the game's own loop.
TEST_F(Online, AQuitDuringTheAccountRequestAbandonsItAtOnceAndLeavesTheQuestionOpen)
{
    // Long timeouts, so that only the quit can end the request within the one second checked
    // below.
    platform::SetInternetTimeouts({5000, 10000});
    server.Push({.silent = true});
    Answer({"type 1001 Ann", "type 1003 Lee", "type 1004 ann@x.org", "click 1"});
    std::chrono::steady_clock::time_point signalled;
    // Waits until the request has reached the server before sending SIGTERM, so the quit comes
    // while the request is out.
    std::thread desktop([&] {
        while (server.Targets().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        signalled = std::chrono::steady_clock::now();
        ::kill(::getpid(), SIGTERM);
    });
    GP_OnlineAccount account;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GP_PromptEMail(false, account, 0x409));
    testing::internal::GetCapturedStderr();
    const auto ended = std::chrono::steady_clock::now();
    desktop.join();
    EXPECT_LT(ended - signalled, std::chrono::seconds(1));
    // "(missing)", not "", so nothing is remembered and the next start asks again.
    EXPECT_EQ(StoredEMail(), "(missing)");
    EXPECT_EQ(account.eMailKnown, 0);
    bool left = false;
    // Drains the thread's message queue; a WM_QUIT or WM_CLOSE left in it shows the quit was
    // passed on to the game's loop.
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        left = left || msg.message == WM_QUIT || msg.message == WM_CLOSE;
    EXPECT_TRUE(left) << "the quit was not left for the game's loop";
}

// Asking again and declining keeps the account that is stored.
TEST_F(Online, DecliningWhileAnAddressIsStoredKeepsIt)
{
    // An address is stored before the prompt, so declining must leave it in place.
    Store("kept@x.org");
    Answer({"click 2"});
    GP_OnlineAccount account;
    GP_PromptEMail(true, account, 0x409);
    EXPECT_EQ(StoredEMail(), "kept@x.org");
    // The stored address is loaded into the account even though the player declined.
    EXPECT_EQ(account.eMailKnown, 1);
    EXPECT_EQ(account.playerEMail.value_or(""), "kept@x.org");
}
