// The list box's rows: the model turned into rows, expanding and collapsing, sorting, the page, the selection and
// the scroll bar.
#include "ui/ListBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/Font.h"
#include "ui/Header.h"
#include "ui/ListModel.h"
#include "ui/ScrollBar.h"
#include "ui/ToolkitStatics.h"

namespace {

// The only characters a numeric sort field keeps before it is parsed.
constexpr char kNumberCharacters[] = "0123456789.";

// Depths at or beyond kMaskDepths get no bit, so their last-child marks are lost.
std::uint32_t DepthBit(int depth) { return depth >= 0 && depth < ListRow::kMaskDepths ? 1u << depth : 0u; }

// The field of a row's text between the column-th tab and the next, without leading blanks.
CString FieldOf(const CString& text, int column)
{
    // For "a\t  12\tb" and column 1 the result is "12". If the text has too few tabs, the result
    // is empty.
    const CString::CharacterView characters = text.Characters();
    int start = 0;
    for (int i = 0; i < column && start >= 0; ++i) {
        start = characters.Find('\t', start);
        if (start >= 0) ++start;
    }
    if (start < 0) return CString();
    int end = characters.Find('\t', start);
    if (end < 0) end = characters.GetLength();
    while (start < end) {
        const std::uint16_t c = characters[start];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        ++start;
    }
    return characters.Mid(start, end - start);
}

// The whole number at the start of a numeric field, held at the int limits instead of overflowing.
long long SaturatedNumber(const CString& field)
{
    long long value = 0;
    for (const std::uint16_t c : field.Characters()) {
        if (c < '0' || c > '9') break;
        // Parsing stops at the first non-digit, so "3.5" gives 3. The value is held at INT_MAX,
        // and an empty field gives 0.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return value;
}

}  // namespace

int ApproachWithin(int value, int target, int step)
{
    constexpr int kSmoothStep = 4;
    // When the value is already at the target nothing moves. Otherwise the look is reported as
    // still moving, so the caller keeps stepping.
    if (value == target) return value;
    toolkit::NoteLookMoving();
    // A value farther than step away jumps to within step of the target, and from there moves 4 at
    // a time: 0 toward 100 with step 10 goes 90, 94, 98, 100.
    if (target - value > step) return target - step;
    if (value - target > step) return target + step;
    if (std::abs(target - value) <= kSmoothStep) return target;
    return value + (target > value ? kSmoothStep : -kSmoothStep);
}

CJListBox::CJListBox(CJWindow* parent, IListModel* model, std::uint32_t flags, int widthUnits, int sortMode)
    : CJWindow(parent, "~CJListBox"), m_sortMode(sortMode), m_widthUnits(widthUnits)
{
    // The model is set before Construct so that the row count and content width are known when the
    // size is computed.
    SetModel(model, flags);
    Construct();
}

CJListBox::CJListBox(CJWindow* parent, IListModel& model, std::uint32_t flags, int widthUnits, int sortMode)
    : CJListBox(parent, &model, flags, widthUnits, sortMode)
{
}

CJListBox::~CJListBox() = default;

void CJListBox::Construct()
{
    SetTabStop(true);
    // The rows carry hints although the scroll bar is a child.
    SetHintWithChildren(true);
    // The height is a page of rows plus twice GetMargin().
    SetSize(NaturalWidth(), GetRowHeight() * m_rowsPerPage + 2 * DialogUnit() + 2);
}

int CJListBox::NaturalWidth() const
{
    const int unit = DialogUnit();
    const long long unitsWide = static_cast<long long>(m_widthUnits) * unit;
    // The content width is capped at m_widthUnits dialog units, and the product is taken in long
    // long. With a unit of 3, 50 units and content 200, the width is 150 + 6 + 3 = 159.
    return static_cast<int>(std::min<long long>(m_contentWidth, unitsWide)) + 2 * unit + 3;
}

int CJListBox::GetMargin() const { return DialogUnit() + 1; }

int CJListBox::GetRowHeight() const
{
    CFont* font = GetFont();
    const int height = font ? font->GetHeight() + 2 * DialogUnit() : 0;
    // The height is at least 1, so the divisions by row height in SetRowsPerPage and SetRect never
    // divide by zero, even without a font.
    return std::max(height, 1);
}

int CJListBox::GetIndent() const { return GetRowHeight(); }

int CJListBox::GetLargestScrollOffset() const
{
    // The limit is in pixels: 20 rows, 8 per page and rows 15 high give 180.
    const int hidden = GetRowCount() - m_rowsPerPage;
    return hidden > 0 ? GetRowHeight() * hidden : 0;
}

int CJListBox::GetRowAreaWidth() const { return GetWidth() - (m_scrollBar ? m_scrollBar->GetWidth() : 0); }

CString CJListBox::GetRowText(int row) const
{
    if (!m_model || row < 0 || row >= GetRowCount()) return CString();
    return m_model->ItemText(m_rows[row].item);
}

int CJListBox::GetCurrentItem() const { return m_currentRow >= 0 ? m_rows[m_currentRow].item : -1; }

int CJListBox::FindRow(int item) const
{
    for (int row = 0; row < GetRowCount(); ++row)
        if (m_rows[row].item == item) return row;
    return -1;
}

// The model.

void CJListBox::SetModel(IListModel* model, std::uint32_t flags)
{
    m_flags = flags;
    m_model = model;
    m_scrollOffset = m_targetScroll = 0;
    m_currentRow = -1;
    m_tree = false;
    // The rows are emptied here because Rebuild only appends to them.
    m_rows.clear();
    m_typed.Empty();
    Rebuild();
}

void CJListBox::Rebuild()
{
    // With kListShowRoot and a root present, the list starts as that single root row, expanded.
    if (m_model && (m_flags & kListShowRoot) && m_model->Root() >= 0) {
        ListRow root;
        root.item = m_model->Root();
        root.hasChildren = true;
        root.lastChildMask = DepthBit(0);
        m_rows.push_back(root);
        ExpandRow(0);
    } else if (m_model) {
        ListRow top;
        top.parent = -1;
        const int count = m_model->TopCount();
        for (int i = 0; i < count; ++i) {
            top.item = m_model->TopItemAt(i);
            top.hasChildren = m_model->ChildCount(top.item) > 0;
            // Only the last top item gets the depth-0 last-child bit. The bit is set before
            // sorting, so it stays with that item.
            top.lastChildMask = i == count - 1 ? DepthBit(0) : 0u;
            m_rows.push_back(top);
        }
        SortRows(m_rows);
    }
    // The tree look needs at least one row with children, and kListNoTreeBoxes must be clear.
    m_tree = !(m_flags & kListNoTreeBoxes) &&
             std::any_of(m_rows.begin(), m_rows.end(), [](const ListRow& row) { return row.hasChildren; });
    MeasureContentWidth();
    UpdatePage();
}

void CJListBox::MeasureContentWidth()
{
    m_contentWidth = 0;
    CFont* font = GetFont();
    if (!font) return;
    for (int row = 0; row < GetRowCount(); ++row)
        m_contentWidth = std::max(m_contentWidth, font->MeasureWidth(GetRowText(row)));
    // Tree mode adds the tree margin and four indents to the widest text.
    if (m_tree) m_contentWidth += GetTreeMargin() + 4 * GetIndent();
}

std::vector<ListRow> CJListBox::ChildRows(const ListRow& parent) const
{
    std::vector<ListRow> rows;
    const int count = m_model ? m_model->ChildCount(parent.item) : 0;
    for (int i = 0; i < count; ++i) {
        ListRow child;
        child.item = m_model->ChildAt(parent.item, i);
        child.hasChildren = m_model->ChildCount(child.item) > 0;
        child.depth = parent.depth + 1;
        child.parent = parent.item;
        // A child inherits its parent's mask and adds its own depth bit when it is the last of its
        // siblings.
        child.lastChildMask = parent.lastChildMask | (i == count - 1 ? DepthBit(child.depth) : 0u);
        rows.push_back(child);
    }
    SortRows(rows);
    return rows;
}

void CJListBox::ExpandRow(int row)
{
    // Invalid rows, rows without children and rows already expanded are left alone.
    if (row < 0 || row >= GetRowCount() || !m_rows[row].hasChildren || m_rows[row].expanded) return;
    m_rows[row].expanded = true;
    const std::vector<ListRow> children = ChildRows(m_rows[row]);
    m_rows.insert(m_rows.begin() + row + 1, children.begin(), children.end());
    // A current row below the insert point moves down by the number of children inserted.
    if (m_currentRow > row) m_currentRow += static_cast<int>(children.size());
    UpdatePage();
    CentreCurrentRow();
}

void CJListBox::CollapseRow(int row)
{
    if (row < 0 || row >= GetRowCount() || !m_rows[row].expanded) return;
    m_rows[row].expanded = false;
    int end = row + 1;
    while (end < GetRowCount() && m_rows[end].depth > m_rows[row].depth) ++end;
    const int removed = end - row - 1;
    m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + end);
    // A current row that went with the folder's contents falls back to the folder.
    if (m_currentRow > row && m_currentRow < end)
        m_currentRow = row;
    else if (m_currentRow >= end)
        m_currentRow -= removed;
    UpdatePage();
    CentreCurrentRow();
}

// Sorting.

void CJListBox::SortRows(std::vector<ListRow>& rows) const
{
    // Sorting happens only in kSortRows mode.
    if (m_sortMode != kSortRows || rows.size() < 2) return;
    // A merge sort stays inside the rows even when a creator's compare function is inconsistent.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const ListRow& a, const ListRow& b) { return CompareRows(a, b) < 0; });
}

int CJListBox::CompareRows(const ListRow& a, const ListRow& b) const
{
    CString textA = m_model->ItemText(a.item);
    CString textB = m_model->ItemText(b.item);
    // With a header, only the sort column's field is compared. Without one, the whole texts are
    // compared as text.
    const int column = m_header ? m_header->GetSortColumn() : 0;
    const HeaderColumn* field = m_header ? m_header->GetColumn(column) : nullptr;
    // A header column is numeric unless it is marked sortAsText.
    const bool numeric = field && !field->sortAsText;
    if (field) {
        textA = FieldOf(textA, column);
        textB = FieldOf(textB, column);
        if (numeric) {
            textA.KeepOnly(kNumberCharacters);
            textB.KeepOnly(kNumberCharacters);
        }
    }
    int result = 0;
    // A custom compare function receives the prepared fields, the model and both items.
    if (m_compare) {
        result = m_compare(column, textA, textB, m_model, a.item, b.item);
    } else if (numeric) {
        const long long x = SaturatedNumber(textA);
        const long long y = SaturatedNumber(textB);
        result = x < y ? -1 : x > y ? 1 : 0;
    } else {
        result = textA.CompareNoCase(textB);
    }
    return field && field->descending ? -result : result;
}

void CJListBox::Resort()
{
    // The selection is remembered as an item, because its row number changes.
    const int current = GetCurrentItem();
    // Each level is sorted within its parent: collapse to the top, sort, and expand the same folders again.
    std::vector<int> expanded;
    for (const ListRow& row : m_rows)
        if (row.expanded) expanded.push_back(row.item);
    m_rows.clear();
    m_currentRow = -1;
    Rebuild();
    // The row count is read again on each pass, so children inserted by ExpandRow are visited too,
    // and nested folders that were open open again.
    for (int row = 0; row < GetRowCount(); ++row)
        if (!m_rows[row].expanded && std::find(expanded.begin(), expanded.end(), m_rows[row].item) != expanded.end())
            ExpandRow(row);
    // The result is -1 when the remembered item is no longer shown.
    m_currentRow = FindRow(current);
    CentreCurrentRow();
}

// The page and the selection.

void CJListBox::UpdatePage()
{
    m_rowsPerPage = std::min(m_pageSize, GetRowCount());
    UpdateScrollBar();
}

void CJListBox::SetRowsPerPage(int rows)
{
    // The page is no taller than a window can be.
    m_pageSize = std::clamp(rows, 0, kTallestList / GetRowHeight());
    m_rowsPerPage = std::min(m_pageSize, GetRowCount());
    // The height follows the page size, not the rows shown, so a short list keeps its height.
    SetHeight(2 * GetMargin() + m_pageSize * GetRowHeight());
    UpdateScrollBar();
}

void CJListBox::SetCurrentRow(int row, bool notify)
{
    // A negative row clears the selection without notifying the parent.
    if (m_rows.empty() || row < 0) {
        m_currentRow = -1;
        return;
    }
    // A row past the end names nothing and is refused like an item that may not be selected.
    if (row >= GetRowCount() || !IsSelectableRow(row)) return;
    m_currentRow = row;
    ScrollToCurrentRow();
    if (notify) NotifyParent(kNotifyListSelection);
}

void CJListBox::ScrollToCurrentRow()
{
    if (m_currentRow < 0) return;
    const int top = m_currentRow * GetRowHeight();
    const int bottom = top + GetRowHeight();
    const int shown = std::max(GetHeight() - 2 * GetMargin(), 0);
    // Scrolling moves only as far as needed. With rows 15 high, 120 pixels shown and a target of
    // 0, row 9 (top 135, bottom 150) sets the target to 30.
    if (top < m_targetScroll)
        SetTargetScroll(top);
    else if (bottom > m_targetScroll + shown)
        SetTargetScroll(bottom - shown);
}

void CJListBox::SetTargetScroll(int offset)
{
    // The target is kept between 0 and the largest scroll offset.
    m_targetScroll = std::clamp(offset, 0, GetLargestScrollOffset());
    if (m_scrollBar) m_scrollBar->SetPosition(static_cast<float>(m_targetScroll), true);
}

void CJListBox::CentreCurrentRow()
{
    if (m_currentRow < 0) return;
    // Current row 10, 8 rows per page and 20 rows give first row 6, inside the range 0 to 12.
    const int first = std::clamp(m_currentRow - m_rowsPerPage / 2, 0, std::max(GetRowCount() - m_rowsPerPage, 0));
    SetTargetScroll(first * GetRowHeight());
    // The offset snaps to the target at once, without moving in steps.
    m_scrollOffset = m_targetScroll;
}

void CJListBox::SelectItem(int item, bool notify)
{
    if (!m_model || item < 0 || item >= m_model->Count()) return;
    if (FindRow(item) < 0) {
        // Open the folders that hold the item, from the outermost in.
        std::vector<int> folders;
        // The walk up the parents stops after more than Count() folders, so a ParentOf chain that
        // loops still ends.
        for (int parent = m_model->ParentOf(item); parent >= 0 && static_cast<int>(folders.size()) <= m_model->Count();
             parent = m_model->ParentOf(parent))
            folders.push_back(parent);
        // Folders open from the outermost in, so each one's row exists before it is expanded;
        // ExpandRow ignores a -1 row.
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ExpandRow(FindRow(*folder));
    }
    const int row = FindRow(item);
    if (row >= 0) SetCurrentRow(row, notify);
}

bool CJListBox::IsSelectableRow(int row) const
{
    return row >= 0 && row < GetRowCount() && m_model && m_model->IsSelectable(m_rows[row].item);
}

// The scroll bar and the list's size.

void CJListBox::UpdateScrollBar()
{
    const int rows = GetRowCount();
    // The bar is shown only when it is not switched off, the page holds fewer rows than the list,
    // and both counts exceed 1.
    const bool wanted = !(m_flags & kListNoScrollBar) && m_rowsPerPage < rows && rows > 1 && m_rowsPerPage > 1;
    if (!wanted) {
        delete m_scrollBar;
        m_scrollBar = nullptr;
        // Without a bar, both offsets are pulled back into the new range.
        m_targetScroll = std::min(m_targetScroll, GetLargestScrollOffset());
        m_scrollOffset = std::min(m_scrollOffset, GetLargestScrollOffset());
        return;
    }
    if (!m_scrollBar) {
        m_scrollBar = CreateScrollBar();
        // kPlaceNoSpacing keeps the list from growing to fit the bar.
        AddChild(m_scrollBar, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
    }
    PlaceScrollBar();
    // The range is in pixels. A line step is one row, and a page step is the window height.
    m_scrollBar->SetRange(0.0f, static_cast<float>(GetLargestScrollOffset()));
    m_scrollBar->SetLineStep(static_cast<float>(GetRowHeight()));
    m_scrollBar->SetPageStep(static_cast<float>(GetHeight()));
    // The target is clamped again against the new range.
    SetTargetScroll(m_targetScroll);
}

void CJListBox::PlaceScrollBar()
{
    if (!m_scrollBar) return;
    const int thickness = m_scrollBar->GetWidth();
    // The bar fills the right edge at full height.
    m_scrollBar->SetRect({GetWidth() - thickness, 0, GetWidth(), GetHeight()});
}

CJScrollBar* CJListBox::CreateScrollBar()
{
    // The list scrolls its rows itself from the bar's notices, so the bar has no owner to scroll.
    // It looks like the list: the same theme, font and background.
    auto* bar = new CJScrollBar(nullptr, kVerticalBar);
    bar->SetTheme(GetTheme());
    bar->SetFont(GetFont());
    bar->SetBackgroundColor(GetBackgroundColor());
    return bar;
}

void CJListBox::OnChildNotify(CJWindow* child, int code)
{
    if (child && child == m_scrollBar) {
        // A bar move sets the offset and the target together, with no smooth scrolling.
        if (code == kNotifyScrollPosition)
            m_scrollOffset = m_targetScroll = static_cast<int>(m_scrollBar->GetPosition());
        // Other notices from the bar are not passed on to the base class.
        return;
    }
    CJWindow::OnChildNotify(child, code);
}

void CJListBox::SetRect(const platform::Rect& rect)
{
    CJWindow::SetRect(rect);
    if (m_flags & kListPageFromHeight) {
        // With kListPageFromHeight, the page size is the height inside the margins divided by the
        // row height.
        m_pageSize = std::max(GetHeight() - 2 * GetMargin(), 0) / GetRowHeight();
        m_rowsPerPage = std::min(m_pageSize, GetRowCount());
        UpdateScrollBar();
    }
    PlaceScrollBar();
    if (m_scrollBar) m_scrollBar->SetPageStep(static_cast<float>(GetHeight()));
    // A resize centres the current row again.
    CentreCurrentRow();
}
