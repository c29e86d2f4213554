#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "ScopedEnvironment.h"
#include "platform/trusted_address.h"
#include "platform/wininet_async.h"

using testsupport::LoopbackHttpServer;

namespace {

// The game's synchronous calls in the shape of the menu library's table, so that one reader serves both.
platform::inet::Api SynchronousCalls()
{
    platform::inet::Api calls{};
    calls.InternetOpenA = InternetOpenA;
    calls.InternetOpenUrlA = InternetOpenUrlA;
    calls.InternetReadFile = InternetReadFile;
    calls.InternetCloseHandle = InternetCloseHandle;
    return calls;
}

// The reply as a reader that asks for `piece` bytes at a time sees it, or "(none)" when the URL does not open.
std::string Get(const std::string& url, DWORD piece, const platform::inet::Api& calls = SynchronousCalls())
{
    HINTERNET session = calls.InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET file = calls.InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0);
    std::string reply = file ? "" : "(none)";
    char buffer[4096];
    DWORD read = 0;
    while (file && calls.InternetReadFile(file, buffer, piece, &read) && read > 0) reply.append(buffer, read);
    if (file) {
        EXPECT_TRUE(calls.InternetCloseHandle(file));
    }
    EXPECT_TRUE(calls.InternetCloseHandle(session));
    return reply;
}

class WinInet : public ::testing::Test {
protected:
    void SetUp() override { platform::SetInternetTimeouts({500, 1500}); }
    void TearDown() override { platform::SetInternetTimeouts({}); }

    LoopbackHttpServer server;
};

}  // namespace

TEST_F(WinInet, AReplyIsReadInPiecesUntilItsEnd)
{
    const std::string body(3000, 'r');
    server.Push({body});
    EXPECT_EQ(Get(server.Base() + "/cgi-bin/x.pl?a=1", 7), body);
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(server.Targets()[0], "/cgi-bin/x.pl?a=1");
}

TEST_F(WinInet, AReplyBeyondTheCapIsCutThere)
{
    server.Push({std::string(platform::kInternetMaxReplyBytes + 5000, 'z')});
    EXPECT_EQ(Get(server.Base() + "/big", 4096).size(), platform::kInternetMaxReplyBytes);
}

TEST_F(WinInet, ASilentServerTimesOutWithinTheTotalTimeout)
{
    server.Push({"", true});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(server.Base() + "/slow", 1024), "(none)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// A program abandons a request it no longer waits for by closing its session from another thread: the request
// ends at once, long before its timeouts, and gives no handle.
TEST_F(WinInet, ClosingTheSessionEndsARequestRunningOnItAtOnce)
{
    platform::SetInternetTimeouts({5000, 10000});
    server.Push({"", true});
    HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET file = nullptr;
    std::chrono::steady_clock::time_point answered;
    std::thread request([&] {
        file = InternetOpenUrlA(session, (server.Base() + "/stuck").c_str(), nullptr, 0, 0, 0);
        answered = std::chrono::steady_clock::now();
    });
    while (server.Targets().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_TRUE(InternetCloseHandle(session));
    request.join();
    EXPECT_EQ(file, nullptr);
    EXPECT_LT(answered - closed, std::chrono::milliseconds(500));
}

TEST_F(WinInet, OnlyHttpUrlsAndOpenHandlesAreTaken)
{
    EXPECT_EQ(Get("file:///etc/passwd", 1024), "(none)");
    EXPECT_EQ(Get("ftp://127.0.0.1/", 1024), "(none)");
    int notAHandle = 0;
    DWORD read = 5;
    char buffer[4];
    EXPECT_FALSE(InternetReadFile(&notAHandle, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(InternetCloseHandle(&notAHandle));
    EXPECT_EQ(InternetOpenUrlA(&notAHandle, (server.Base() + "/").c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(WinInet, AClosedPortFailsToOpen)
{
    std::string base;
    {
        LoopbackHttpServer gone;
        base = gone.Base();
    }
    EXPECT_EQ(Get(base + "/", 1024), "(none)");
}

// Every address of this computer is reached directly, whatever proxy the environment names, by the game's calls
// and the menu library's table alike: an address that counts as this computer is trusted only because nothing
// stands between.
TEST_F(WinInet, ThisComputerIsReachedDirectlyWhateverTheProxy)
{
    LoopbackHttpServer proxy;  // a proxy stand-in: it records whatever it is asked
    LoopbackHttpServer second(32, "127.0.0.2");
    const testsupport::ScopedEnvironment throughTheProxy("http_proxy", proxy.Base());
    struct Case {
        std::string url;
        LoopbackHttpServer& server;
    };
    std::vector<Case> cases = {
        {second.Base() + "/second", second},
        {"http://localhost:" + std::to_string(server.Port()) + "/named", server},
    };
    // IPv6's loopback, where this computer has it.
    std::optional<LoopbackHttpServer> sixth;
    if (testsupport::LoopbackListener::Available("::1")) {
        sixth.emplace(32, "::1");
        cases.push_back({sixth->Base() + "/sixth", *sixth});
    }
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::inet::IsThisComputerAddress(c.url.c_str())) << c.url;
        for (const platform::inet::Api& calls : {SynchronousCalls(), *platform::inet::Load()}) {
            c.server.Push({"directly"});
            EXPECT_EQ(Get(c.url, 1024, calls), "directly") << c.url;
        }
    }
    EXPECT_EQ(proxy.Targets(), std::vector<std::string>{});
}

// A redirect keeps to the rule of the address it leaves (real redirects: HttpOverCurl.ARedirectFromThisComputer...).
TEST(RedirectPolicy, ARequestKeepsToTheRuleOfTheAddressItLeaves)
{
    const struct {
        const char* from;
        const char* to;
        bool followed;
    } cases[] = {
        {"https://portal.example/Update.qxd", "https://mirror.example/Update.qxd", true},
        {"HTTPS://portal.example/", "http://portal.example/", false},
        {"https://portal.example/", "http://127.0.0.1/", false},
        {"http://127.0.0.1:8089/", "https://portal.example/", true},
        {"http://127.0.0.1:8089/", "http://[::1]:8089/", true},
        {"http://localhost/", "http://portal.example/", false},
        {"http://127.0.0.1/", "http://127.0.0.1\\@portal.example/", false},
        {"http://portal.example/", "http://elsewhere.example/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::inet::MayRedirect(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}
