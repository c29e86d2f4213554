// The check box, the choice box and the progress bar.
#include "forms/InputControls.h"

#include <memory>

#include "forms/FormControl.h"
#include "ui/CallbackBinder.h"
#include "ui/CheckButton.h"
#include "ui/ComboBox.h"
#include "ui/ProgressBar.h"

namespace {

// The check box's box is drawn with a black bevel, under black text.
constexpr int kCheckBoxStyle = kBevelBlack;
// The row style and list option the choice box's lists take.
constexpr int kChoiceRowStyle = 4;
constexpr std::uint32_t kChoiceListOption = 0;
// The progress bar counts ticks up to this.
constexpr int kProgressMaximum = 100;

}  // namespace

// ---- The check box

void DeclareFormCheckBoxControl(ClassInfo* record)
{
    using C = CFormCheckBoxControl;
    // The help text set next goes to the last property added, the unchecked label, so these two
    // calls must stay together.
    record->AddProperty(new StringPropertyInfo("Default Label", Member<&C::m_defaultLabel>()));
    record->AddProperty(new StringPropertyInfo("UnChecked Label", Member<&C::m_uncheckedLabel>()));
    record->GetLastProperty()->SetHelpText("If this isn't empty, the CheckBox will display this when not checked");
    // The last argument makes the saved state default to checked, and AfterLoad copies the saved
    // state into the live one.
    record->AddProperty(new BoolPropertyInfo("Default State", Member<&C::m_defaultState>(), true));
}

FORM_CLASS(CFormCheckBoxControl, CFormControl, DeclareFormCheckBoxControl)

CFormCheckBoxControl::CFormCheckBoxControl() { ConstructOwnMembers(); }

CFormCheckBoxControl::~CFormCheckBoxControl() { DestroyOwnMembers(); }

void CFormCheckBoxControl::AfterLoad(ReferenceSlot* references)
{
    // The live state starts from the saved default on each load, before the base class finishes
    // loading, and keeps that value until a click or SetState changes it.
    m_state = m_defaultState;
    CFormControl::AfterLoad(references);
}

CJWindow* CFormCheckBoxControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    auto* box = new CJCheckButton(container, m_defaultLabel.GetText(), nullptr);
    box->SetBoxStyle(kCheckBoxStyle);
    box->SetTextColorRGB(0, 0, 0);
    AddToContainer(container, box, GetPosition().first, GetPosition().second);
    // A click runs ReadWindowState on this control, which copies the button's checked flag into
    // m_state and redraws the label for the new state.
    box->SetClickAction(
        std::make_unique<MemberBinder<CFormCheckBoxControl>>(this, &CFormCheckBoxControl::ReadWindowState));
    // Brings the new button up to the control's state and label and places it at its scaled
    // position.
    UpdateWindow();
    return box;
}

bool CFormCheckBoxControl::ReadWindowState()
{
    // Without a window the state is kept as it is, and the redraw that follows does nothing.
    if (m_window) m_state = static_cast<CJCheckButton*>(m_window)->GetChecked() != 0;
    UpdateWindow();
    return true;
}

void CFormCheckBoxControl::UpdateWindow()
{
    auto* box = static_cast<CJCheckButton*>(m_window);
    if (!box) return;
    box->SetChecked(m_state ? 1 : 0);
    // The unchecked label replaces the default only when the box is unchecked and that label is
    // non-empty: with "On" and "Off", unchecked shows "Off", but with an empty unchecked label
    // both states show "On".
    CString label(!m_state && m_uncheckedLabel.IsNotEmpty() ? m_uncheckedLabel : m_defaultLabel);
    // Escapes are turned into characters on a copy, so the stored labels keep their escaped form.
    UnescapeText(label);
    box->SetText(label.GetText());
    PlaceAtScaledPosition();
}

void CFormCheckBoxControl::ReplaceText(const CString& find, const CString& replacement)
{
    // Both labels are changed whichever one is shown, so a later change of state also shows the
    // replaced text.
    m_defaultLabel.ReplaceAll(find, replacement);
    m_uncheckedLabel.ReplaceAll(find, replacement);
    CFormControl::ReplaceText(find, replacement);
}

void CFormCheckBoxControl::SetState(bool state)
{
    // Sets the state from code without reading the window first, so it overrides whatever the
    // player last clicked.
    m_state = state;
    UpdateWindow();
}

// ---- The choice box

void DeclareFormChoiceBoxSelection(ClassInfo* record)
{
    record->AddProperty(new StringPropertyInfo("Selection", Member<&CFormChoiceBoxSelection::m_selection>()));
}

FORM_CLASS(CFormChoiceBoxSelection, CObject, DeclareFormChoiceBoxSelection)

CFormChoiceBoxSelection::CFormChoiceBoxSelection() { ConstructOwnMembers(); }

CFormChoiceBoxSelection::~CFormChoiceBoxSelection() { DestroyOwnMembers(); }

void DeclareFormChoiceBoxControl(ClassInfo* record)
{
    using C = CFormChoiceBoxControl;
    record->AddProperty(new IntegerPropertyInfo("Control Width", Member<&C::m_controlWidth>(),
                                                {.defaultValue = 30, .max = kMaxControlLength}));
    // The choices are stored as an item array of selection records, which grows by a fifth when it
    // must grow.
    record->AddProperty(new ItemArrayPropertyInfo("Choice List", Member<&C::m_ChoiceList>(),
                                                  CFormChoiceBoxSelection::GetStaticClassInfo(), 0,
                                                  ItemArrayPropertyInfo::Growth::ByAFifth));
    record->AddProperty(
        new IntegerPropertyInfo("Default Selection", Member<&C::m_defaultSelection>(), {.max = kMaxControlLength}));
}

FORM_CLASS(CFormChoiceBoxControl, CFormControl, DeclareFormChoiceBoxControl)

CFormChoiceBoxControl::CFormChoiceBoxControl() { ConstructOwnMembers(); }

CFormChoiceBoxControl::~CFormChoiceBoxControl() { DestroyOwnMembers(); }

CFormChoiceBoxSelection* CFormChoiceBoxControl::GetChoice(int i) const
{
    // Any index that is negative or at least the count gives null instead of reading past the
    // array.
    if (i < 0 || i >= m_ChoiceList.count) return nullptr;
    return static_cast<CFormChoiceBoxSelection*>(
        CFormChoiceBoxSelection::GetStaticClassInfo()->ArrayElement(m_ChoiceList.first, i));
}

void CFormChoiceBoxControl::AfterLoad(ReferenceSlot* references)
{
    // The selection starts from the saved default on each load.
    m_selection = m_defaultSelection;
    CFormControl::AfterLoad(references);
}

CJWindow* CFormChoiceBoxControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    // Item i of the model is choice i.
    m_items.Clear();
    // The model is cleared and rebuilt for each new window, so texts changed by ReplaceText show
    // up there; i stays below the count, so GetChoice never gives null here.
    for (int i = 0; i < GetChoiceCount(); ++i) m_items.Add(GetChoice(i)->Text().GetText());
    auto* combo = new CJComboBox(container, &m_items, 0, m_controlWidth);
    combo->SetRowStyles(kChoiceRowStyle);
    combo->SetListOption(kChoiceListOption);
    combo->SetModel(&m_items, kChoiceListOption);
    AddToContainer(container, combo, GetPosition().first, GetPosition().second);
    UpdateWindow();
    return combo;
}

void CFormChoiceBoxControl::UpdateWindow()
{
    auto* combo = static_cast<CJComboBox*>(m_window);
    if (!combo) return;
    PlaceAtScaledPosition();
    // m_selection is an index into m_items, and therefore into the choice list.
    combo->SelectItem(m_selection, false);
}

void CFormChoiceBoxControl::ReadWindowSelection()
{
    // Copies the chosen index out of the combo box; without a window the index last read or set
    // stays.
    if (m_window) m_selection = static_cast<CJComboBox*>(m_window)->GetChosenItem();
}

void CFormChoiceBoxControl::DestroyWindow()
{
    // The choice is read before the base class destroys the window, so it outlives the window and
    // is selected again in the next one.
    ReadWindowSelection();
    CFormControl::DestroyWindow();
}

void CFormChoiceBoxControl::ReplaceText(const CString& find, const CString& replacement)
{
    // Each choice's text is changed in place, and CreateWindow builds the list model from these
    // texts.
    for (int i = 0; i < GetChoiceCount(); ++i) GetChoice(i)->Text().ReplaceAll(find, replacement);
    CFormControl::ReplaceText(find, replacement);
}

int CFormChoiceBoxControl::GetSelection()
{
    // The window is read first, so an open box gives the player's current choice rather than the
    // one last stored.
    ReadWindowSelection();
    return m_selection;
}

// ---- The progress bar

void DeclareFormProgressBarControl(ClassInfo* record)
{
    using C = CFormProgressBarControl;
    record->AddProperty(new IntegerPropertyInfo("Width", Member<&C::m_width>(), {.max = kMaxControlLength}));
    record->AddProperty(new IntegerPropertyInfo("Height", Member<&C::m_height>(), {.max = kMaxControlLength}));
}

FORM_CLASS(CFormProgressBarControl, CFormControl, DeclareFormProgressBarControl)

CFormProgressBarControl::CFormProgressBarControl() { ConstructOwnMembers(); }

CFormProgressBarControl::~CFormProgressBarControl() { DestroyOwnMembers(); }

CJWindow* CFormProgressBarControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    // The bar's range is fixed at kProgressMaximum, and its text starts blank until UpdateWindow
    // sets it to the tick count.
    auto* bar = new CJProgressBar(themeSource, kProgressMaximum);
    bar->SetText("");
    AddToContainer(container, bar, GetPosition().first, GetPosition().second);
    UpdateWindow();
    return bar;
}

void CFormProgressBarControl::UpdateWindow()
{
    auto* bar = static_cast<CJProgressBar*>(m_window);
    if (!bar) return;
    // The saved width and height go through Scaled on every update, along with the placement.
    bar->SetSize(Scaled(m_width), Scaled(m_height));
    bar->SetTextInt(m_ticks);
    PlaceAtScaledPosition();
}

void CFormProgressBarControl::Tick()
{
    // The count has no upper bound in this code, and each change is shown at once as the bar's
    // text.
    ++m_ticks;
    UpdateWindow();
}

void CFormProgressBarControl::Reset()
{
    m_ticks = 0;
    UpdateWindow();
}
