/*
 * Turns a subset of the list "Main" into a grid of application rows. ApplicationsOfFilter maps the
 * subset's ids to catalog indices, and ReferralApplicationGrid paints each row from them. The form
 * control makes the header and the grid, then UpdateWindow refills the grid's rows and builds each
 * row's two buttons and picture as child windows of the grid, at that row's offset. The control
 * owns those windows and the scaled pictures they show, so ClearRows runs before the rows are
 * rebuilt or the grid goes.
 */
#include "front/ApplicationList.h"

#include <algorithm>

#include "forms/FormAction.h"
#include "forms/FormControl.h"
#include "foundation/ArrayGrowth.h"
#include "foundation/FolderCollection.h"
#include "frames/Frame.h"
#include "frames/ScaledFrameHolder.h"
#include "front/CatalogActions.h"
#include "front/CatalogRecords.h"
#include "front/CatalogScreens.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/FontLibrary.h"
#include "ui/Header.h"
#include "ui/ImageButton.h"
#include "ui/ScrollBar.h"
#include "ui/SkinnedPanel.h"

namespace {

// The row count the grid starts with. UpdateWindow replaces it with the filter's count when it
// finds the grid, and DrawCell paints nothing for rows beyond m_rows.
constexpr int kFirstRows = 5;
constexpr const char* kRowButtonSkin = "Main_Regular_Font";
constexpr const char* kRowFontName = "Arcade Row 1024";
// The row's layout in design pixels.
constexpr int kTextLeft = 123;
constexpr int kTitleTop = 10;
constexpr int kDescriptionTop = 40;
constexpr int kDescriptionWidth = 400;
constexpr int kLineSpacing = 4;
// Both buttons share this left edge. Their tops, like the picture's, are offsets from the row's
// top, which AddRowWindows adds.
constexpr int kButtonsLeft = 530;
constexpr int kTryButtonTop = 22;
constexpr int kInfoButtonTop = 60;
constexpr int kPictureInset = 4;
// The row fill, the square behind the picture (also the scroll bar's background), and the line on
// the square's right edge.
const Color kRowColor = MakeColor(255, 255, 255);
const Color kSquareColor = MakeColor(208, 208, 208);
const Color kLineColor = MakeColor(0, 0, 0);

CArcadeApplicationInformation* CatalogRecord(int index) { return GetGameInformationFiles().GetOrLoad(index); }

// The rows' texts are dark on white: the font "Arcade Row 1024" when the library has it.
CFont* RowFont()
{
    FontLibrary& fonts = GetFontLibrary();
    const int index = fonts.Find(kRowFontName);
    return index >= 0 ? fonts.GetFont(index) : nullptr;
}

// Row windows lie inside the grid's rows: the grid keeps its size.
void PlaceIn(CJWindow* parent, CJWindow* child, int x, int y)
{
    parent->AddChild(child, kPlaceAtPosition, nullptr, x, y, kPlaceGapsInPixels | kPlaceNoSpacing);
}

// The font is set before SizeToContent, so the button is sized to its text in that font. A null
// action leaves the button with no click action.
CJButton* RowButton(CJWindow& skin, const char* text, CFormAction* action)
{
    auto* button = new CJButton(&skin, text, nullptr);
    button->SetPainterOption(kJustifyCentre);
    button->SetHandCursor(true);
    if (CFont* font = RowFont()) button->SetFont(font);
    button->SizeToContent();
    if (action) button->SetClickAction(MakeActionBinder(action));
    return button;
}

}  // namespace

// For each id, in the subset's order, every game information file is loaded and each one with that
// id is appended. An id matching two records gives two rows, and an unmatched id gives none. For
// example, ids {7, 3}, with item 0 carrying id 3 and item 2 carrying id 7, give {2, 0}.
std::vector<int> ApplicationsOfFilter(int index)
{
    std::vector<int> rows;
    const CArcadeApplicationSubset* subset = GetMainSubset(index);
    if (!subset) return rows;
    auto& files = GetGameInformationFiles();
    const int count = files.GetCount();
    for (int i = 0; i < subset->m_ApplicationIDList.count; ++i) {
        const int id = IdListEntry(subset->m_ApplicationIDList, i);
        for (int item = 0; item < count; ++item)
            if (const CArcadeApplicationInformation* record = files.GetOrLoad(item);
                record && record->m_ApplicationID == id)
                AppendGrowing(rows, item);
    }
    return rows;
}

// ---- The grid

ReferralApplicationGrid::ReferralApplicationGrid(CJWindow* parent, CJHeader* header, float layoutScale)
    : CJGridControl(parent, header), m_layoutScale(layoutScale)
{
}

// The fill, square and line are drawn before the record and font checks, so a row without them
// still shows its background. The square is as wide as the row is high: for rowRect {0, 100, 600,
// 180}, h is 80, the square is {0, 100, 80, 180} and the line is {79, 100, 80, 179}.
void ReferralApplicationGrid::DrawCell(int row, int, CFrameInterface* frame, const platform::Rect& rowRect)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    const int x = rowRect.left;
    const int y = rowRect.top;
    const int h = rowRect.bottom - rowRect.top;
    frame->FillRect(rowRect, kRowColor);
    frame->FillRect(platform::Rect{x, y, x + h, y + h}, kSquareColor);
    frame->FillRect(platform::Rect{x + h - 1, y, x + h, y + h - 1}, kLineColor);
    const CArcadeApplicationInformation* record = CatalogRecord(m_rows[row]);
    CFont* font = GetFont();
    if (!record || !font) return;
    const int textLeft = x + LayoutPixels(m_layoutScale, kTextLeft);
    font->DrawText(frame, textLeft, y + LayoutPixels(m_layoutScale, kTitleTop), record->m_GameDisplayName);
    // The short description is wrapped to the scaled width, and only what FirstTwoLines keeps of
    // it is drawn.
    const CString wrapped = font->WrapText(record->m_DescriptionShort, LayoutPixels(m_layoutScale, kDescriptionWidth));
    font->DrawMultiLineText(frame, textLeft, y + LayoutPixels(m_layoutScale, kDescriptionTop), FirstTwoLines(wrapped),
                            kLineSpacing, kJustifyLeft, nullptr);
}

CJScrollBar* ReferralApplicationGrid::CreateScrollBar()
{
    CJScrollBar* bar = CJGridControl::CreateScrollBar();
    bar->SetBackgroundColor(kSquareColor);
    return bar;
}

// ---- The control

void DeclareApplicationList(ClassInfo* record)
{
    using C = CFormReferralApplicationListControl;
    record->AddProperty(
        new IntegerPropertyInfo("Control Width", Member<&C::m_controlWidth>(), {.max = kMaxControlLength}));
    record->AddProperty(
        new IntegerPropertyInfo("Number Of Rows", Member<&C::m_numberOfRows>(), {.max = kMaxControlLength}));
    record->AddProperty(
        new IntegerPropertyInfo("Height Of Each Row", Member<&C::m_heightOfEachRow>(), {.max = kMaxControlLength}));
}

FORM_CLASS(CFormReferralApplicationListControl, CFormControl, DeclareApplicationList)

CFormReferralApplicationListControl::CFormReferralApplicationListControl() { ConstructOwnMembers(); }

CFormReferralApplicationListControl::~CFormReferralApplicationListControl() { DestroyOwnMembers(); }

CJWindow* CFormReferralApplicationListControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    // Width and row height are scaled from the stored design values, and the row height is held at
    // 1 or more, matching the grid's minimum.
    const int width = Scaled(m_controlWidth);
    const int rowHeight = std::max(1, Scaled(m_heightOfEachRow));
    // The header is made once and kept by the control across grids. Later calls only resize it and
    // its single column.
    if (!m_header) {
        m_header = std::make_unique<CJHeader>(themeSource);
        m_header->AddColumn("", width, nullptr, kJustifyLeft, true, false);
    }
    m_header->SetSize(width, 0);
    m_header->SetColumnWidth(0, width);
    auto* grid = new ReferralApplicationGrid(themeSource, m_header.get(), GetLayoutScale());
    if (CFont* rowFont = RowFont()) grid->SetFont(rowFont);
    grid->SetRowHeight(static_cast<unsigned>(rowHeight));
    grid->SetRowCount(kFirstRows);
    // The grid shows m_numberOfRows rows: the unscaled count times the scaled height, so 4 rows of
    // 90 pixels give 360.
    grid->SetSize(width, m_numberOfRows * rowHeight);
    AddToContainer(container, grid, Scaled(GetPosition().first), Scaled(GetPosition().second));
    UpdateWindow();
    return grid;
}

bool CFormReferralApplicationListControl::NumbersInRange() const
{
    // The product is taken in long long so that a large count and height cannot overflow int
    // before the comparison: 50000 rows of 50000 pixels is 2.5 billion.
    const long long listHeight = static_cast<long long>(m_numberOfRows) * m_heightOfEachRow;
    return listHeight <= kMaxControlPosition && CFormControl::NumbersInRange();
}

void CFormReferralApplicationListControl::DestroyWindow()
{
    ClearRows();
    CFormControl::DestroyWindow();
}

void CFormReferralApplicationListControl::ClearRows()
{
    // Each window is detached from the grid when there is one, and deleted either way.
    for (CJWindow* window : m_rowWindows) {
        if (Grid()) Grid()->RemoveChild(window);
        delete window;
    }
    m_rowWindows.clear();
    m_scaledFrames.clear();
}

void CFormReferralApplicationListControl::UpdateWindow()
{
    ReferralApplicationGrid* grid = Grid();
    if (!grid) return;
    grid->Rows() = ApplicationsOfFilter(m_filterIndex);
    grid->SetRowCount(static_cast<unsigned>(grid->Rows().size()));
    // The selection returns to the first row without a notification, since silent is true.
    grid->SetSelectedRow(0, true);
    // The old row windows go only after the rows and count are replaced. New ones are then built
    // for each row index.
    ClearRows();
    for (std::size_t row = 0; row < grid->Rows().size(); ++row) AddRowWindows(static_cast<int>(row), grid->Rows()[row]);
}

void CFormReferralApplicationListControl::AddRowWindows(int row, int catalogIndex)
{
    const CArcadeApplicationInformation* record = CatalogRecord(catalogIndex);
    if (!record) return;
    ReferralApplicationGrid* grid = Grid();
    const float scale = GetLayoutScale();
    // Child positions add this top. Row 2, with rows 90 pixels high, starts at 180, so its try
    // button's top is the scaled 22 plus 180.
    const int top = row * static_cast<int>(grid->GetRowHeight());
    const int id = record->m_ApplicationID;
    const CArcadeManagerData* urls = GetManagerData();
    CJSkinnedPanel skin(kRowButtonSkin);

    CFormAction* download = urls ? PortalBrowserAction(urls->m_URLRedirectDownloadApplicationAddition, id) : nullptr;
    auto* tryIt = RowButton(skin, "&Try it Now - Free!&", download);
    PlaceIn(grid, tryIt, LayoutPixels(scale, kButtonsLeft), LayoutPixels(scale, kTryButtonTop) + top);
    auto* moreInfo = RowButton(skin, "&More Info...&", GameInfoActions(id));
    PlaceIn(grid, moreInfo, LayoutPixels(scale, kButtonsLeft), LayoutPixels(scale, kInfoButtonTop) + top);

    FrameFolderCollection& frames = GetFrameCollection();
    auto* source = static_cast<CFrameInterface*>(frames.GetOrLoad(frames.FindRequired(record->m_BitmapName, -1)));
    auto* picture = new CJImageButton(grid, "", nullptr);
    picture->SetHandCursor(true);
    if (source) {
        // The picture is shown at half its size times the layout scale, with the integer halving
        // done first: 201 by 100 at scale 1.5 gives 150 by 75. The frame is kept in m_scaledFrames
        // until ClearRows.
        m_scaledFrames.push_back(MakeScaledFrame(source, static_cast<int>(source->GetWidth() / 2 * scale),
                                                 static_cast<int>(source->GetHeight() / 2 * scale)));
        picture->SetNormalPicture(m_scaledFrames.back().get());
    }
    picture->SetClickAction(MakeActionBinder(GameInfoActions(id)));
    PlaceIn(grid, picture, LayoutPixels(scale, kPictureInset), LayoutPixels(scale, kPictureInset) + top);
    m_rowWindows.insert(m_rowWindows.end(), {tryIt, moreInfo, picture});
}
