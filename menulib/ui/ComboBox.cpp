/*
 * Builds a one-row list part and an arrow button as children, sized so the arrow is a square as
 * tall as the list, and opens a drop-down list as a child of the parent window. m_dropDown is the
 * state that the open and close paths share: it is non-null exactly while a drop-down is open, and
 * Open does nothing while it is set. The drop-down talks back in two ways: child notifications
 * copy its current item into the list part, and OnDropDownClosed ends it, keeping the choice or
 * restoring the item remembered at opening.
 */
#include "ui/ComboBox.h"

#include <algorithm>

#include "ui/ToolkitKeys.h"

using platform::Rect;

namespace {

constexpr std::uint16_t kDownGlyph = 0x25BC;
constexpr int kLeastListWidth = 4;

}  // namespace

CJComboBox::CJComboBox(CJWindow* parent, IListModel* model, std::uint32_t flags, int widthUnits)
    : CJWindow(parent, "~CJComboBox"), m_model(model), m_flags(flags)
{
    SetTabStop(true);
    // The list part has no tree boxes, no scroll bar, one row per page and no tab stop, so the
    // combo box itself takes the focus and the keys.
    m_listPart = new CJListBox(this, model, flags | kListNoTreeBoxes | kListNoScrollBar, widthUnits, 0);
    m_listPart->SetTabStop(false);
    m_listPart->SetRowsPerPage(1);
    // The arrow is a toolkit button labelled U+25BC: it clicks (and sounds) when a press on it is released on it,
    // and its click, told to the combo box, opens the list.
    m_arrow = new CJButton(this, CString(&kDownGlyph, 1).EncodeUnicodeHex().GetText(), nullptr);
    m_arrow->SetTabStop(false);
    AddChild(m_listPart, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
    AddChild(m_arrow, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
    // The width is the list's width plus its height, which leaves a square for the arrow: a list
    // 100 wide and 20 high gives a combo box 120 by 20.
    const int height = m_listPart->GetHeight();
    SetSize(m_listPart->GetWidth() + height, height);
}

CJComboBox::~CJComboBox()
{
    // The drop-down forgets the combo box before it closes, so closing tells nothing to this
    // object while it is being destroyed.
    if (!m_dropDown) return;
    m_dropDown->ForgetCombo();
    m_dropDown->CloseList(false);
}

int CJComboBox::GetChosenItem() const { return m_listPart->GetCurrentItem(); }

void CJComboBox::SetModel(IListModel* model, std::uint32_t flags)
{
    m_model = model;
    m_flags = flags;
    m_listPart->SetModel(model, flags | kListNoTreeBoxes | kListNoScrollBar);
    // The drop-down gets the caller's flags as they are, without the list part's own additions.
    if (m_dropDown) m_dropDown->SetModel(model, flags);
}

void CJComboBox::SelectItem(int item, bool notify) { m_listPart->SelectItem(item, notify); }

void CJComboBox::SetRowStyles(int style)
{
    m_rowStyle = style;
    m_listPart->SetRowStyle(style);
    if (m_dropDown) m_dropDown->SetRowStyle(style);
}

// Keeps the model and replaces only the flags.
void CJComboBox::SetListOption(std::uint32_t flags) { SetModel(m_model, flags); }

void CJComboBox::SetBackgroundColor(const Color& color)
{
    CJWindow::SetBackgroundColor(color);
    if (m_listPart) m_listPart->SetBackgroundColor(color);
    if (m_arrow) m_arrow->SetBackgroundColor(color);
    if (m_dropDown) m_dropDown->SetBackgroundColor(color);
}

void CJComboBox::SetRect(const Rect& rect)
{
    CJWindow::SetRect(rect);
    // Before both parts exist, only the window's own rect changes.
    if (!m_listPart || !m_arrow) return;
    const int height = GetHeight();
    m_arrow->SetRect({GetWidth() - height, 0, GetWidth(), height});
    const int listWidth = GetWidth() - height;
    // The list part is resized only when more than 4 pixels remain beside the arrow: at height 24,
    // a width of 30 leaves 6 and resizes it, while 28 leaves 4 and keeps its old rect.
    if (listWidth > kLeastListWidth)
        m_listPart->SetRect(Rect::OfSize(listWidth, 2 * m_listPart->GetMargin() + m_listPart->GetRowHeight()));
}

// Opening and closing.

void CJComboBox::Open()
{
    // The drop-down is a child of the parent, so it can reach past the combo box's own rect;
    // without a parent there is nowhere to put it.
    if (m_dropDown || !GetParent()) return;
    // Escape or a press elsewhere restores this item when the drop-down closes.
    m_rememberedItem = GetChosenItem();
    m_dropDown = new CJDropDownList(this, m_model, m_flags, m_rowStyle);
    m_dropDown->SetBackgroundColor(GetBackgroundColor());
    m_dropDown->SelectItem(m_rememberedItem, false);
    m_dropDown->CentreCurrentRow();
    // The drop-down is placed before it is added, then activated so that keys reach it.
    PlaceDropDown();
    GetParent()->AddChildFront(m_dropDown, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
    GetParent()->ActivateChild(m_dropDown);
}

void CJComboBox::PlaceDropDown()
{
    const int height = m_dropDown->GetHeight();
    const int room = GetParent()->GetHeight();
    int top = GetRect().bottom;
    // Below if it fits, otherwise above; if above would start off the top, it sits at the parent's
    // bottom edge, or at 0. With a parent 200 high, a combo at 50..70 and a list 160 high: 70+160
    // > 200, 50-160 = -110, so top = max(40, 0) = 40.
    if (top + height > room) top = GetRect().top - height;
    if (top < 0) top = std::max(room - height, 0);
    m_dropDown->SetRect(Rect::At(GetRect().left, top, m_dropDown->GetWidth(), height));
}

void CJComboBox::OnDropDownClosed(CJDropDownList* list, bool keepChoice, bool takeFocus)
{
    // Closures of any other list are ignored; clearing m_dropDown first makes IsOpen false during
    // the notification below.
    if (list != m_dropDown) return;
    m_dropDown = nullptr;
    // Kept with an item, that item is shown; cancelled, the remembered item comes back, or the
    // list part shows no row when nothing was chosen before.
    if (keepChoice && list->GetCurrentItem() >= 0)
        m_listPart->SelectItem(list->GetCurrentItem(), false);
    else if (!keepChoice && m_rememberedItem >= 0)
        m_listPart->SelectItem(m_rememberedItem, false);
    else if (!keepChoice)
        m_listPart->SetCurrentRow(-1, false);
    if (takeFocus && GetParent()) GetParent()->ActivateChild(this);
    // The parent hears of a selection only when the choice is kept.
    if (keepChoice) NotifyParent(kNotifyListSelection);
}

void CJComboBox::OnChildNotify(CJWindow* child, int code)
{
    if (child && child == m_arrow) {
        if (IsEnabled()) Open();
        return;
    }
    if (child && child == m_dropDown) {
        // While open, each selection change in the drop-down is mirrored into the list part at
        // once, without notifying.
        if (code == kNotifyListSelection) m_listPart->SelectItem(m_dropDown->GetCurrentItem(), false);
        return;
    }
    CJWindow::OnChildNotify(child, code);
}

// Input while closed.

bool CJComboBox::OnMouseDown(int button, int x, int y)
{
    const bool onList = m_listPart->GetVisibleRect().Contains(x, y);
    // Only with the option on, the left button, a press inside the list part and the box enabled;
    // anything else goes to the base window.
    if (m_openOnListClick && button == 0 && onList && IsEnabled()) {
        Open();
        return true;
    }
    return CJWindow::OnMouseDown(button, x, y);
}

bool CJComboBox::OnKey(int code)
{
    if (!m_dropDown) switch (code) {
        case kKeyUp:
        // The same key goes to the new drop-down, so the first press already moves the choice;
        // false when Open made nothing, for example without a parent.
        case kKeyDown: Open(); return m_dropDown && m_dropDown->PassKey(code);
        case kKeyF4: Open(); return true;
        case kKeyEnter:
            // With the option off, Enter goes to the base window.
            if (!m_enterNotifies) break;
            NotifyParent(kNotifyListActivated);
            return true;
        default: break;
        }
    return CJWindow::OnKey(code);
}
