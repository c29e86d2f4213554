/*
 * Tests the arcade catalog's screens through a session fixture: the texts of top-list buttons and
 * descriptions, pages that show a record and its portal addresses, the filter radio list driving
 * the application list, pages drawn again and again and compared pixel by pixel, and the scroll
 * arrows' look and auto-repeat. Before each test, CatalogScreens enters the session and draws the
 * first frame. Its helpers send mouse messages, read static texts, and read the URL property of a
 * button's web browser action. CatalogPagesShownAgain adds whole-frame captures of the host buffer
 * and a per-pixel count of differences. Each test switches page and draws before it looks up that
 * page's controls.
 */
#include "front/CatalogScreens.h"
#include <cstring>
#include <iterator>

#include "SessionFixture.h"
#include "forms/ButtonControls.h"
#include "forms/FormManager.h"
#include "forms/NavigationActions.h"
#include "forms/TextControls.h"
#include "front/ApplicationList.h"
#include "front/CatalogRecords.h"
#include "front/FilterList.h"
#include "ui/Button.h"
#include "ui/ScrollBar.h"

using namespace fronttest;

TEST(CatalogTexts, TheTopListNamesItsEntriesAndADescriptionKeepsTwoLines)
{
    // An empty name becomes the placeholder, and the name is wrapped in ampersands after the rank
    // and a dot.
    EXPECT_STREQ(TopListButtonText(1, "").GetText(), "1. &<NAME MISSING>&");
    EXPECT_STREQ(TopListButtonText(2, "Xyz").GetText(), "2. &Xyz&");
    EXPECT_STREQ(FirstTwoLines("one").GetText(), "one");
    EXPECT_STREQ(FirstTwoLines("one\ntwo").GetText(), "one\ntwo");
    // Only the first two lines are kept, and "..." is appended to the second.
    EXPECT_STREQ(FirstTwoLines("one\ntwo\nthree").GetText(), "one\ntwo...");
}

class CatalogScreens : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // Each test starts with the front page already drawn once.
        EnterAndDrawFirstFrame();
    }
    // The pointer moves there (with the left button held when asked).
    static void PointAt(int x, int y, WPARAM keys = 0)
    {
        // The cursor position and the WM_MOUSEMOVE message both carry the same point.
        SetCursorPos(x, y);
        Message(WM_MOUSEMOVE, keys, Point(x, y));
    }
    static CString TextOf(const char* control)
    {
        auto* text = Manager().FindControlOfClass<CFormStaticControl>(control);
        // A missing control gives "(none)", so a string comparison fails instead of dereferencing
        // null.
        return text ? text->GetDisplayedText() : CString("(none)");
    }
    // The address the button's web browser action opens.
    static CString AddressOf(const char* control)
    {
        auto* button = Manager().FindControlOfClass<CFormButtonControl>(control);
        CFormAction* action = button ? button->GetCurrentAction() : nullptr;
        // The URL stays empty when the button is missing, has no action, or its action is not a
        // web browser launch.
        CString url;
        if (action && action->IsKindOf(CFormActionLaunchWebBrowser::GetStaticClassInfo()))
            action->GetClassInfo()->FindProperty("URL")->ValueToText(action, url);
        return url;
    }
};

TEST_F(CatalogScreens, TheFrontPageShowsTheTopTenByName)
{
    auto* first = Manager().FindControlOfClass<CFormButtonControl>("TopGame1Button");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetWindow(), nullptr);
    // The window text has no ampersands, unlike the result of TopListButtonText.
    EXPECT_STREQ(first->GetWindow()->GetTextChars(), "1. Velmorine");
    auto* tenth = Manager().FindControlOfClass<CFormButtonControl>("TopGame10Button");
    EXPECT_STREQ(tenth->GetWindow()->GetTextChars(), "10. Paper Foxes");
    EXPECT_NE(tenth->GetCurrentAction(), nullptr);
}

TEST_F(CatalogScreens, TheGameInformationPageShowsTheRecordAndItsPortalAddresses)
{
    // The page is switched first and application 61 is chosen afterwards, so the shown page is the
    // one that takes the record.
    Manager().SwitchPage("Game Info");
    GetArcadeState().ShowGameInformation(61);
    EXPECT_STREQ(TextOf("Application Title").GetText(), "Quiet Harbour");
    EXPECT_STREQ(TextOf("Developer Information").GetText(), "Lantern Works");
    EXPECT_STREQ(TextOf("Price").GetText(), "$4.99");
    // Both addresses are built from the application ID on the local portal root, with a target of
    // download or site.
    EXPECT_STREQ(AddressOf("GameInfoDownloadButton").GetText(), "http://127.0.0.1:8089/redirect?target=download&id=61");
    EXPECT_STREQ(AddressOf("GameInfoWebPageButton").GetText(), "http://127.0.0.1:8089/redirect?target=site&id=61");

    // An application without a record shows empty texts.
    GetArcadeState().ShowGameInformation(999);
    // With no record for 999 the title is empty, yet the address still carries the ID.
    EXPECT_STREQ(TextOf("Application Title").GetText(), "");
    EXPECT_STREQ(AddressOf("GameInfoDownloadButton").GetText(),
                 "http://127.0.0.1:8089/redirect?target=download&id=999");
}

TEST_F(CatalogScreens, ChoosingAFilterMarksItsEntryAndListsItsApplications)
{
    Manager().SwitchPage("Game List");
    Draw();
    auto* list = FindCurrentControl<CFormReferralApplicationListControl>("Application List");
    auto* filters = FindCurrentControl<CFormReferralFilterListControl>("Filter List");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(filters, nullptr);
    // Under the starting filter the grid has eleven rows, the same count as filter 0 lists in the
    // next test.
    EXPECT_EQ(list->Grid()->Rows().size(), 11u);
    ASSERT_EQ(filters->RadioList()->GetEntryCount(), 3);

    // Choosing a filter through the arcade state updates the radio mark and the grid's rows.
    GetArcadeState().SelectFilter(2);
    EXPECT_EQ(filters->RadioList()->GetSelectedIndex(), 2);
    EXPECT_EQ(list->Grid()->Rows().size(), ApplicationsOfFilter(2).size());

    // A filter past the subsets lists nothing and keeps its index.
    GetArcadeState().SelectFilter(7);
    // Filter 7 is beyond the three entries, so the list keeps index 7 and shows zero rows.
    EXPECT_EQ(list->GetFilterIndex(), 7);
    EXPECT_EQ(list->Grid()->GetRowCount(), 0u);
}

TEST_F(CatalogScreens, AFilterListsItsApplicationsInOrderOnceEachRecord)
{
    // Filter 0 lists every application of the fixture, eleven in all.
    const std::vector<int> all = ApplicationsOfFilter(0);
    ASSERT_EQ(all.size(), 11u);
    std::vector<int> ids;
    for (int index : ApplicationsOfFilter(1))
        ids.push_back(GetGameInformationFiles().GetOrLoad(index)->m_ApplicationID);
    // Filter 1 gives these five IDs in ascending order, with each appearing once.
    EXPECT_EQ(ids, (std::vector<int>{60, 63, 65, 67, 69}));
    // A negative filter or one past the last subset gives an empty list instead of failing.
    EXPECT_TRUE(ApplicationsOfFilter(-1).empty());
    EXPECT_TRUE(ApplicationsOfFilter(3).empty());
}

// A page's pixels, drawn whole with the pointer parked over the arcade's title.
class CatalogPagesShownAgain : public CatalogScreens {
protected:
    std::vector<std::uint8_t> DrawWhole()
    {
        // The pointer is parked at (600, 20) before every full draw, so each capture has the same
        // hover state.
        PointAt(600, 20);
        Draw(TA_DRAW_TYPE_FULL);
        // Returns a copy of the host pixel buffer as it stands after the full draw.
        return host;
    }
    // How many pixels of the rectangle differ between the host buffer and the earlier picture.
    int Differences(const std::vector<std::uint8_t>& earlier, const platform::Rect& area) const
    {
        int count = 0;
        // A pixel takes two bytes and a row takes hostPitch bytes. With a pitch of 1280, pixel
        // (10, 3) starts at 3 * 1280 + 20 = 3860.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += std::memcmp(&host[y * hostPitch + 2 * x], &earlier[y * hostPitch + 2 * x], 2) != 0;
        return count;
    }
    static platform::Rect PictureOf(const char* control)
    {
        auto* button = Manager().FindControlOfClass<CFormImageButtonControl>(control);
        // A missing button or window gives an empty rectangle, which later comparisons or the
        // IsEmpty check catch.
        return button && button->GetWindow() ? button->GetWindow()->GetScreenRect() : platform::Rect{};
    }
};

TEST_F(CatalogPagesShownAgain, EachLooksOnItsTenthShowingAsOnItsFirst)
{
    const char* pages[] = {"Front Page", "Game List", "Game Info"};
    // Holds one capture per page, taken on its first showing.
    std::vector<std::uint8_t> first[std::size(pages)];
    // The picture rectangles are taken as the fixture leaves the front page, so the test can check
    // later that they have not moved.
    const platform::Rect featured = PictureOf("FeaturedApplicationImageButton");
    const platform::Rect other = PictureOf("OtherGame3ImageButton");
    for (int showing = 1; showing <= 10; ++showing)
        for (std::size_t page = 0; page < std::size(pages); ++page) {
            // As the game information actions show it: the application chosen, then the page.
            GetArcadeState().ShowGameInformation(61);
            Manager().SwitchPage(pages[page]);
            Draw();
            // Showing 1 captures each page, showings 2 to 9 only choose, switch and draw, and
            // showing 10 is compared with the capture.
            if (showing == 1) {
                first[page] = DrawWhole();
                continue;
            }
            if (showing < 10) continue;
            DrawWhole();
            // Every pixel of the 640 by 480 frame must match the first capture.
            EXPECT_EQ(Differences(first[page], platform::Rect{0, 0, 640, 480}), 0) << pages[page];
            if (page == 0) {
                // On the front page, the picture buttons also keep their screen rectangles.
                EXPECT_EQ(PictureOf("FeaturedApplicationImageButton"), featured);
                EXPECT_EQ(PictureOf("OtherGame3ImageButton"), other);
            }
        }
}

TEST_F(CatalogPagesShownAgain, APictureKeepsItsLookUnderThePointerAndWhilePressed)
{
    // This is the reference capture of the front page with the pointer parked away from every
    // picture.
    const std::vector<std::uint8_t> first = DrawWhole();
    for (const char* control : {"FeaturedApplicationImageButton", "OtherGame1ImageButton"}) {
        const platform::Rect picture = PictureOf(control);
        ASSERT_FALSE(picture.IsEmpty()) << control;
        // The pointer sits in the picture's bottom-right corner; its top-left quarter is compared.
        const platform::Rect quarter{picture.left, picture.top, picture.left + picture.Width() / 2,
                                     picture.top + picture.Height() / 2};
        // The point is two pixels in from the right and bottom edges, still inside the rectangle
        // and away from the compared quarter.
        PointAt(picture.right - 2, picture.bottom - 2);
        Draw();
        // Hovering must leave the compared quarter unchanged.
        EXPECT_EQ(Differences(first, quarter), 0) << control << " under the pointer";
        Message(WM_LBUTTONDOWN, MK_LBUTTON, Point(picture.right - 2, picture.bottom - 2));
        Draw();
        EXPECT_EQ(Differences(first, quarter), 0) << control << " pressed";
        // Released away from the picture: no click.
        PointAt(600, 20);
        Message(WM_LBUTTONUP, 0, Point(600, 20));
        // Drawing after the release lets the next control start from a state with no press and no
        // hover.
        Draw();
    }
}

TEST_F(CatalogScreens, AClickOnAFiltersRadioMarkChoosesItAndTheListsTitleNamesIt)
{
    Manager().SwitchPage("Game List");
    Draw();
    auto* filters = FindCurrentControl<CFormReferralFilterListControl>("Filter List");
    ASSERT_NE(filters, nullptr);
    // The radio list's rectangle is taken before any press or drag, so the test can compare it at
    // the end.
    const platform::Rect list = filters->RadioList()->GetScreenRect();
    // The third entry's mark: 13 design pixels in, 3 above the entry's top (12 + 2 x 40), 17 square, at 0.625.
    Click(list.left + 13, list.top + 56);
    EXPECT_EQ(filters->RadioList()->GetSelectedIndex(), 2);
    // The heading names the chosen filter, and entry 2 is "Puzzles".
    EXPECT_STREQ(TextOf("List Heading").GetText(), "Puzzles");
    // A press on the mark released elsewhere chooses nothing.
    PointAt(list.left + 13, list.top + 6);
    Message(WM_LBUTTONDOWN, MK_LBUTTON, Point(list.left + 13, list.top + 6));
    Draw();
    // The move carries MK_LBUTTON, so it reads as a drag with the button held.
    PointAt(600, 20, MK_LBUTTON);
    Message(WM_LBUTTONUP, 0, Point(600, 20));
    Draw();
    // The selection is still 2 because the release away from the mark chose nothing.
    EXPECT_EQ(filters->RadioList()->GetSelectedIndex(), 2);

    GetArcadeState().SelectFilter(1);
    // Choosing a filter through the arcade state also renames the heading.
    EXPECT_STREQ(TextOf("List Heading").GetText(), "Action");

    // Dragged by its empty part below the entries, the list stays.
    PointAt(list.left + 100, list.bottom - 3);
    Message(WM_LBUTTONDOWN, MK_LBUTTON, Point(list.left + 100, list.bottom - 3));
    Draw();
    PointAt(list.left + 130, list.bottom + 20, MK_LBUTTON);
    Draw();
    Message(WM_LBUTTONUP, 0, Point(list.left + 130, list.bottom + 20));
    Draw();
    // After the drag and release the rectangle must equal the one taken before.
    EXPECT_EQ(filters->RadioList()->GetScreenRect(), list);
}

// The brightest and the darkest grey level in the host's rectangle (5-6-5 pixels, each channel to 8 bits).
std::pair<int, int> GreyRange(const std::vector<std::uint8_t>& host, int pitch, const platform::Rect& area)
{
    // The bounds start inverted so the first pixel sets both. An empty area returns (255, 0).
    int darkest = 255, brightest = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // Each pixel is a 16-bit value stored low byte first.
            const int p = host[y * pitch + 2 * x] | host[y * pitch + 2 * x + 1] << 8;
            // Each channel is scaled to 0 to 255 and the three are averaged. For 0x8410, red 16
            // gives 131, green 32 gives 129 and blue 16 gives 131, so the grey is 391 / 3 = 130.
            const int grey = (((p >> 11) & 31) * 255 / 31 + ((p >> 5) & 63) * 255 / 63 + (p & 31) * 255 / 31) / 3;
            darkest = std::min(darkest, grey);
            brightest = std::max(brightest, grey);
        }
    return {darkest, brightest};
}

TEST_F(CatalogScreens, TheListsScrollArrowsStandOutFromTheirBoxes)
{
    Manager().SwitchPage("Game List");
    // A full draw puts the whole page, scroll bar included, into the host buffer.
    Draw(TA_DRAW_TYPE_FULL);
    auto* list = FindCurrentControl<CFormReferralApplicationListControl>("Application List");
    ASSERT_NE(list, nullptr);
    const CJScrollBar* bar = list->Grid()->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const platform::Rect& screen = bar->GetScreenRect();
    // The arrow's rectangle is relative to the bar, so the bar's screen origin is added to it
    // below.
    const platform::Rect arrow = bar->GetFirstArrowRect();
    // Inside the box's bevel: the arrow's glyph on the box's face.
    const platform::Rect face{screen.left + arrow.left + 2, screen.top + arrow.top + 2, screen.left + arrow.right - 2,
                              screen.top + arrow.bottom - 2};
    const auto [darkest, brightest] = GreyRange(host, hostPitch, face);
    // The glyph must differ from its box face by at least 100 grey levels.
    EXPECT_GE(brightest - darkest, 100) << "the glyph and its box: " << darkest << " to " << brightest;
}

// A button held on the list's lower scroll arrow steps the list again and again by the clock, with no new input:
// every frame of it is drawn. Let go, the list rests.
TEST_F(CatalogScreens, AHeldScrollArrowStepsTheListWithEveryFrameDrawn)
{
    const ToolkitClockOfTheFrames clock;
    Manager().SwitchPage("Game List");
    Draw();
    auto* list = FindCurrentControl<CFormReferralApplicationListControl>("Application List");
    ASSERT_NE(list, nullptr);
    CJScrollBar* bar = list->Grid()->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    // The arrow's rectangle is moved to screen coordinates so the pointer can aim at its centre.
    const platform::Rect arrow = bar->GetSecondArrowRect().Offset(bar->GetScreenRect().left, bar->GetScreenRect().top);
    PointAt(arrow.left + arrow.Width() / 2, arrow.top + arrow.Height() / 2);
    // Hovering alone must settle within five frames, so any drawing after the press comes from the
    // held button.
    EXPECT_LE(FramesUntilRest(), 5);
    Message(WM_LBUTTONDOWN, MK_LBUTTON, Point(arrow.left + arrow.Width() / 2, arrow.top + arrow.Height() / 2));
    Draw();
    // The position just after the press is the baseline that the repeats must pass.
    const float pressed = bar->GetPosition();
    int undrawn = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Draw();
        // A frame with no rectangles to update counts as undrawn, and none of the 60 frames may be
        // undrawn.
        undrawn += TA_GetNumberOfRectsToUpdate() == 0;
    }
    EXPECT_GT(bar->GetPosition(), pressed) << "the held arrow repeats";
    EXPECT_EQ(undrawn, 0);
    Message(WM_LBUTTONUP, 0, Point(arrow.left + arrow.Width() / 2, arrow.top + arrow.Height() / 2));
    // Once the button is released, the list must settle again within five frames.
    EXPECT_LE(FramesUntilRest(), 5);
}
