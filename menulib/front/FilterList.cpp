/*
 * Builds the list page's filter list: a window with one button per subset name of the list "Main",
 * stacked at fixed steps, with a radio mark drawn left of each. A click on a label, or a press and
 * release on the same mark, reaches Choose, which stores the entry and tells the listener. The
 * form control creates that window from its layout properties scaled to the page. Its listener
 * keeps the index and passes it to ArcadeState::SelectFilter, which writes it back through
 * SetSelectedIndex without calling the listener again.
 */
#include "front/FilterList.h"

#include <algorithm>

#include "forms/FormControl.h"
#include "foundation/FolderCollection.h"
#include "frames/Frame.h"
#include "frames/ScaledFrameHolder.h"
#include "front/ArcadeState.h"
#include "front/CatalogRecords.h"
#include "front/CatalogScreens.h"
#include "ui/Button.h"
#include "ui/CallbackBinder.h"
#include "ui/ToolkitStatics.h"

namespace {

// In design pixels: the entries' texts start right of their radio marks, which sit a little above them.
constexpr int kTextLeft = 30;
constexpr int kMarkLeft = 13;
constexpr int kMarkRaise = 3;
// The left button's number in OnMouseDown and OnMouseUp; no other button presses a mark.
constexpr int kLeftButton = 0;
constexpr const char* kPressedMark = "Main_Radio_Pressed";
constexpr const char* kNormalMark = "Main_Radio_Normal";

// The click of one entry.
class EntryClick : public CallbackBinder {
public:
    EntryClick(ReferralRadioList& list, int entry) : m_list(list), m_entry(entry) {}
    bool Fire() override
    {
        m_list.Choose(m_entry);
        return true;
    }

private:
    ReferralRadioList& m_list;
    int m_entry;
};

// The loaded mark comes back unscaled when truncating its scaled sides leaves them equal; a 20x20
// mark at scale 1.5 becomes a 30x30 copy. Null when the mark cannot be loaded.
CFrameInterface* Mark(bool pressed, float scale)
{
    FrameFolderCollection& frames = GetFrameCollection();
    auto* mark =
        static_cast<CFrameInterface*>(frames.GetOrLoad(frames.FindRequired(pressed ? kPressedMark : kNormalMark, -1)));
    if (!mark) return nullptr;
    const int width = static_cast<int>(mark->GetWidth() * scale);
    const int height = static_cast<int>(mark->GetHeight() * scale);
    return width == mark->GetWidth() && height == mark->GetHeight() ? mark : GetScaledFrame(mark, width, height);
}

// Empty when there is no list "Main"; a null subset adds no name.
std::vector<CString> SubsetNames()
{
    std::vector<CString> names;
    const CArcadeApplicationList* main = GetMainApplicationList();
    for (int i = 0; main && i < main->GetSubsetCount(); ++i)
        if (const CArcadeApplicationSubset* subset = main->GetSubset(i)) names.push_back(subset->m_SubsetDisplayName);
    return names;
}

}  // namespace

// ---- The radio list

ReferralRadioList::ReferralRadioList(CJWindow* parent, const std::vector<CString>& texts, int spaceAbove,
                                     int entryHeight, int textLeft, float layoutScale)
    : CJFrameWindow(parent, nullptr), m_spaceAbove(spaceAbove), m_entryHeight(entryHeight), m_layoutScale(layoutScale)
{
    SetDrawFrame(false);
    SetDraggable(false);  // the list stays where the page puts it
    // With 10 above and 24 per entry, entry 2's top is at 58.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* entry = new CJButton(this, texts[i].GetText(), nullptr);
        entry->SetHandCursor(true);
        entry->SizeToContent();
        // The action holds this list and the entry's index, so a click on the label reaches
        // Choose.
        entry->SetClickAction(std::make_unique<EntryClick>(*this, static_cast<int>(i)));
        AddChild(entry, kPlaceAtPosition, nullptr, textLeft, spaceAbove + static_cast<int>(i) * entryHeight,
                 kPlaceGapsInPixels | kPlaceNoSpacing);
        m_entries.push_back(entry);
    }
}

void ReferralRadioList::Choose(int entry)
{
    // The index is stored before the listener runs, so a listener reading GetSelectedIndex sees
    // the new entry.
    m_selectedIndex = entry;
    if (m_listener) m_listener(entry);
}

void ReferralRadioList::Draw(CFrameInterface* frame)
{
    CJFrameWindow::Draw(frame);
    // At scale 2, with 20 above and 40 per entry, entry 1's mark is drawn at (26, 54).
    const int left = LayoutPixels(m_layoutScale, kMarkLeft);
    const int raise = LayoutPixels(m_layoutScale, kMarkRaise);
    for (int i = 0; i < GetEntryCount(); ++i)
        if (CFrameInterface* mark = Mark(i == m_selectedIndex, m_layoutScale))
            frame->BlitAt(mark, left, m_spaceAbove - raise + i * m_entryHeight, nullptr);
}

int ReferralRadioList::EntryMarkAt(int x, int y) const
{
    // Every band's height uses the normal mark's height; with no mark loaded only the label's
    // height counts. The first band holding the point wins.
    const int top = m_spaceAbove - LayoutPixels(m_layoutScale, kMarkRaise);
    const CFrameInterface* mark = Mark(false, m_layoutScale);
    const int markSize = mark ? mark->GetHeight() : 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        const platform::Rect& label = m_entries[i]->GetRect();
        const int markTop = top + i * m_entryHeight;
        const platform::Rect band{0, std::min(markTop, label.top), label.left,
                                  std::max(markTop + markSize, label.bottom)};
        if (band.Contains(x, y)) return i;
    }
    return -1;
}

CSequence* ReferralRadioList::GetCursorForPoint(int x, int y)
{
    if (EntryMarkAt(x, y) >= 0) return GetToolkitCursor(kHandCursorSlot);
    return CJFrameWindow::GetCursorForPoint(x, y);
}

bool ReferralRadioList::OnMouseDown(int button, int x, int y)
{
    // The marks go first: the list itself would take the press to drag itself.
    const platform::Rect& screen = GetScreenRect();
    // The point arrives in screen coordinates and is made relative to the list; any other button
    // clears the pressed mark.
    m_pressedMark = button == kLeftButton ? EntryMarkAt(x - screen.left, y - screen.top) : -1;
    return m_pressedMark >= 0 || CJFrameWindow::OnMouseDown(button, x, y);
}

bool ReferralRadioList::OnMouseUp(int button, int x, int y)
{
    if (button != kLeftButton || m_pressedMark < 0) return CJFrameWindow::OnMouseUp(button, x, y);
    const int pressed = m_pressedMark;
    m_pressedMark = -1;
    const platform::Rect& screen = GetScreenRect();
    // A release elsewhere is still taken, and the press is forgotten either way.
    if (EntryMarkAt(x - screen.left, y - screen.top) == pressed) m_entries[pressed]->Click();
    return true;
}

// ---- The control

void DeclareFilterList(ClassInfo* record)
{
    using C = CFormReferralFilterListControl;
    // Each length property is capped at kMaxControlLength.
    const IntegerPropertyInfo::Options length{.max = kMaxControlLength};
    record->AddProperty(
        new IntegerPropertyInfo("Space Above First Entry", Member<&C::m_spaceAboveFirstEntry>(), length));
    record->AddProperty(new IntegerPropertyInfo("Space Below Last Entry", Member<&C::m_spaceBelowLastEntry>(), length));
    record->AddProperty(new IntegerPropertyInfo("Height Of Each Entry", Member<&C::m_heightOfEachEntry>(), length));
    record->AddProperty(new IntegerPropertyInfo("Width", Member<&C::m_width>(), length));
    record->AddProperty(new StringPropertyInfo("Title", Member<&C::m_title>()));
}

FORM_CLASS(CFormReferralFilterListControl, CFormControl, DeclareFilterList)

CFormReferralFilterListControl::CFormReferralFilterListControl() { ConstructOwnMembers(); }

CFormReferralFilterListControl::~CFormReferralFilterListControl() { DestroyOwnMembers(); }

CJWindow* CFormReferralFilterListControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    GetManagerData();
    const std::vector<CString> names = SubsetNames();
    const int above = Scaled(m_spaceAboveFirstEntry);
    const int entry = Scaled(m_heightOfEachEntry);
    auto* list = new ReferralRadioList(themeSource, names, above, entry, Scaled(kTextLeft), GetLayoutScale());
    // The entries come from the catalog, not the form file: their height is held to the control positions' range.
    const long long height =
        above + static_cast<long long>(entry) * static_cast<long long>(names.size()) + Scaled(m_spaceBelowLastEntry);
    // Summed as long long so a long catalog cannot overflow: 10 above, 5 entries of 24 and 6 below
    // make 136.
    list->SetSize(Scaled(m_width), static_cast<int>(std::min<long long>(height, kMaxControlPosition)));
    AddToContainer(container, list, Scaled(GetPosition().first), Scaled(GetPosition().second));
    list->SetListener([this](int index) {
        m_selectedIndex = index;
        GetArcadeState().SelectFilter(index);
    });
    // Shows the control's stored index on its window, when it has one.
    UpdateWindow();
    return list;
}

void CFormReferralFilterListControl::UpdateWindow()
{
    if (RadioList()) RadioList()->SetSelectedIndex(m_selectedIndex);
}

void CFormReferralFilterListControl::SetSelectedIndex(int index)
{
    m_selectedIndex = index;
    UpdateWindow();
}
