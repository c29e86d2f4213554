// Where the library's update may come from, and how its page ends: the "Arcade Update" page of the library's own
// form fetches only from an https address or from this computer, reached directly and never redirected elsewhere,
// and every transfer that does not bring an update ends on the failure page, which the player can leave for the
// arcade.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "ScopedEnvironment.h"
#include "SessionFixture.h"
#include "forms/FormManager.h"
#include "forms/WebControls.h"
#include "front/LibraryUpdateSource.h"

using namespace fronttest;
using Reply = testsupport::LoopbackHttpServer::Reply;

// Every address of 127.0.0.0/8 counts as this computer because every transfer reaches it directly, whatever proxy
// the environment names (UpdatePage.AnUpdateNeverComesThroughAProxy..., WinInet.ThisComputerIsReachedDirectly...).
TEST(UpdateSource, OnlyHttpsOrThisComputerIsTrusted)
{
    struct Case {
        const char* url;
        bool trusted;
    };
    const Case cases[] = {
        {"https://portal.example.org/Update/Update.qxd", true},
        {"HTTPS://portal.example.org:8443/Update/Update.qxd", true},
        {"http://127.0.0.1:8089/Update/Update.qxd", true},
        {"http://127.1.2.3/Update/Update.qxd", true},
        {"http://localhost/Update/Update.qxd", true},
        {"http://[::1]:8089/Update/Update.qxd", true},
        {"http://portal.example.org/Update/Update.qxd", false},
        {"http://192.0.2.1/Update/Update.qxd", false},
        {"http://127.0.0.1.example.org/Update/Update.qxd", false},
        {"http://127.0.0.1@portal.example.org/Update/Update.qxd", false},
        {"http://portal.example.org\\@127.0.0.1/Update/Update.qxd", false},
        {"http://127.0.0.1:80x/Update/Update.qxd", false},
        {"http://[::2]/Update/Update.qxd", false},
        {"http://127.1/Update/Update.qxd", false},  // only the plain form of an address is read
        {"http:///Update/Update.qxd", false},
        {"https:///Update/Update.qxd", false},
        {"ftp://127.0.0.1/Update/Update.qxd", false},
        {"Update/Update.qxd", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTrustedUpdateAddress(c.url), c.trusted) << c.url;
    EXPECT_FALSE(IsTrustedUpdateAddress(nullptr));
}

namespace {

// A loopback port that nothing listens on.
int ClosedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

class UpdatePage : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        EnterAndDrawFirstFrame();
        arcade = testsupport::ReadFile(folder + "Arcade.dat");
    }

    // The page's download fetches from this address.
    static void FetchFrom(const std::string& url)
    {
        auto* download = Manager().FindControlOfClass<CFormWebDownloadURLControl>("Arcade Update Download");
        ASSERT_NE(download, nullptr);
        download->GetClassInfo()->FindProperty("Source URL")->SetFromText(download, url.c_str(), nullptr);
    }

    // Nothing of the update is left, and the library's files are as they were.
    void ExpectNothingChanged() const
    {
        EXPECT_FALSE(GetArcadeState().SystemUpdateRequired);
        EXPECT_EQ(testsupport::ReadFile(folder + "Arcade.dat"), arcade);
        for (const char* left : {"Update/Update.qxd", "Update/Update.qxd.part", "Arcade/Update/Update.qxd",
                                 "Arcade/Update/Update.qxd.part", "Backup"})
            EXPECT_FALSE(fs::exists(folder + left)) << left;
    }

    std::string arcade;
};

TEST_F(UpdatePage, AnUpdateThatCannotBeFetchedEndsOnTheFailurePageWhichLeadsBackToTheArcade)
{
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackTlsServer selfSigned;
    const std::string served = server.Base() + "/Update/Update.qxd";
    struct Case {
        const char* name;
        std::string url;
        std::optional<Reply> reply;
    };
    const Case cases[] = {
        {"a plain-http address of another computer", "http://192.0.2.1/Update/Update.qxd", {}},
        {"no server", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/Update/Update.qxd", {}},
        {"a connection closed in the reply", served, Reply{.body = std::string(4096, 'u'), .dropAfter = 100}},
        {"forbidden", served, Reply{.body = "no", .status = "403 Forbidden"}},
        {"unavailable", served, Reply{.body = "later", .status = "503 Service Unavailable"}},
        {"a certificate nobody vouches for", selfSigned.Base() + "/Update/Update.qxd", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) server.Push(*c.reply);
        FetchFrom(c.url);
        Manager().SwitchPage("Arcade Update");
        DrawWhile([] { return CurrentPage() == "Arcade Update"; });
        EXPECT_EQ(CurrentPage(), "LastUpdateFailed");
        ExpectNothingChanged();
        Click(160 + 10, 137 + 5);  // "Back to the arcade" at design (260, 220), 0.625 of it in the host
        EXPECT_EQ(CurrentPage(), "Front Page");
    }
    EXPECT_EQ(server.Targets(), std::vector<std::string>(3, "/Update/Update.qxd"));
    EXPECT_GT(selfSigned.HandshakesBegun(), 0);
    EXPECT_EQ(selfSigned.RequestsAnswered(), 0);
    EXPECT_NE(debugOutput.find("\"http://192.0.2.1/Update/Update.qxd\" is refused"), std::string::npos) << debugOutput;
}

// With a proxy in the environment (a stand-in that records whatever it is asked), an update from an address of this
// computer other than 127.0.0.1 is fetched directly, and a portal here that redirects to plain http on another
// computer is refused there: the proxy, which would have fetched that address for it, is never asked.
TEST_F(UpdatePage, AnUpdateNeverComesThroughAProxyNorFromElsewhereThroughARedirect)
{
    testsupport::LoopbackHttpServer proxy;
    proxy.SetStandingReply({.body = "a library from someone else"});
    testsupport::LoopbackHttpServer portal(32, "127.0.0.2");
    const testsupport::ScopedEnvironment throughTheProxy("http_proxy", proxy.Base());
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        {"from 127.0.0.2", {.body = "not an update"}},
        {"redirected elsewhere",
         {.status = "302 Found", .headers = {"Location: http://update.portal.invalid/Update/Update.qxd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portal.Push(c.reply);
        FetchFrom(portal.Base() + "/Update/Update.qxd");
        Manager().SwitchPage("Arcade Update");
        DrawWhile([] { return CurrentPage() == "Arcade Update"; });
        EXPECT_EQ(CurrentPage(), "LastUpdateFailed");
        ExpectNothingChanged();
    }
    EXPECT_EQ(portal.Targets(), std::vector<std::string>(2, "/Update/Update.qxd"));
    EXPECT_EQ(proxy.Targets(), std::vector<std::string>{});
}

// A transfer moves its page on with no input (its status text): every frame of it is drawn, and the page its end
// shows is drawn too; the fixture checks each frame that lists nothing against the drawn picture.
TEST_F(UpdatePage, EveryFrameOfATransferIsDrawnAndThePageItsEndShows)
{
    testsupport::LoopbackHttpServer server;
    server.Push({.body = std::string(16 * 1024, 'u'), .pieceBytes = 1024, .pieceMs = 20});
    FetchFrom(server.Base() + "/Update/Update.qxd");
    Manager().SwitchPage("Arcade Update");
    Draw();
    int undrawn = 0;
    DrawWhile([&undrawn] {
        undrawn += TA_GetNumberOfRectsToUpdate() == 0;
        return CurrentPage() == "Arcade Update";
    });
    EXPECT_EQ(undrawn, 0);
    ASSERT_EQ(CurrentPage(), "LastUpdateFailed");
    EXPECT_GT(TA_GetNumberOfRectsToUpdate(), 0) << "the failure page is drawn as it comes";
    ExpectNothingChanged();
}

// A download left by the player before it ends is cancelled, and leaves nothing behind.
TEST_F(UpdatePage, ALeftDownloadLeavesNothingBehind)
{
    testsupport::LoopbackHttpServer server;
    server.Push({.body = std::string(64 * 1024, 'u'), .pieceBytes = 1024, .pieceMs = 20});
    FetchFrom(server.Base() + "/Update/Update.qxd");
    Manager().SwitchPage("Arcade Update");
    DrawWhile([&server] { return server.Targets().empty(); });
    Draw();
    Manager().SwitchPage("Front Page");
    Draw();
    ExpectNothingChanged();
}

}  // namespace
