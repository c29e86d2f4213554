// The library's own pages as the build ships them, walked through the form manager of a real menu session: the
// update page's transfer sent to a server of the test's own that keeps it waiting, every page in turn forwards and
// backwards with Back and Back again, Escape on each, and a frame drawn after each step. The sanitizer build checks
// that no step touches freed or overflowing memory. (The shipped form has no modal page.)
#include <algorithm>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "SessionFixture.h"
#include "forms/FormManager.h"
#include "front/CatalogRecords.h"

using namespace fronttest;

namespace {

class ShippedPages : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // The update page fetches from the catalog's address: a server of the test's own that keeps it waiting, so
        // that the page stays until it is left (a transfer that ended would move it on to its failure page at a
        // moment of its own, between any two steps of the walk).
        server.SetStandingReply({.silent = true});
        ASSERT_NE(GetManagerData(), nullptr);
        GetManagerData()->m_URLRoot = (server.Base() + "/").c_str();
        EnterAndDrawFirstFrame();
    }
    static std::vector<std::string> PageNames()
    {
        std::vector<std::string> names;
        const CForm& form = *Manager().GetFormInUse();
        for (int i = 0; i < form.GetPageCount(); ++i) names.push_back(form.GetPage(i)->GetControlName().GetText());
        return names;
    }

    testsupport::LoopbackHttpServer server{64};
};

TEST_F(ShippedPages, EveryPageShowsGoesBackAndTakesEscapeWithoutAFault)
{
    // The update page's transfer reaches a server of the test's own, which never answers it.
    Manager().SwitchPage("Arcade Update");
    DrawWhile([this] { return server.Targets().empty(); });
    ASSERT_FALSE(server.Targets().empty());
    EXPECT_EQ(server.Targets().front(), "/Update/Update.qxd");
    Draw();

    // Every page in turn, forwards and then backwards, each time Back to the page before it and Back again.
    std::vector<std::string> pages = PageNames();
    ASSERT_EQ(pages.size(), 7u);
    for (int pass = 0; pass < 2; ++pass, std::reverse(pages.begin(), pages.end())) {
        for (const std::string& page : pages) {
            const std::string before = CurrentPage();
            Manager().SwitchPage(page.c_str());
            Draw();
            EXPECT_EQ(CurrentPage(), page);
            Manager().BackToPreviousPage();
            Draw();
            if (before != page) {
                EXPECT_EQ(CurrentPage(), before) << page << ", back";
            }
            Manager().BackToPreviousPage();
            Draw();
            EXPECT_EQ(CurrentPage(), page) << page << ", back twice";
            ASSERT_TRUE(GetArcadeState().SessionRunning) << page;
        }
    }
    // Escape runs each page's own key action: back, a switch, or the end of the session on the front page.
    for (const std::string& page : pages) {
        if (!GetArcadeState().SessionRunning) break;
        Manager().SwitchPage(page.c_str());
        Draw();
        Message(WM_KEYDOWN, VK_ESCAPE, 1);
        Message(WM_CHAR, 27, 1);
        Draw();
        Message(WM_KEYUP, VK_ESCAPE, 1);
        Draw();
    }
    EXPECT_FALSE(GetArcadeState().SessionRunning) << "Escape on the front page returns to the game";
}

}  // namespace
