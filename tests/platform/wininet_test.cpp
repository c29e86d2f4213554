#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"
#include "internet/curl_options.h"
#include "platform/wininet.h"

using testsupport::LoopbackHttpServer;

namespace {

// The reply as a reader that asks for `piece` bytes at a time sees it, or "(none)" when the URL does not open.
std::string Get(const std::string& url, DWORD piece)
{
    HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET file = InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0);
    std::string reply = file ? "" : "(none)";
    char buffer[4096];
    DWORD read = 0;
    while (file && InternetReadFile(file, buffer, piece, &read) && read > 0) reply.append(buffer, read);
    if (file) {
        EXPECT_TRUE(InternetCloseHandle(file));
    }
    EXPECT_TRUE(InternetCloseHandle(session));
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

TEST(RequestOptions, ARequestBegunOverHttpsIsNeverRedirectedToPlainHttp)
{
    struct Case {
        const char* url;
        const char* redirects;
    };
    for (const Case& c : {Case{"https://portal.example/Update/Update.qxd", "https"}, Case{"HTTPS://portal/", "https"},
                          Case{"http://127.0.0.1:8089/", "http,https"}, Case{"http://example.org/", "http,https"}})
        EXPECT_STREQ(platform::inet::RedirectProtocolsFor(c.url), c.redirects) << c.url;
}
