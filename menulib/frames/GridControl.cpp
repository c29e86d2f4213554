/*
 * A scrolling grid of equal-height rows whose columns come from an optional CJHeader, with one
 * selected row, mouse and keyboard selection, and activation by double click or Enter. Scrolling
 * runs through m_scrollTarget: the wheel, keys and selection move only the target, and Glide, run
 * at the end of each Draw, moves the view a step toward it, while the scroll bar, middle-button
 * dragging and layout set the target to the view. m_laidOut guards SetRect, and is cleared while
 * an own scroll bar is added, during a glide step and by SetRect itself, so those moves neither
 * relayout nor reset the target. An own scroll bar is created and removed as rows stop or start
 * fitting; an external bar is only emptied.
 */
#include "frames/GridControl.h"

#include <algorithm>

#include "frames/FrameInterface.h"
#include "ui/ClipScope.h"
#include "ui/Font.h"
#include "ui/Header.h"
#include "ui/ListBox.h"
#include "ui/ScrollBar.h"
#include "ui/ToolkitKeys.h"
#include "ui/ToolkitStatics.h"

using platform::Rect;

namespace {

constexpr const char* kGridName = "Grid Control";
constexpr int kLeftButton = 0;
constexpr std::uint32_t kLeftButtonBit = 1u << 0;
constexpr std::uint32_t kMiddleButtonBit = 1u << 2;
constexpr int kMiddleDragCursor = 10;

}  // namespace

CJGridControl::CJGridControl(CJWindow* parent, CJHeader* header) : CJWindow(parent, kGridName), m_header(header)
{
    SetTabStop(true);
    // Row height follows the font: a 12-point font gives rows of 14 pixels, and never less than 1,
    // since positions are divided by it.
    if (CFont* font = GetFont()) m_rowHeight = static_cast<unsigned>(std::max(1, font->GetRoundedPointSize() + 2));
    if (m_header) {
        m_gridLineColor = m_header->GetLineColor();
        // Column resizes reach the grid through this listener, which the destructor clears.
        m_header->SetResizeListener([this](CJHeader&, int) { OnColumnsChanged(); });
        LayOutHeader();
    }
    // From here on SetRect lays out the header and bar.
    m_laidOut = true;
}

CJGridControl::~CJGridControl()
{
    // The header outlives the grid: it must not call back into it.
    if (m_header) m_header->SetResizeListener(nullptr);
}

// Rows and selection.

void CJGridControl::SetRowHeight(unsigned pixels)
{
    // Rows of no height would divide every point by zero.
    m_rowHeight = std::max(1u, pixels);
}

void CJGridControl::SetRowCount(unsigned count)
{
    m_rowCount = count;
    const ScrollInfo* info = GetScrollInfo();
    // Width is kept from the scroll info when it has one, so only the height follows the rows; an
    // empty grid keeps a height of 1.
    const int width = info && info->contentWidth ? info->contentWidth : GetContentWidth();
    SetVirtualSize(width, count ? static_cast<int>(count * m_rowHeight) : 1);
    // A selection past the new last row moves to it; with no rows it becomes -1.
    if (m_selectedRow >= static_cast<int>(count)) m_selectedRow = static_cast<int>(count) - 1;
    const int contentHeight = GetScrollInfo() ? GetScrollInfo()->contentHeight : GetHeight();
    // A view reaching past the content is pulled back: 10 rows of 16 are 160 high, so a view of
    // 100 at 80 moves to 60.
    if (GetScrollY() + VisibleHeight() > contentHeight) ScrollToY(std::max(0, contentHeight - VisibleHeight()));
    // Clamps the target to the new range, so Glide does not aim past the end.
    SetScrollTarget(m_scrollTarget);
    UpdateScrollBar();
}

void CJGridControl::SetSelectedRow(int row, bool silent)
{
    // Any row but none is kept to the rows, compared unsigned: with no rows nothing is selected.
    if (row != kNoRow && static_cast<unsigned>(row) >= m_rowCount) row = static_cast<int>(m_rowCount) - 1;
    // Notice, scrolling and OnSelectionChanged happen only on a change; silent skips the parent's
    // notice alone.
    if (row != m_selectedRow) {
        m_selectedRow = row;
        if (!silent) NotifyParent(kNotifySelectionChanged);
        // Only the target moves; Glide brings the view to it.
        if (row != kNoRow) ScrollRowIntoView(row);
        OnSelectionChanged(row);
    }
    // The bar is set to the target even without a change, and without a notice back to
    // OnChildNotify.
    if (m_scrollBar) m_scrollBar->SetPosition(static_cast<float>(m_scrollTarget), true);
}

int CJGridControl::RowAtPoint(int, int y) const
{
    if (m_rowCount == 0) return kNoRow;
    // y is in screen coordinates. With the grid's screen top at 100, scrolled by 40, y 130 with
    // rows of 16 gives (130 + 40 - 100) / 16 = row 4. The result is not held to the row count;
    // SetSelectedRow clamps it.
    return (y + GetScrollY() - GetScreenRect().top) / static_cast<int>(m_rowHeight);
}

// Scrolling.

void CJGridControl::SetScrollTarget(int offset)
{
    const int contentHeight = GetScrollInfo() ? GetScrollInfo()->contentHeight : GetHeight();
    const int range = contentHeight - VisibleHeight();
    // With content no taller than the view there is nothing to scroll and the target is 0.
    m_scrollTarget = range <= 0 ? 0 : std::clamp(offset, 0, range);
}

void CJGridControl::ScrollRowIntoView(int row)
{
    // The target moves as little as shows the whole row: rows of 16, a view of 100 and a target of
    // 0 put row 7 at 112 to 127, so the target becomes 28.
    const int top = row * static_cast<int>(m_rowHeight);
    const int bottom = (row + 1) * static_cast<int>(m_rowHeight) - 1;
    if (top < m_scrollTarget) m_scrollTarget = top;
    if (bottom >= m_scrollTarget + VisibleHeight()) m_scrollTarget = bottom - VisibleHeight() + 1;
}

// An external bar takes no width from the grid.
int CJGridControl::BarWidth() const { return m_scrollBar && !m_externalScrollBar ? m_scrollBar->GetWidth() : 0; }

void CJGridControl::SetExternalScrollBar(CJScrollBar* bar)
{
    // An own bar is deleted first; passing null leaves none, and UpdateScrollBar may then make a
    // new own one.
    if (m_scrollBar && !m_externalScrollBar) RemoveScrollBar();
    m_scrollBar = bar;
    m_externalScrollBar = bar != nullptr;
    UpdateScrollBar();
}

CJScrollBar* CJGridControl::CreateScrollBar() { return new CJScrollBar(this, kVerticalBar); }

void CJGridControl::UpdateScrollBar()
{
    // Before the grid has a size there is nothing to measure.
    if (GetWidth() <= 0 || GetHeight() <= 0) return;
    // Rows that fit whole, capped at the row count: a view of 100 with rows of 16 holds 6.
    const unsigned fitting = std::min(static_cast<unsigned>(VisibleHeight()) / m_rowHeight, m_rowCount);
    // A bar appears only when some rows do not fit and more than one does.
    if (fitting < m_rowCount && m_rowCount > 1 && fitting > 1) {
        EnsureScrollBar();
        SetBarRange();
        return;
    }
    if (m_externalScrollBar) {
        // An external bar is emptied rather than removed, since RemoveScrollBar leaves it alone.
        m_scrollBar->SetRange(0.0f, 0.0f);
        m_scrollBar->SetPageStep(0.0f);
        m_scrollBar->SetLineStep(0.0f);
        return;
    }
    RemoveScrollBar();
}

void CJGridControl::EnsureScrollBar()
{
    if (m_externalScrollBar) return;
    if (!m_scrollBar) {
        // With m_laidOut false, a SetRect reached while the bar is added does no layout; the
        // header is laid out once afterwards.
        m_laidOut = false;
        m_scrollBar = CreateScrollBar();
        AddChild(m_scrollBar, 0, nullptr, 0, 0, kPlaceNoSpacing);
        m_laidOut = true;
        LayOutHeader();
    }
    // Inside the grid's right edge, level with the view: the rows give up the bar's width.
    m_scrollBar->SetRect(
        Rect::At(GetWidth() - m_scrollBar->GetWidth(), GetScrollY(), m_scrollBar->GetWidth(), GetHeight()));
}

void CJGridControl::RemoveScrollBar()
{
    if (!m_scrollBar || m_externalScrollBar) return;
    CJScrollBar* bar = m_scrollBar;
    // Cleared before the delete, so m_scrollBar never names a deleted bar.
    m_scrollBar = nullptr;
    delete bar;
    // The rows' width changes with the bar, so the header is laid out again.
    LayOutHeader();
}

void CJGridControl::SetBarRange()
{
    const int contentHeight = GetScrollInfo() ? GetScrollInfo()->contentHeight : GetHeight();
    // The range runs to the last scroll offset, a page is the view and a line one row.
    m_scrollBar->SetRange(0.0f, static_cast<float>(std::max(0, contentHeight - VisibleHeight())));
    m_scrollBar->SetPageStep(static_cast<float>(VisibleHeight()));
    m_scrollBar->SetLineStep(static_cast<float>(m_rowHeight));
}

void CJGridControl::LayOutHeader()
{
    if (!m_header) return;
    m_header->SetTotalWidth(RowsWidth() + 1);
    m_header->LayOutColumns();
}

void CJGridControl::SetRect(const Rect& rect)
{
    CJWindow::SetRect(rect);
    // Skipped while another layout or a glide step is under way; cleared here so the calls below
    // cannot start it again.
    if (!m_laidOut) return;
    m_laidOut = false;
    LayOutHeader();
    if (m_scrollBar && !m_externalScrollBar) m_scrollBar->MoveTo(GetWidth() - m_scrollBar->GetWidth(), GetScrollY());
    // Any layout takes the target to the view, which is why Glide clears m_laidOut around its own
    // move.
    m_scrollTarget = GetScrollY();
    m_laidOut = true;
    UpdateScrollBar();
}

void CJGridControl::OnChildNotify(CJWindow* child, int code)
{
    if (code != kNotifyScrollPosition) {
        CJWindow::OnChildNotify(child, code);
        return;
    }
    // Only the grid's own or external bar steers here, and target and view jump together, with no
    // glide.
    if (!m_scrollBar || child != m_scrollBar) return;
    m_scrollTarget = static_cast<int>(m_scrollBar->GetPosition());
    ScrollToY(m_scrollTarget);
}

void CJGridControl::Glide()
{
    // Run from every Draw, so each draw moves the view one step until it reaches the target.
    const int current = GetScrollY();
    if (current == m_scrollTarget) return;
    const int next = ApproachWithin(current, m_scrollTarget, static_cast<int>(m_rowHeight));
    // Moving the view lays the window out again, which would take the target to the view: not while gliding.
    m_laidOut = false;
    ScrollToY(next);
    m_laidOut = true;
    // The bar follows without telling: its notice would make the target jump to this step and end the glide.
    if (m_scrollBar) m_scrollBar->SetPosition(static_cast<float>(GetScrollY()), true);
}

// Drawing.

void CJGridControl::DrawSelectedRowBackground(int, CFrameInterface* frame, const Rect& rowRect)
{
    frame->FillRect(rowRect, GetSelectColor());
}

void CJGridControl::Draw(CFrameInterface* frame)
{
    if (m_rowCount > 0) {
        const Rect clip = frame->GetBounds();
        const int height = static_cast<int>(m_rowHeight);
        // Frame coordinates are content coordinates: a clip from 40 to 100 with rows of 16 draws
        // rows 2 to 6, the last held to the last row.
        const int first = std::max(0, clip.top / height);
        const int last = std::min(static_cast<int>(m_rowCount) - 1, clip.bottom / height);
        for (int row = first; row <= last; ++row) DrawRow(row, frame);
    }
    // Column lines go over the rows, child windows over both, and the glide step comes last.
    DrawColumnLines(frame);
    CJWindow::Draw(frame);
    Glide();
}

void CJGridControl::DrawRow(int row, CFrameInterface* frame)
{
    const int height = static_cast<int>(m_rowHeight);
    const Rect rowRect{0, row * height, RowsWidth(), (row + 1) * height};
    if (row == m_selectedRow) DrawSelectedRowBackground(row, frame, rowRect);
    const int columns = m_header ? m_header->GetColumnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        const HeaderColumn* info = m_header->GetColumn(column);
        // Each cell is its column's span cut to the row and the clip; drawing is clipped to it,
        // but DrawCell gets the whole row's rectangle.
        const Rect cell = Rect{info->left, rowRect.top, info->left + info->width, rowRect.bottom}
                              .Intersected({rowRect.left, rowRect.top, rowRect.right, rowRect.bottom})
                              .Intersected(frame->GetBounds());
        if (cell.IsEmpty()) continue;
        const ClipScope clip(frame, cell);
        DrawCell(row, column, frame, rowRect);
    }
    // The row's last pixel line is the grid line under it.
    frame->FillRect({0, rowRect.bottom - 1, RowsWidth(), rowRect.bottom}, m_gridLineColor);
}

void CJGridControl::DrawColumnLines(CFrameInterface* frame)
{
    const int columns = m_header ? m_header->GetColumnCount() : 0;
    // Column edges are summed from widths, not read from each column's left; each line is its
    // column's last pixel, spanning the view from its scroll offset.
    int right = 0;
    const int top = GetScrollY();
    for (int column = 0; column < columns; ++column) {
        right += m_header->GetColumn(column)->width;
        frame->FillRect({right - 1, top, right, top + GetHeight()}, m_gridLineColor);
    }
}

// Input.

bool CJGridControl::OnButtonPress(int x, int y, int dx, int dy, std::uint32_t buttons, CSequence*& cursor)
{
    // m_inDoubleClick is set only while OnDoubleClick hands the click to the base window; presses
    // then go straight to the base.
    if (!m_inDoubleClick) {
        if (buttons & kMiddleButtonBit) {
            cursor = GetToolkitCursor(kMiddleDragCursor);
            // The view moves by the opposite of the mouse's vertical movement, and the target
            // follows so Glide does not pull it back.
            ScrollBy(0, -dy);
            m_scrollTarget = GetScrollY();
            return true;
        }
        if ((buttons & kLeftButtonBit) && GetVisibleRect().Contains(x, y)) {
            const int row = RowAtPoint(x, y);
            // A left press inside the view is taken even when there are no rows to select.
            if (m_rowCount > 0 && row != kNoRow) SetSelectedRow(row, false);
            return true;
        }
    }
    return CJWindow::OnButtonPress(x, y, dx, dy, buttons, cursor);
}

bool CJGridControl::OnDoubleClick(int button, int x, int y, bool& pressToo)
{
    if (button != kLeftButton) return false;
    m_inDoubleClick = true;
    // The base window gets the click first; if it takes it, pressToo asks for the press as well,
    // otherwise the row the first press selected is activated.
    const bool taken = CJWindow::OnMouseDown(button, x, y);
    m_inDoubleClick = false;
    if (taken) {
        pressToo = true;
        return true;
    }
    ActivateRow(m_selectedRow);
    return true;
}

void CJGridControl::ActivateRow(int row)
{
    // The parent hears first, then OnActivate; Enter and double click activate even when no row is
    // selected.
    NotifyParent(kNotifyRowActivated);
    OnActivate(row);
}

bool CJGridControl::OnWheel(int steps, int, int)
{
    // Positive steps scroll up by kWheelPixels each; the target is clamped and the view glides to
    // it.
    SetScrollTarget(m_scrollTarget - kWheelPixels * steps);
    return true;
}

bool CJGridControl::OnKey(int code)
{
    const int last = static_cast<int>(m_rowCount) - 1;
    int row = m_selectedRow;
    switch (code) {
    case kKeyUp:
        // Up on the first row is taken with no change; from no selection both Up and Down select
        // row 0.
        if (row == 0) return true;
        row = row == kNoRow ? 0 : row - 1;
        break;
    case kKeyDown: row = row == kNoRow ? 0 : row + 1; break;
    case kKeyHome: row = 0; break;
    // Rows out of range, as from Down on the last row or End with no rows, are clamped by
    // SetSelectedRow.
    case kKeyEnd: row = last; break;
    case kKeyEnter: ActivateRow(m_selectedRow); return true;
    default: return CJWindow::OnKey(code);
    }
    SetSelectedRow(row, false);
    return true;
}
