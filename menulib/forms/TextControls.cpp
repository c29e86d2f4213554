// The label and the text entry.
#include "forms/TextControls.h"

#include "forms/FormControl.h"
#include "ui/EditBox.h"
#include "ui/StaticText.h"

// ---- The label

void DeclareFormStaticControl(ClassInfo* record)
{
    using C = CFormStaticControl;
    record->AddProperty(new StringPropertyInfo("Text", Member<&C::m_defaultText>()));
    record->AddProperty(new IntegerPropertyInfo("Wrap Width", Member<&C::m_wrapWidth>(),
                                                {.defaultValue = 64, .max = kMaxControlLength}));
    record->AddProperty(new BoolPropertyInfo("Use Finger Cursor", Member<&C::m_useFingerCursor>()));
}

FORM_CLASS(CFormStaticControl, CFormControl, DeclareFormStaticControl)

CFormStaticControl::CFormStaticControl() { ConstructOwnMembers(); }

CFormStaticControl::~CFormStaticControl() { DestroyOwnMembers(); }

void CFormStaticControl::AfterLoad(ReferenceSlot* references)
{
    // The shown text starts from the saved default on each load, and SetText changes only this
    // shown copy.
    m_text = m_defaultText;
    CFormControl::AfterLoad(references);
}

CJWindow* CFormStaticControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    auto* label = new CJStaticText(themeSource, m_text.GetText());
    label->SetBevelWidth(2);
    label->SetHandCursor(m_useFingerCursor);
    // kPlaceNoSpacing is added to the label's existing placement flags, keeping the others.
    label->SetPlacementFlags(label->GetPlacementFlags() | kPlaceNoSpacing);
    AddToContainer(container, label, GetPosition().first, GetPosition().second);
    UpdateWindow();
    return label;
}

void CFormStaticControl::UpdateWindow()
{
    auto* label = static_cast<CJStaticText*>(m_window);
    if (!label) return;
    CString text(m_text);
    UnescapeText(text);
    // The width is set to 0 first, so setting the text sizes the label to its unwrapped text, and
    // that width is then compared with the wrap width.
    label->SetWidth(0);
    label->SetText(text.GetText());
    const int wrapWidth = Scaled(m_wrapWidth);
    CFont* font = label->GetFont();
    // Text is wrapped only when there is a font and the unwrapped text is wider than the scaled
    // wrap width; text that fits keeps its own width.
    if (font && wrapWidth < label->GetWidth()) {
        // The wrapped lines size the label as its own lines do, margins included, so none is cut off.
        label->SetText(font->WrapText(text, wrapWidth).GetText());
        label->SetWidth(wrapWidth);
    }
    PlaceAtScaledPosition();
}

void CFormStaticControl::ReplaceText(const CString& find, const CString& replacement)
{
    // Both the current and the default text are changed, so a later RestoreDefaultText gives the
    // replaced text too.
    m_text.ReplaceAll(find, replacement);
    m_defaultText.ReplaceAll(find, replacement);
    CFormControl::ReplaceText(find, replacement);
}

void CFormStaticControl::SetText(const CString& text)
{
    // The text is stored as given, escapes included, and UpdateWindow unescapes a copy for
    // display.
    m_text = text;
    UpdateWindow();
}

// ---- The text entry

void DeclareFormEditControl(ClassInfo* record)
{
    using C = CFormEditControl;
    record->AddProperty(new IntegerPropertyInfo("Control Width", Member<&C::m_controlWidth>(),
                                                {.defaultValue = 30, .max = kMaxControlLength}));
    // The help text goes to the last property added, the width, so it must follow that property
    // directly.
    record->GetLastProperty()->SetHelpText("This is the width of the edit box.");
    record->AddProperty(new BoolPropertyInfo("Is Editable", Member<&C::m_isEditable>(), true));
    record->AddProperty(new StringPropertyInfo("Default Text", Member<&C::m_defaultText>()));
}

FORM_CLASS(CFormEditControl, CFormControl, DeclareFormEditControl)

CFormEditControl::CFormEditControl() { ConstructOwnMembers(); }

CFormEditControl::~CFormEditControl() { DestroyOwnMembers(); }

void CFormEditControl::AfterLoad(ReferenceSlot* references)
{
    // The form file's escapes are turned into their characters here, once: what the player types later is kept as
    // typed.
    m_text = m_defaultText;
    UnescapeText(m_text);
    CFormControl::AfterLoad(references);
}

CJWindow* CFormEditControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    // The box is made with the current text, and UpdateWindow then sets its width, text and
    // editability.
    auto* edit = new CJEditBox(container, m_text.GetText());
    AddToContainer(container, edit, GetPosition().first, GetPosition().second);
    UpdateWindow();
    return edit;
}

void CFormEditControl::UpdateWindow()
{
    auto* edit = static_cast<CJEditBox*>(m_window);
    if (!edit) return;
    const int width = Scaled(m_controlWidth);
    // The width only grows: a box already wider than the scaled control width keeps its width.
    if (edit->GetWidth() < width) edit->SetWidth(width);
    // m_text was already unescaped in AfterLoad, so it goes in as it is.
    edit->SetText(m_text.GetText());
    edit->SetEditable(m_isEditable);
    PlaceAtScaledPosition();
}

void CFormEditControl::ReadWindowText()
{
    // Without a window the text last stored stays.
    if (m_window) m_text = m_window->GetText();
}

void CFormEditControl::DestroyWindow()
{
    // The typed text is read before the base class destroys the window, so it carries over to the
    // next window.
    ReadWindowText();
    CFormControl::DestroyWindow();
}

void CFormEditControl::ReplaceText(const CString& find, const CString& replacement)
{
    // The replacement works on the stored text without reading an open window first.
    m_text.ReplaceAll(find, replacement);
    m_defaultText.ReplaceAll(find, replacement);
    CFormControl::ReplaceText(find, replacement);
}

CString CFormEditControl::GetText()
{
    // The window is read first, so an open box gives what the player has typed so far.
    ReadWindowText();
    return m_text;
}

void CFormEditControl::SetText(const CString& text)
{
    // Unlike the default text, text set here is stored and shown without unescaping.
    m_text = text;
    UpdateWindow();
}
