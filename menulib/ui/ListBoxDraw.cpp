// Drawing the list box: smooth scrolling, the current row's marker and type-ahead match, the shown rows with their
// tree lines and pictures, and row texts split into the header's columns.
#include <algorithm>

#include "foundation/FolderCollection.h"
#include "frames/FrameInterface.h"
#include "ui/ClipScope.h"
#include "ui/DisabledLook.h"
#include "ui/Font.h"
#include "ui/Header.h"
#include "ui/ListBox.h"
#include "ui/ScreenWindow.h"
#include "ui/ToolkitStatics.h"

using platform::Rect;

namespace {

// The character passed to the font for a column whose fixedDigits is set; every other column
// passes 0.
constexpr int kFixedDigit = '8';
// The tick bit that blinks the type-ahead caret: it flips every 8 ticks, so the caret shows for 8
// ticks and then hides for 8.
constexpr std::uint32_t kBlinkBit = 8;

enum TreePicture : int {
    kFolderClosed,
    kFolderOpen,
    kFile
};

// The three tree pictures of the toolkit's icon set, looked up once per set.
CFrameInterface* TreePictureOf(TreePicture which)
{
    // The cache is keyed by the icon set's pointer, so a new set, or none, repeats the three
    // lookups; a name the set lacks leaves its picture null.
    static FolderCollection* lookedUpIn = nullptr;
    static CFrameInterface* pictures[3] = {};
    FolderCollection* icons = toolkit::GetIconSet();
    if (icons != lookedUpIn) {
        lookedUpIn = icons;
        const char* names[3] = {"Folder Closed Icon", "Folder Open Icon", "File Icon"};
        for (int i = 0; i < 3; ++i) {
            const int index = icons ? icons->FindIndex(names[i]) : -1;
            // The cast gives null when the loaded item is not a frame, and that picture is then
            // simply not drawn.
            pictures[i] = index < 0 ? nullptr : dynamic_cast<CFrameInterface*>(icons->GetOrLoad(index));
        }
    }
    // The names above follow the enum's order, so kFolderClosed, kFolderOpen and kFile index their
    // own pictures.
    return pictures[which];
}

int PictureWidth(CFrameInterface* picture) { return picture ? picture->GetBounds().Width() : 0; }

}  // namespace

CFrameInterface* CJListBox::GetExpandedPicture() { return TreePictureOf(kFolderOpen); }
CFrameInterface* CJListBox::GetCollapsedPicture() { return TreePictureOf(kFolderClosed); }
CFrameInterface* CJListBox::GetLeafPicture() { return TreePictureOf(kFile); }

int CJListBox::GetTreeMargin()
{
    // Only tree mode keeps a slot for pictures: the widest of the three, but never narrower than
    // one indent (pictures 12, 14 and 10 wide with an indent of 16 give 16).
    if (!m_tree) return 0;
    const int widest = std::max(
        {PictureWidth(GetExpandedPicture()), PictureWidth(GetCollapsedPicture()), PictureWidth(GetLeafPicture())});
    return std::max(widest, GetIndent());
}

void CJListBox::Draw(CFrameInterface* frame)
{
    const DisabledLook look(!IsEnabledWithParent());
    const int rowHeight = GetRowHeight();
    // One smooth-scroll step per frame: with rows 20 high, an offset of 0 aiming at 100 jumps to
    // 80, then creeps by 4 each frame until it is within 4.
    m_scrollOffset = ApproachWithin(m_scrollOffset, m_targetScroll, rowHeight);
    const Rect whole = Rect::OfSize(GetWidth(), GetHeight());
    if (!IsTransparent()) frame->FillRect(whole, GetBackgroundColor());
    if (m_flags & kListBevel) DrawBevel(GetFont(), frame, whole, kBevelSunken, kEdgeAll, false);
    const int margin = GetMargin();
    {
        // Rows are clipped to the area between the margins and left of the scroll bar.
        const ClipScope rowsOnly(frame, {0, margin, GetRowAreaWidth(), GetHeight() - margin});
        const int unit = DialogUnit();
        // A page of one row shows no marker unless the list has only that row.
        const bool marked = m_rowsPerPage > 1 || GetRowCount() == 1;
        if (m_currentRow >= 0 && marked) {
            // A row's top is one dialog unit plus its place less the scroll: unit 2, row 3, rows
            // 20 high and scroll 40 give 22.
            const int top = unit + m_currentRow * rowHeight - m_scrollOffset;
            DrawCurrentMarker(frame, top);
            // The x is where the row's text starts (GetTreeMargin is 0 outside tree mode); the
            // block is drawn before the rows, so the text lands on top of it.
            DrawTypeAhead(frame, margin + m_rows[m_currentRow].depth * GetIndent() + GetTreeMargin(), top + unit);
        }
        const int shown = std::max(GetHeight() - 2 * margin, 0);
        // Partly shown rows at both ends are included and the clip cuts them: scroll 45, rows 20
        // high and 100 shown give rows 2 to 7.
        const int last = std::min(GetRowCount() - 1, (m_scrollOffset + shown) / rowHeight);
        for (int row = std::max(m_scrollOffset / rowHeight, 0); row <= last; ++row)
            DrawRow(frame, row, margin + m_rows[row].depth * GetIndent(), unit + row * rowHeight - m_scrollOffset);
    }
    // Children such as the scroll bar are drawn last, outside the row clip.
    CJWindow::Draw(frame);
}

void CJListBox::DrawCurrentMarker(CFrameInterface* frame, int y)
{
    frame->FillRect({GetTreeMargin(), y, GetRowAreaWidth(), y + GetRowHeight()}, GetSelectColor());
}

bool CJListBox::TypeAheadMarked() const
{
    return !m_typed.IsEmpty() && ToolkitTicks() - m_typedTime < static_cast<std::uint32_t>(kTypeAheadMs);
}

void CJListBox::DrawTypeAhead(CFrameInterface* frame, int x, int y)
{
    CFont* font = GetFont();
    if (!font || !TypeAheadMarked()) return;
    // Keeps frames coming while the mark lasts, so it disappears and the caret blinks without
    // other input.
    toolkit::NoteLookMoving();
    const std::uint32_t now = ToolkitTicks();
    const CString text = GetRowText(m_currentRow);
    // The block starts after the text before the match and is as wide as the matched part of the
    // row's text.
    const int start = x + font->MeasureWidth(text, m_matchOffset);
    const int width = font->MeasureWidth(text.Mid(m_matchOffset, m_typed.GetLength()));
    frame->FillRect({start, y, start + width, y + font->GetHeight()}, GetTextColor());
    // The one-pixel caret after the match shows only with focus on a one-row page, during the
    // blink bit's on half.
    if (HasFocus() && m_rowsPerPage == 1 && (now & kBlinkBit))
        frame->FillRect({start + width, y, start + width + 1, y + font->GetHeight()}, GetTextColor());
}

void CJListBox::DrawRow(CFrameInterface* frame, int row, int x, int y)
{
    const ListRow& line = m_rows[row];
    int textX = x;
    if (m_tree) {
        DrawTreeLines(frame, line, y);
        CFrameInterface* picture = !line.hasChildren ? GetLeafPicture()
                                   : line.expanded   ? GetExpandedPicture()
                                                     : GetCollapsedPicture();
        const int margin = GetTreeMargin();
        if (picture) {
            const Rect bounds = picture->GetBounds();
            // The picture is centred in the tree margin's width and the row's height.
            frame->BlitAt(picture, x + (margin - bounds.Width()) / 2, y + (GetRowHeight() - bounds.Height()) / 2,
                          nullptr);
        }
        // The text moves past the tree margin even when no picture was found.
        textX += margin;
    }
    DrawRowText(frame, GetRowText(row), textX, y + DialogUnit());
}

void CJListBox::DrawTreeLines(CFrameInterface* frame, const ListRow& row, int top)
{
    const int indent = GetIndent();
    const int bottom = top + GetRowHeight();
    const int middle = top + GetRowHeight() / 2;
    const int margin = GetMargin();
    // The mask has no bits past depth 31, so deeper levels get no lines.
    const int deepest = std::min(row.depth, ListRow::kMaskDepths - 1);
    for (int level = 1; level <= deepest; ++level) {
        // Each level's line sits at the middle of its parent's picture slot: margin 2, indent 16
        // and tree margin 16 put level 2 at x 26.
        const int x = margin + (level - 1) * indent + GetTreeMargin() / 2;
        const bool last = (row.lastChildMask >> level) & 1u;
        // Ancestor levels carry a vertical only where that ancestor has siblings below it; the
        // row's own level gets a corner when it is the last child, else a tee.
        if (level < row.depth) {
            if (!last) DrawTreeVertical(frame, x, top, bottom);
        } else if (last) {
            DrawTreeCorner(frame, x, top, middle);
        } else {
            DrawTreeTee(frame, x, top, middle, bottom);
        }
    }
    // The branch runs from the row's own level line to the start of its picture slot.
    if (row.depth >= 1 && row.depth < ListRow::kMaskDepths)
        DrawTreeBranch(frame, margin + (row.depth - 1) * indent + GetTreeMargin() / 2, middle,
                       margin + row.depth * indent);
}

void CJListBox::DrawTreeCorner(CFrameInterface* frame, int x, int top, int middle)
{
    // The corner stops one pixel below the middle so it meets the branch.
    DrawTreeVertical(frame, x, top, middle + 1);
}

void CJListBox::DrawTreeTee(CFrameInterface* frame, int x, int top, int middle, int bottom)
{
    DrawTreeVertical(frame, x, top, bottom);
}

void CJListBox::DrawTreeVertical(CFrameInterface* frame, int x, int top, int bottom)
{
    frame->FillRect({x, top, x + 1, bottom}, GetOutlineColor());
}

void CJListBox::DrawTreeBranch(CFrameInterface* frame, int x, int middle, int right)
{
    frame->FillRect({x, middle, right, middle + 1}, GetOutlineColor());
}

void CJListBox::DrawRowText(CFrameInterface* frame, const CString& text, int x, int y)
{
    CFont* font = GetFont();
    if (!font) return;
    // Without a header of two or more columns the whole text is drawn as one piece.
    if (!m_header || m_header->GetColumnCount() < 2) {
        font->DrawText(frame, x, y, text);
        return;
    }
    const int margin = CJHeader::kTextMargin;
    int start = 0;
    // Tab-separated pieces go to the columns in order; once no tab is left, start becomes -1 and
    // later columns stay blank, and pieces beyond the last column are not drawn.
    for (int column = 0; column < m_header->GetColumnCount() && start >= 0; ++column) {
        const HeaderColumn& field = *m_header->GetColumn(column);
        const int end = text.FindChar('\t', start);
        const CString piece = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
        start = end < 0 ? -1 : end + 1;
        const Rect cell{field.left, y, std::min(field.left + field.width, GetRowAreaWidth()), y + font->GetHeight()};
        const ClipScope clip(frame, cell);
        // Start has already moved on, so a hidden column still uses up its piece and the later
        // pieces stay in their columns.
        if (clip.IsEmpty()) continue;
        // The first column keeps the row's indent when that lies further right than the cell's
        // margin.
        const int left = column == 0 ? std::max(x, cell.left + margin) : cell.left + margin;
        // The anchor depends on justification: the cell's centre, its right edge less the margin,
        // or the left position.
        const int at = field.justification == kJustifyCentre  ? (cell.left + cell.right) / 2
                       : field.justification == kJustifyRight ? cell.right - margin
                                                              : left;
        font->DrawText(frame, at, y, piece, field.justification, field.fixedDigits ? kFixedDigit : 0);
    }
}
