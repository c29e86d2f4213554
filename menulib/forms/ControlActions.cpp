/*
 * Form actions that find a named control of the form now shown, through FindCurrentControl, and
 * then read or change it: a label's text, an edit box's text, a check box's state, and checks on
 * an edit box's text and a choice box's selection. Each class has a Declare function, which names
 * the properties a form file sets, a FORM_CLASS registration that ties it to CFormAction and that
 * declarer, and an Execute that answers false when no control of that name and class is found. The
 * two checks run their configured failure action through RunFormAction and answer false; a passing
 * check answers true.
 */
#include "forms/ControlActions.h"

#include "forms/FormManager.h"
#include "forms/InputControls.h"
#include "forms/TextControls.h"

namespace {

// One character as a text of its own (UTF-16 past the 8-bit range).
CString CharacterText(std::uint16_t character)
{
    // Codes below 256 go through the one-char narrow constructor. A code of 300 takes the UTF-16
    // branch as a single 16-bit unit.
    if (character < 256) {
        const char narrow = static_cast<char>(character);
        return CString(&narrow, 1);
    }
    return CString(&character, 1);
}

}  // namespace

// ---- Labels

void DeclareFormActionSetTextInFormStaticControl(ClassInfo* record)
{
    using A = CFormActionSetTextInFormStaticControl;
    // Form files name each property by this quoted text, so renaming it changes which file entries
    // fill the member.
    record->AddProperty(new StringPropertyInfo("Name Of Form Static Control", Member<&A::m_controlName>()));
    record->AddProperty(new StringPropertyInfo("Text", Member<&A::m_text>()));
}

FORM_CLASS(CFormActionSetTextInFormStaticControl, CFormAction, DeclareFormActionSetTextInFormStaticControl)

CFormActionSetTextInFormStaticControl::CFormActionSetTextInFormStaticControl() { ConstructOwnMembers(); }

CFormActionSetTextInFormStaticControl::~CFormActionSetTextInFormStaticControl() { DestroyOwnMembers(); }

// Answers false only when the label is missing. Otherwise it sets the stored text as given and
// answers true.
bool CFormActionSetTextInFormStaticControl::Execute()
{
    auto* label = FindCurrentControl<CFormStaticControl>(m_controlName);
    if (!label) return false;
    label->SetText(m_text);
    return true;
}

void DeclareFormActionRestoreDefaultTextInFormStaticControl(ClassInfo* record)
{
    record->AddProperty(new StringPropertyInfo(
        "Name Of Form Static Control", Member<&CFormActionRestoreDefaultTextInFormStaticControl::m_controlName>()));
}

FORM_CLASS(CFormActionRestoreDefaultTextInFormStaticControl, CFormAction,
           DeclareFormActionRestoreDefaultTextInFormStaticControl)

CFormActionRestoreDefaultTextInFormStaticControl::CFormActionRestoreDefaultTextInFormStaticControl()
{
    ConstructOwnMembers();
}

CFormActionRestoreDefaultTextInFormStaticControl::~CFormActionRestoreDefaultTextInFormStaticControl()
{
    DestroyOwnMembers();
}

bool CFormActionRestoreDefaultTextInFormStaticControl::Execute()
{
    // A missing label gives false. Otherwise the label goes back to its default text.
    auto* label = FindCurrentControl<CFormStaticControl>(m_controlName);
    if (!label) return false;
    label->RestoreDefaultText();
    return true;
}

// ---- Edit boxes and check boxes

void DeclareFormActionClearFormEditControl(ClassInfo* record)
{
    record->AddProperty(
        new StringPropertyInfo("Name Of Form Edit Control", Member<&CFormActionClearFormEditControl::m_controlName>()));
}

FORM_CLASS(CFormActionClearFormEditControl, CFormAction, DeclareFormActionClearFormEditControl)

CFormActionClearFormEditControl::CFormActionClearFormEditControl() { ConstructOwnMembers(); }

CFormActionClearFormEditControl::~CFormActionClearFormEditControl() { DestroyOwnMembers(); }

// Clears the box by setting an empty text. A missing edit box answers false.
bool CFormActionClearFormEditControl::Execute()
{
    auto* edit = FindCurrentControl<CFormEditControl>(m_controlName);
    if (!edit) return false;
    edit->SetText(CString());
    return true;
}

void DeclareFormActionSetFormCheckBoxControlState(ClassInfo* record)
{
    using A = CFormActionSetFormCheckBoxControlState;
    record->AddProperty(new StringPropertyInfo("Name Of Form Check Box Control", Member<&A::m_controlName>()));
    record->AddProperty(new BoolPropertyInfo("New State", Member<&A::m_newState>()));
}

FORM_CLASS(CFormActionSetFormCheckBoxControlState, CFormAction, DeclareFormActionSetFormCheckBoxControlState)

CFormActionSetFormCheckBoxControlState::CFormActionSetFormCheckBoxControlState() { ConstructOwnMembers(); }

CFormActionSetFormCheckBoxControlState::~CFormActionSetFormCheckBoxControlState() { DestroyOwnMembers(); }

bool CFormActionSetFormCheckBoxControlState::Execute()
{
    auto* box = FindCurrentControl<CFormCheckBoxControl>(m_controlName);
    if (!box) return false;
    box->SetState(m_newState);
    return true;
}

void DeclareFormActionGetFormCheckBoxControlState(ClassInfo* record)
{
    record->AddProperty(new StringPropertyInfo("Name Of Form Check Box Control",
                                               Member<&CFormActionGetFormCheckBoxControlState::m_controlName>()));
}

FORM_CLASS(CFormActionGetFormCheckBoxControlState, CFormAction, DeclareFormActionGetFormCheckBoxControlState)

CFormActionGetFormCheckBoxControlState::CFormActionGetFormCheckBoxControlState() { ConstructOwnMembers(); }

CFormActionGetFormCheckBoxControlState::~CFormActionGetFormCheckBoxControlState() { DestroyOwnMembers(); }

// A missing check box and an unchecked one both answer false, so the result cannot tell the two
// apart.
bool CFormActionGetFormCheckBoxControlState::Execute()
{
    auto* box = FindCurrentControl<CFormCheckBoxControl>(m_controlName);
    return box && box->GetState();
}

// ---- The check of an edit box's text

void DeclareFormActionValidateFormEditControlGeneral(ClassInfo* record)
{
    using A = CFormActionValidateFormEditControlGeneral;
    record->AddProperty(new StringPropertyInfo("Name Of Form Edit Control", Member<&A::m_controlName>()));
    record->AddProperty(new StringPropertyInfo("Legal Characters", Member<&A::m_legalCharacters>()));
    record->GetLastProperty()->SetHelpText("If not empty, only these character are allowed in the edit field.");
    record->AddProperty(new StringPropertyInfo("Required Characters", Member<&A::m_requiredCharacters>()));
    record->GetLastProperty()->SetHelpText("Legal values must contain at least one of each of these characters");
    record->AddProperty(new IntegerPropertyInfo("Minimum Length", Member<&A::m_minimumLength>()));
    record->AddProperty(new IntegerPropertyInfo("Maximum Length", Member<&A::m_maximumLength>(), 9999));
    record->AddProperty(
        new StringPropertyInfo("Name Of Illegal Character Warning String Control", Member<&A::m_illegalWarningName>()));
    record->AddProperty(
        new StringPropertyInfo("Name Of Missing Character Warning String Control", Member<&A::m_missingWarningName>()));
    AddActionProperty(record, "Empty Action", PointerMember<&A::m_emptyAction>());
    AddActionProperty(record, "Too Short Action", PointerMember<&A::m_tooShortAction>());
    AddActionProperty(record, "Too Long Action", PointerMember<&A::m_tooLongAction>());
    AddActionProperty(record, "Illegal Character Action", PointerMember<&A::m_illegalCharacterAction>());
    AddActionProperty(record, "Missing Character Action", PointerMember<&A::m_missingCharacterAction>());
}

FORM_CLASS(CFormActionValidateFormEditControlGeneral, CFormAction, DeclareFormActionValidateFormEditControlGeneral)

CFormActionValidateFormEditControlGeneral::CFormActionValidateFormEditControlGeneral() { ConstructOwnMembers(); }

CFormActionValidateFormEditControlGeneral::~CFormActionValidateFormEditControlGeneral() { DestroyOwnMembers(); }

// The label is looked up by the name passed in, so the illegal and missing checks may share one
// label or use two. Example: a displayed text "Bad character %c" and c '#' become "Bad character
// #". A label with no "%c" is set to its own text again. A missing label shows nothing, but the
// caller still runs its failure action.
void CFormActionValidateFormEditControlGeneral::ShowWarning(const CString& labelName, std::uint16_t character)
{
    auto* label = FindCurrentControl<CFormStaticControl>(labelName);
    if (!label) return;
    // The template is the text shown now: once used it holds no "%c" until the default text comes back.
    CString warning(label->GetDisplayedText());
    warning.ReplaceFirst("%c", CharacterText(character));
    label->SetText(warning);
}

// Lets each failing branch of Execute run its action and answer false in a single return. The
// action is passed on unchanged, even when none is set.
bool CFormActionValidateFormEditControlGeneral::Fail(CFormAction* action) const
{
    RunFormAction(action);
    return false;
}

// The checks run in a fixed order and stop at the first failure: length, then legal characters,
// then required characters. A text that is both too long and holds illegal characters reports only
// the too-long failure.
bool CFormActionValidateFormEditControlGeneral::Execute()
{
    auto* edit = FindCurrentControl<CFormEditControl>(m_controlName);
    if (!edit) return false;
    const CString text = edit->GetText();
    const auto length = static_cast<std::uint32_t>(text.GetLength());
    // Example: with minimum 3, "ab" runs the too-short action and "" runs the empty action. With
    // minimum 0, an empty text passes both length checks and goes on to the character checks.
    if (length < static_cast<std::uint32_t>(m_minimumLength))
        return Fail(length == 0 ? m_emptyAction : m_tooShortAction);
    if (length > static_cast<std::uint32_t>(m_maximumLength)) return Fail(m_tooLongAction);
    const CString::CharacterView characters = text.Characters();
    // An empty legal set allows every character. Otherwise the first character not in the set is
    // the one the warning names: with legal "0123456789", the text "12a4" reports 'a'.
    if (m_legalCharacters.IsNotEmpty()) {
        const CString::CharacterView legal = m_legalCharacters.Characters();
        for (const std::uint16_t c : characters) {
            if (legal.Find(c) >= 0) continue;
            ShowWarning(m_illegalWarningName, c);
            return Fail(m_illegalCharacterAction);
        }
    }
    // Each required character must appear at least once, whatever the legal set allows. With
    // required "@." and text "a@b", '.' is reported as missing. An empty required set always
    // passes.
    for (const std::uint16_t c : m_requiredCharacters.Characters()) {
        if (characters.Find(c) >= 0) continue;
        ShowWarning(m_missingWarningName, c);
        return Fail(m_missingCharacterAction);
    }
    return true;
}

// ---- The check of a choice

void DeclareFormActionValidateFormChoiceBoxControlGeneral(ClassInfo* record)
{
    using A = CFormActionValidateFormChoiceBoxControlGeneral;
    record->AddProperty(new StringPropertyInfo("Name Of Form Choice Box Control", Member<&A::m_controlName>()));
    AddActionProperty(record, "No Selection Action", PointerMember<&A::m_noSelectionAction>());
}

FORM_CLASS(CFormActionValidateFormChoiceBoxControlGeneral, CFormAction,
           DeclareFormActionValidateFormChoiceBoxControlGeneral)

CFormActionValidateFormChoiceBoxControlGeneral::CFormActionValidateFormChoiceBoxControlGeneral()
{
    ConstructOwnMembers();
}

CFormActionValidateFormChoiceBoxControlGeneral::~CFormActionValidateFormChoiceBoxControlGeneral()
{
    DestroyOwnMembers();
}

bool CFormActionValidateFormChoiceBoxControlGeneral::Execute()
{
    auto* choice = FindCurrentControl<CFormChoiceBoxControl>(m_controlName);
    if (!choice) return false;
    // A selection of 0 counts as no selection, so the action runs and the check fails. A missing
    // choice box fails without running that action.
    if (choice->GetSelection() != 0) return true;
    RunFormAction(m_noSelectionAction);
    return false;
}
