/*
 * Tests for the list box: keyboard navigation that skips rows which may not be selected, timed
 * type-ahead, sorting by header columns, tree folders, scrolling with a scroll bar and a gliding
 * offset, hints, mouse selection, and the header's sort clicks and column resizing. The
 * ListBoxTest fixture builds a flat model and a tree model and a ListParent that records every
 * notify code. MakeList creates, places, adds and activates a list, and the key and pointer
 * helpers then act on it through the pumped screen. SoundCounter counts the sound messages sent
 * through the message dispatcher.
 */
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "FinishesWithin.h"
#include "PumpedScreen.h"
#include "blit/BlitType.h"
#include "foundation/Messages.h"
#include "ui/Header.h"
#include "ui/ListBox.h"
#include "ui/ListModel.h"
#include "ui/ScrollBar.h"
#include "ui/ToolkitKeys.h"
#include "ui/ToolkitStatics.h"

using namespace ui_test;
using platform::Rect;

namespace {

// Registers with the dispatcher in its constructor and removes itself in its destructor, so it
// counts sounds only while it is in scope; it counts only CPlaySoundMessage.
class SoundCounter : public IMessageReceiver {
public:
    SoundCounter() { MessageDispatcher::Instance().AddReceiver(this); }
    ~SoundCounter() override { MessageDispatcher::Instance().RemoveReceiver(this); }
    bool ReceiveMessage(const MessageBase& message) override
    {
        if (message.GetTypeId() == CPlaySoundMessage::TypeId()) ++count;
        return false;
    }
    int count = 0;
};

// The parent of the lists under test: it records the codes they send.
class ListParent : public CJWindow {
public:
    ListParent() : CJWindow(nullptr, "parent") {}
    // Records every code from any child, so the tests can compare the exact sequence of notices.
    void OnChildNotify(CJWindow* child, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// A fixture with a flat model of ten fruits (row 3 "Abacus" and row 6 "lemon" may not be selected) and a tree:
// Fruit (apple, pear), Nuts (Shelled (almond), walnut), readme.
class ListBoxTest : public PumpedScreen {
protected:
    // Items take their indices in the order of Add: Fruit 0, apple 1, pear 2, Nuts 3, Shelled 4,
    // almond 5, walnut 6, readme 7. Later tests rely on this: SelectItem(5) is almond and
    // SetRoot(3) is Nuts.
    void SetUp() override
    {
        PumpedScreen::SetUp();
        for (const char* name :
             {"apple", "Banana", "cherry", "Abacus", "grape", "kiwi", "lemon", "mango", "melon", "peach"})
            fruits.Add(name);
        fruits.SetSelectable(3, false);
        fruits.SetSelectable(6, false);
        const int fruit = tree.Add("Fruit");
        tree.Add("apple", fruit);
        tree.Add("pear", fruit);
        const int nuts = tree.Add("Nuts");
        const int shelled = tree.Add("Shelled", nuts);
        tree.Add("almond", shelled);
        tree.Add("walnut", nuts);
        tree.Add("readme");
        parent = Add(new ListParent, Rect::At(0, 0, 320, 240));
    }
    // The list is added to the parent and made its active child; the key tests depend on that
    // activation.
    CJListBox* MakeList(IListModel* model, int rowsPerPage, std::uint32_t flags = 0)
    {
        auto* list = new CJListBox(parent, model, flags, 60, 0);
        list->SetRowsPerPage(rowsPerPage);
        list->MoveTo(10, 10);
        parent->AddChild(list, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
        parent->ActivateChild(list);
        return list;
    }
    // A list of rows sorted by the second of the header's two columns, a name and a distance.
    CJListBox* SortedByDistance(IListModel* model, int rowsPerPage, CJHeader& header)
    {
        // Only the second column is numeric data here ("name<TAB>distance" rows), and the sort
        // column is set to 1 before Resort.
        header.AddColumn("Name", 40, nullptr, kJustifyLeft, true, false);
        header.AddColumn("Distance", 60, nullptr, kJustifyRight, false, false);
        CJListBox* list = MakeList(model, rowsPerPage);
        list->SetHeader(&header);
        list->SetSortMode(CJListBox::kSortRows);
        header.SetSortColumn(1);
        list->Resort();
        return list;
    }
    // The screen point in the middle of a row that is shown.
    int RowY(const CJListBox& list, int row) const
    {
        // Screen top, plus one dialog unit of inset, plus whole rows, minus the current scroll
        // offset, plus half a row to reach the middle.
        return list.GetScreenRect().top + list.DialogUnit() + row * list.GetRowHeight() - list.GetScrollOffset() +
               list.GetRowHeight() / 2;
    }
    std::vector<std::string> Texts(const CJListBox& list) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetRowCount(); ++row) texts.push_back(list.GetRowText(row).GetText());
        return texts;
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) Key(*c);
    }

    SimpleListModel fruits;
    SimpleListModel tree;
    ListParent* parent = nullptr;
};

TEST_F(ListBoxTest, EmptyAndOneItemListsStayInsideTheirRows)
{
    SimpleListModel empty;
    CJListBox* list = MakeList(&empty, 5);
    // With an empty model the page holds 0 rows, and keys, SetCurrentRow and clicks all leave the
    // current row at -1.
    EXPECT_EQ(list->GetRowsPerPage(), 0);
    for (int key : {int(kKeyDown), int(kKeyUp), int(kKeyEnd), int(kKeyPageDown), int('a')}) Key(key);
    EXPECT_EQ(list->GetCurrentRow(), -1);
    list->SetCurrentRow(0, true);
    EXPECT_EQ(list->GetCurrentRow(), -1);
    Click(20, RowY(*list, 0));
    Draw();
    EXPECT_EQ(list->GetCurrentRow(), -1);
    EXPECT_EQ(list->GetScrollBar(), nullptr);

    SimpleListModel one;
    one.Add("only");
    list->SetModel(&one, 0);
    list->SetCurrentRow(5, true);
    EXPECT_EQ(list->GetCurrentRow(), -1) << "a row past the end is refused";
    Key(kKeyDown);
    EXPECT_EQ(list->GetCurrentRow(), 0);
    Key(kKeyDown);
    EXPECT_EQ(list->GetCurrentRow(), 0);
    EXPECT_EQ(list->GetScrollBar(), nullptr);
    // The page size is far beyond any real height; the test expects the list height to stay
    // positive.
    list->SetRowsPerPage(2000000000);
    EXPECT_GT(list->GetHeight(), 0) << "a huge page is held to the tallest list";
}

TEST_F(ListBoxTest, ItemsAndSortColumnsThatDoNotExistChangeNothing)
{
    CJListBox* list = MakeList(&fruits, 4);
    list->SelectItem(2, false);
    // Item 2 (cherry) stays current whenever an item index is negative or past the ten items.
    for (int item : {-1, 10, 1000, INT_MAX}) {
        list->SelectItem(item, true);
        EXPECT_EQ(list->GetCurrentItem(), 2) << item;
    }
    CJHeader header(nullptr);
    header.AddColumn("Name", 40, nullptr, kJustifyLeft, true, false);
    list->SetHeader(&header);
    list->SetSortMode(CJListBox::kSortRows);
    // A one-column header has no column 1 or 7, and -1 is not a column; the test expects the rows
    // to stay in text order with case ignored, with Abacus first and cherry still current.
    for (int column : {-1, 1, 7}) {
        header.SetSortColumn(column);
        list->Resort();
        EXPECT_EQ(list->GetRowText(0).GetText(), std::string("Abacus")) << "column " << column;
        EXPECT_EQ(list->GetCurrentItem(), 2) << column;
    }
    // The header is local to this test, so the list is detached from it before it is destroyed.
    list->SetHeader(nullptr);
}

TEST_F(ListBoxTest, NavigationKeysSkipRowsThatMayNotBeSelected)
{
    CJListBox* list = MakeList(&fruits, 4);
    struct Step {
        int key;
        int row;
    };
    // Rows 3 and 6 may not be selected: Down from 2 lands on 4 and Up from 4 returns to 2; Down on
    // 9 and Up on 0 stay where they are.
    const Step steps[] = {{kKeyDown, 0},   {kKeyUp, 0},     {kKeyDown, 1},     {kKeyDown, 2},
                          {kKeyDown, 4},   {kKeyUp, 2},     {kKeyPageDown, 5}, {kKeyPageDown, 9},
                          {kKeyPageUp, 5}, {kKeyPageUp, 1}, {kKeyEnd, 9},      {kKeyDown, 9},
                          {kKeyHome, 0},   {kKeyUp, 0},     {kKeyPageDown, 4}, {kKeyPageUp, 0}};
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(list->GetCurrentRow(), step.row) << "key " << step.key;
    }
    EXPECT_TRUE(parent->codes.empty()) << "keys move the selection without notices";
}

TEST_F(ListBoxTest, DownOnTheLastRowKeepsItAndClearsTheTypedText)
{
    CJListBox* list = MakeList(&fruits, 4);
    // "pe" matches only peach, the last row.
    Type("pe");
    EXPECT_EQ(list->GetCurrentRow(), 9);
    EXPECT_STREQ(list->GetTypeAheadText().GetText(), "pe");
    Key(kKeyDown);
    EXPECT_EQ(list->GetCurrentRow(), 9);
    EXPECT_TRUE(list->GetTypeAheadText().IsEmpty());
}

TEST_F(ListBoxTest, TypeAheadGathersCharactersWithinTwoSecondsAndStartsAfreshLater)
{
    SoundCounter sounds;
    // kListErrorSound lets a typed character that matches nothing play a sound.
    CJListBox* list = MakeList(&fruits, 4, kListErrorSound);
    // "me" picks melon (row 8), since mango begins with "ma"; the 3000 ms wait that follows is
    // more than the two-second window, so the next character starts a new text.
    Type("me");
    EXPECT_EQ(list->GetCurrentRow(), 8) << "melon begins with \"me\"";
    Advance(3000);
    Type("b");
    EXPECT_EQ(list->GetCurrentRow(), 1) << "\"b\" alone, case aside";
    Type("x");
    EXPECT_STREQ(list->GetTypeAheadText().GetText(), "b") << "a character that matches nothing is dropped";
    EXPECT_EQ(sounds.count, 1);
    // "ban" still matches Banana, and Backspace then removes only the last typed character.
    Type("an");
    EXPECT_EQ(list->GetCurrentRow(), 1);
    Key(kKeyBackspace);
    EXPECT_STREQ(list->GetTypeAheadText().GetText(), "ba");

    Advance(3000);
    // No row begins with "an", so the match is found inside Banana at offset 1; Tab then searches
    // onward for the next row containing it.
    Type("an");
    EXPECT_EQ(list->GetCurrentRow(), 1) << "Banana holds \"an\"";
    EXPECT_EQ(list->GetMatchOffset(), 1);
    Key(kKeyTab);
    EXPECT_EQ(list->GetCurrentRow(), 7) << "Tab goes on to the next row holding it: mango";
    Advance(3000);
    Type("q");
    EXPECT_EQ(sounds.count, 1) << "a first character that matches nothing plays no sound";
    Key(kKeyF4);
    EXPECT_TRUE(list->GetTypeAheadText().IsEmpty()) << "other keys clear the text";
}

// While the typed letters are marked, the box's look changes with time alone: each drawing of the mark says the look
// moves (a menu frame with nothing else new is drawn all the same); from the moment the mark is gone it stands still.
TEST_F(ListBoxTest, TypedLettersKeepTheBoxChangingWithTimeUntilTheirMarkIsGone)
{
    // drawnMoving clears the look-moved flag, draws, and reports whether that draw set the flag
    // again.
    CJListBox* list = MakeList(&fruits, 10);  // every row shown: the rows do not glide
    const auto drawnMoving = [this] {
        toolkit::TakeLookMoved();
        Draw();
        return toolkit::TakeLookMoved();
    };
    EXPECT_FALSE(list->TypeAheadMarked());
    EXPECT_FALSE(drawnMoving());
    Type("me");
    EXPECT_TRUE(list->TypeAheadMarked());
    EXPECT_TRUE(drawnMoving());
    // The mark lasts until kTypeAheadMs have passed since typing; it is still shown one
    // millisecond before that and gone at that moment.
    Advance(CJListBox::kTypeAheadMs - 1);
    EXPECT_TRUE(list->TypeAheadMarked());
    EXPECT_TRUE(drawnMoving());
    Advance(1);
    EXPECT_FALSE(list->TypeAheadMarked());
    EXPECT_FALSE(drawnMoving());
}

TEST_F(ListBoxTest, NumericColumnsSortByValueTextColumnsWithoutCaseAndDescendingReversed)
{
    SimpleListModel runs;
    // Column 1 compares by numeric value: 9 < 10 < 100, and the twenty-digit number sorts last.
    // Column 0 compares text with case ignored, so C falls between b and d.
    for (const char* text : {"b\t10 km", "C\t9 km", "a\t99999999999999999999 km", "d\t100 km"}) runs.Add(text);
    CJHeader header(nullptr);
    CJListBox* list = SortedByDistance(&runs, 4, header);
    EXPECT_EQ(Texts(*list),
              (std::vector<std::string>{"C\t9 km", "b\t10 km", "d\t100 km", "a\t99999999999999999999 km"}));
    header.GetColumn(1)->descending = true;
    list->Resort();
    EXPECT_EQ(list->GetRowText(0).GetText(), std::string("a\t99999999999999999999 km"));
    header.SetSortColumn(0);
    list->Resort();
    EXPECT_EQ(Texts(*list),
              (std::vector<std::string>{"a\t99999999999999999999 km", "b\t10 km", "C\t9 km", "d\t100 km"}));
    // The compare given here reverses the text order, so d comes first.
    list->SetCompare(
        [](int, const CString& a, const CString& b, const IListModel*, int, int) { return b.CompareNoCase(a); });
    list->Resort();
    EXPECT_EQ(list->GetRowText(0).GetText(), std::string("d\t100 km")) << "a creator's compare decides";
    // The list is detached from the local header, removed from the parent and deleted before the
    // header goes out of scope.
    list->SetHeader(nullptr);
    parent->RemoveChild(list);
    delete list;
}

// A numeric field of 300,000 digits, held at the int limit, is read in one walk over it.
TEST_F(ListBoxTest, AVeryLongNumericFieldIsSortedWithinASecond)
{
    // 300,000 nines behind the tab; the test expects the row "b<TAB>5" to sort first.
    const std::string huge = "a\t" + std::string(300000, '9');
    EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(1), [&] {
        SimpleListModel rows;
        rows.Add(huge.c_str());
        rows.Add("b\t5");
        CJHeader header(nullptr);
        return SortedByDistance(&rows, 2, header)->GetRowText(0) == "b\t5";
    }));
}

TEST_F(ListBoxTest, FoldersExpandAndCollapseByKeysAndSelectItemOpensTheWayToAnItem)
{
    CJListBox* list = MakeList(&tree, 6);
    EXPECT_TRUE(list->IsTree());
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Fruit", "Nuts", "readme"}));
    // Down makes Fruit current and Right opens it; its children appear at depth 1.
    Key(kKeyDown);
    Key(kKeyRight);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Fruit", "apple", "pear", "Nuts", "readme"}));
    EXPECT_EQ(list->GetRow(1).depth, 1);
    Key(kKeyDown);
    Key(kKeyLeft);
    EXPECT_EQ(list->GetCurrentRow(), 0) << "Left on a leaf selects its folder";
    Key(kKeyLeft);
    EXPECT_EQ(list->GetRowCount(), 3) << "Left on an open folder closes it";
    Key('*');
    // After '*' all eight items show, since the opened folders' subfolders are opened as well; '/'
    // closes every folder again.
    EXPECT_EQ(list->GetRowCount(), 8) << "'*' opens every folder, the ones it uncovers too";
    Key('/');
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Fruit", "Nuts", "readme"}));

    // Selecting almond (item 5) opens Nuts and Shelled so that it has a row.
    list->SelectItem(5, true);
    EXPECT_EQ(list->GetCurrentItem(), 5);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Fruit", "Nuts", "Shelled", "almond", "walnut", "readme"}));
    EXPECT_EQ(list->GetRow(3).lastChildMask, 0b100u) << "Nuts and Shelled are not last; almond is an only child";
    // Nuts is row 1; closing it hides almond, which was current.
    list->CollapseRow(1);
    EXPECT_EQ(list->GetCurrentRow(), 1) << "the current row inside a closed folder falls back to the folder";
    Advance(3000);
    Type("alm");
    EXPECT_EQ(list->GetCurrentItem(), 5) << "type-ahead finds items in closed folders through the model";
}

// Opening or closing a folder keeps the current row in view in the middle of the page: the first shown row
// becomes current - rows per page / 2, kept to the rows.
TEST_F(ListBoxTest, OpeningAndClosingAFolderCentresTheCurrentRow)
{
    SimpleListModel two;
    for (const char* folder : {"A", "B"}) {
        const int parentItem = two.Add(folder);
        // Each folder gets ten children, A0 to A9 and B0 to B9, so there are 22 rows once
        // everything is open; B is row 11 and B5 is row 17.
        for (int i = 0; i < 10; ++i) two.Add((std::string(folder) + std::to_string(i)).c_str(), parentItem);
    }
    CJListBox* list = MakeList(&two, 4);
    Key('*');
    ASSERT_EQ(list->GetRowCount(), 22);
    list->SetCurrentRow(17, false);  // B5
    const int rowHeight = list->GetRowHeight();
    EXPECT_EQ(list->GetTargetScrollOffset(), 14 * rowHeight) << "selecting scrolls just enough";
    // Closing A moves B5 up to row 7, and the first shown row becomes 7 - 4 / 2 = 5. Opening A
    // again gives 17 - 2 = 15.
    list->CollapseRow(0);
    ASSERT_EQ(list->GetCurrentRow(), 7);
    EXPECT_EQ(list->GetTargetScrollOffset(), 5 * rowHeight);
    list->ExpandRow(0);
    ASSERT_EQ(list->GetCurrentRow(), 17);
    EXPECT_EQ(list->GetTargetScrollOffset(), 15 * rowHeight);
    list->SetCurrentRow(21, false);
    // B9 falls back to B at row 11: 11 - 2 = 9, held to 12 rows - 4 per page = 8.
    list->CollapseRow(11);
    ASSERT_EQ(list->GetCurrentRow(), 11);
    EXPECT_EQ(list->GetTargetScrollOffset(), 8 * rowHeight) << "at most row count - rows per page";
}

TEST_F(ListBoxTest, AShownRootIsTheOnlyTopRowAndStartsOpen)
{
    // Root 3 is Nuts; with kListShowRoot it is the only top row and is already open.
    tree.SetRoot(3);
    CJListBox* list = MakeList(&tree, 6, kListShowRoot);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Nuts", "Shelled", "walnut"}));
    EXPECT_TRUE(list->GetRow(0).expanded);
}

TEST_F(ListBoxTest, SlashCompletesTheTypedTextToTheCurrentRowsFolder)
{
    SimpleListModel paths;
    for (const char* path : {"sky", "docs/a", "maps/sea/one", "maps/sky"}) paths.Add(path);
    CJListBox* list = MakeList(&paths, 4);
    // "ma" picks maps/sea/one (row 2). The slash then fills the typed text out to "maps/", and
    // "sk" finds maps/sky.
    Type("ma");
    EXPECT_EQ(list->GetCurrentRow(), 2);
    Type("/sk");
    EXPECT_STREQ(list->GetTypeAheadText().GetText(), "maps/sk");
    EXPECT_EQ(list->GetCurrentRow(), 3);
}

TEST_F(ListBoxTest, RowsShowTheirModelHintOrTheirWholeTextWhenItIsCut)
{
    // Row 0 has a hint from the model; row 1 has none but is cut at a width of 60, so its full
    // text becomes the hint.
    SimpleListModel hinted;
    hinted.Add("short");
    hinted.Add("a row text far too long for the narrow list that shows it");
    hinted.SetHint(0, "the first row");
    CJListBox* list = MakeList(&hinted, 4);
    list->SetWidth(60);
    PointAt(20, RowY(*list, 0));
    EXPECT_STREQ(screen->GetHintText().GetText(), "the first row");
    PointAt(20, RowY(*list, 1));
    EXPECT_STREQ(screen->GetHintText().GetText(), "a row text far too long for the narrow list that shows it");
}

TEST_F(ListBoxTest, ADoubleClickTogglesAFolderAndNotifiesTheParent)
{
    CJListBox* list = MakeList(&tree, 6);
    // Row 1 is Nuts: the first double-click opens it and sends kNotifyListActivated, and the
    // second one, at the same point, closes it.
    MouseState::Get().StorePosition(20, RowY(*list, 1));
    MouseState::Get().DoubleClickButton(0);
    Frame();
    Release();
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"Fruit", "Nuts", "Shelled", "walnut", "readme"}));
    EXPECT_EQ(parent->codes, std::vector<int>{kNotifyListActivated});
    MouseState::Get().DoubleClickButton(0);
    Frame();
    Release();
    EXPECT_EQ(list->GetRowCount(), 3);
}

TEST_F(ListBoxTest, PressingAndDraggingSelectsRowsButNothingBelowTheLastRow)
{
    SimpleListModel few;
    few.Add("one");
    few.Add("two");
    CJListBox* list = MakeList(&few, 6);
    // Pressing on row 0 and dragging to row 1 each send a selection notice; dragging below the
    // last row changes nothing and sends nothing.
    Press(20, RowY(*list, 0));
    EXPECT_EQ(list->GetCurrentRow(), 0);
    PointAt(20, RowY(*list, 1));
    EXPECT_EQ(list->GetCurrentRow(), 1);
    PointAt(20, RowY(*list, 4));
    EXPECT_EQ(list->GetCurrentRow(), 1) << "the rows below the last are empty";
    Release();
    EXPECT_EQ(parent->codes, (std::vector<int>{kNotifyListSelection, kNotifyListSelection}));
}

TEST_F(ListBoxTest, ManyRowsGetAScrollBarThatScrollsThemAndGoesWhenAllFit)
{
    CJListBox* list = MakeList(&fruits, 4);
    CJScrollBar* bar = list->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    // Ten rows with four per page: the bar sits flush at the right and narrows the row area, and
    // its maximum is six rows of height.
    EXPECT_EQ(list->GetRowAreaWidth(), list->GetWidth() - bar->GetWidth());
    EXPECT_EQ(bar->GetRect().right, list->GetWidth());
    EXPECT_EQ(bar->GetMaximum(), 6.0f * list->GetRowHeight());
    const int rowHeight = list->GetRowHeight();

    // The point 5 pixels inside the bottom-right corner falls on the bar's lower arrow.
    Click(list->GetScreenRect().right - 5, list->GetScreenRect().bottom - 5);
    EXPECT_EQ(list->GetScrollOffset(), rowHeight) << "the bar's arrow moves the rows by one";

    MouseState::Get().StorePosition(40, RowY(*list, 1));
    // The wheel moves the target from one row to three rows; the shown offset then moves one row
    // with each draw.
    MouseState::Get().AddWheel(-2.0f);
    Frame();
    EXPECT_EQ(list->GetTargetScrollOffset(), 3 * rowHeight);
    EXPECT_EQ(list->GetScrollOffset(), rowHeight) << "the shown rows follow when drawn";
    toolkit::TakeLookMoved();
    Draw();
    EXPECT_EQ(list->GetScrollOffset(), 2 * rowHeight);
    // Every drawn step says the look moved, so that the next frame is drawn and the rows go on to their place.
    for (int i = 0; i < 10 && list->GetScrollOffset() != 3 * rowHeight; ++i) {
        EXPECT_TRUE(toolkit::TakeLookMoved()) << "step " << i;
        Draw();
    }
    EXPECT_EQ(list->GetScrollOffset(), 3 * rowHeight);
    EXPECT_TRUE(toolkit::TakeLookMoved()) << "the step that arrived says so too";
    Draw();
    EXPECT_FALSE(toolkit::TakeLookMoved()) << "rows at their place say nothing";

    // Home makes row 0 current, which brings the target back to 0; ten rows per page fit all rows,
    // so the bar goes and the row area takes the full width.
    Key(kKeyHome);
    EXPECT_EQ(list->GetTargetScrollOffset(), 0) << "the current row is kept in view";
    list->SetRowsPerPage(10);
    EXPECT_EQ(list->GetScrollBar(), nullptr);
    EXPECT_EQ(list->GetRowAreaWidth(), list->GetWidth());
}

TEST_F(ListBoxTest, OneRowListsTakeTheWheelAsArrowKeys)
{
    // With one row per page, the wheel acts as arrow keys: -1 moves from 2 to 4, skipping row 3,
    // and +1 returns to 2.
    CJListBox* list = MakeList(&fruits, 1);
    list->SetCurrentRow(2, false);
    MouseState::Get().StorePosition(20, RowY(*list, 2));
    MouseState::Get().AddWheel(-1.0f);
    Frame();
    EXPECT_EQ(list->GetCurrentRow(), 4);
    MouseState::Get().AddWheel(1.0f);
    Frame();
    EXPECT_EQ(list->GetCurrentRow(), 2);
}

TEST_F(ListBoxTest, ListsOfEverySizeDrawWithTreesColumnsAndTheDisabledLook)
{
    CJListBox* list = MakeList(&tree, 6, kListBevel);
    list->SetSelectColorRGB(200, 40, 40);
    Key('*');
    list->SetCurrentRow(3, false);
    Draw();
    Color marker;
    const int rowsRight = list->GetScreenRect().left + list->GetRowAreaWidth();
    // The marker is checked 3 pixels inside the row area's right edge, and the red channel may
    // differ from the select colour's 200 by up to 8.
    ASSERT_TRUE(output.GetPixelColor(rowsRight - 3, RowY(*list, 3), marker));
    EXPECT_NEAR(marker.R, 200, 8) << "the current row's marker";

    SimpleListModel deep;
    int item = -1;
    // Each item is added under the one before it, which gives a chain forty levels deep whose rows
    // carry a second tab-separated cell for the two columns.
    for (int depth = 0; depth < 40; ++depth) item = deep.Add("level\tcell", item);
    CJHeader header(nullptr);
    header.AddColumn("A", 30, nullptr, kJustifyCentre, true, false);
    header.AddColumn("B", 30, nullptr, kJustifyRight, false, false);
    list->SetHeader(&header);
    list->SetModel(&deep, 0);
    Key('*');
    EXPECT_EQ(list->GetRowCount(), 40);
    list->SetEnabled(false);
    list->SetCurrentRow(39, false);
    Draw();
    EXPECT_FLOAT_EQ(GetBlitTypeList().GetType(kBlitTransparentMask)->GetOpacity(), 1.0f)
        << "the disabled look gives the opacity back";
    // The header is local, so the list is detached from it before it is destroyed.
    list->SetHeader(nullptr);
}

TEST_F(ListBoxTest, TheHeaderSortsOnClicksAndResizesColumnsFromTheirEdges)
{
    // Two columns of 60 pixels each, in a header at screen y 200; x 90 falls in the second column.
    auto* header = Add(new CJHeader(parent), Rect::At(0, 200, 200, 16));
    header->AddColumn("Name", 60, nullptr, kJustifyLeft, true, false);
    header->AddColumn("Size", 60, nullptr, kJustifyRight, false, false);
    int clicks = 0;
    int resizes = 0;
    header->SetClickListener([&](CJHeader&, int) { ++clicks; });
    header->SetResizeListener([&](CJHeader&, int) { ++resizes; });

    Click(90, 205);
    EXPECT_EQ(header->GetSortColumn(), 1);
    EXPECT_FALSE(header->GetColumn(1)->descending);
    Click(90, 205);
    EXPECT_TRUE(header->GetColumn(1)->descending) << "a second click reverses";
    // The press is on column 1 and the release on column 0, so the click count stays at 2.
    Press(90, 205);
    PointAt(20, 205);
    Release();
    EXPECT_EQ(clicks, 2) << "a release on another column is no click";

    // x 58 is near column 0's right edge at 60. Moving to 78 and then 88 fires one resize for each
    // move and gives a width of 60 + 30 = 90, and column 1 starts where column 0 now ends.
    Press(58, 205);
    PointAt(78, 205);
    PointAt(88, 205);
    Release();
    EXPECT_EQ(header->GetColumn(0)->width, 90);
    EXPECT_EQ(header->GetColumn(1)->left, 90);
    EXPECT_EQ(resizes, 2);
    Press(88, 205);
    PointAt(-400, 205);
    Release();
    EXPECT_EQ(header->GetColumn(0)->width, 1) << "a column keeps at least one pixel";
    EXPECT_EQ(clicks, 2);
    // Column 0 is 1 pixel wide, so the last column stretches to 200 - 1 = 199.
    header->SetTotalWidth(200);
    header->LayOutColumns();
    EXPECT_EQ(header->GetColumn(1)->width, 199) << "the last column reaches the total width";
    Draw();
}

}  // namespace
