/*
 * Holds a form's pages as owned controls and drives their windows. Window making goes through a
 * process-wide stack of original forms. A form and all its copies share one original, so while any
 * of them is making windows, a nested call for the same form returns at once; this is what stops a
 * form embedded in itself. Copies record the root original and reset their run-time values through
 * AfterLoad. The file collection drops forms whose numbers fail the range check.
 */
#include "forms/Form.h"

#include <algorithm>
#include <utility>
#include <vector>

void DeclareForm(ClassInfo* record)
{
    record->AddProperty(
        OwnedObjectArrayProperty("Fields", Member<&CForm::m_Controls>(), "Field", CFormControl::GetStaticClassInfo()));
}

FORM_CLASS(CForm, CObject, DeclareForm)

CForm::CForm() { ConstructOwnMembers(); }

CForm::~CForm() { DestroyOwnMembers(); }

CFormControl* CForm::GetPage(int i) const { return static_cast<CFormControl*>(OwnedObjectAt(m_Controls, i)); }

int CForm::IndexOfPage(const CFormControl* page) const
{
    // A null page never matches, even though empty entries read as null.
    for (int i = 0; page && i < GetPageCount(); ++i)
        if (GetPage(i) == page) return i;
    return -1;
}

void CForm::AfterLoad(ReferenceSlot* references)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CFormControl* page = GetPage(i)) page->AfterLoad(references);
}

namespace {

// The forms whose windows are being made, outermost first.
std::vector<const CForm*>& FormsMakingWindows()
{
    static std::vector<const CForm*> forms;
    return forms;
}

// Marks a form (a copy by the form it was copied from) as making its windows while it lives.
class MakingWindows {
public:
    // Pushed and popped in pairs by scope, so the stack holds only the calls still running, with
    // the innermost last.
    explicit MakingWindows(const CForm* form) { FormsMakingWindows().push_back(form); }
    ~MakingWindows() { FormsMakingWindows().pop_back(); }
    MakingWindows(const MakingWindows&) = delete;
    MakingWindows& operator=(const MakingWindows&) = delete;
};

}  // namespace

bool CForm::IsMakingWindows() const
{
    const auto& forms = FormsMakingWindows();
    // Compares originals, so a copy that is making windows blocks its original and every other
    // copy.
    return std::find(forms.begin(), forms.end(), Original()) != forms.end();
}

std::unique_ptr<CForm> CForm::MakeCopy() const
{
    // Storing Original() rather than this keeps a copy of a copy tied to the root form. AfterLoad
    // then resets the run-time values of the new controls.
    std::unique_ptr<CForm> copy(static_cast<CForm*>(Clone(0, -1)));
    copy->m_original = Original();
    copy->AfterLoad(nullptr);
    return copy;
}

void CForm::CreatePageWindows(int page, CJWindow* themeSource, CJWindow* container, float layoutScale)
{
    CFormControl* control = GetPage(page);
    // A nested call for a form that is already being made returns before touching the page.
    if (!control || IsMakingWindows()) return;
    const MakingWindows making(Original());
    control->CreateWindows(themeSource, container, layoutScale);
}

void CForm::DestroyPageWindows(int page)
{
    if (CFormControl* control = GetPage(page)) control->DestroyWindows();
}

void CForm::CreateAllWindows(CJWindow* themeSource, CJWindow* container, float layoutScale)
{
    if (IsMakingWindows()) return;
    const MakingWindows making(Original());
    for (int i = 0; i < GetPageCount(); ++i)
        if (CFormControl* control = GetPage(i)) control->CreateWindows(themeSource, container, layoutScale);
}

void CForm::DestroyAllWindows()
{
    // Not guarded by IsMakingWindows. Each index goes through DestroyPageWindows, which skips
    // empty entries.
    for (int i = 0; i < GetPageCount(); ++i) DestroyPageWindows(i);
}

void CForm::SwapPages(CForm& other) { std::swap(m_Controls, other.m_Controls); }

bool CForm::NumbersInRange() const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        const CFormControl* page = GetPage(i);
        if (page && !page->NumbersInRange()) return false;
    }
    return true;
}

void FormFileCollection::LoadItem(int i)
{
    ObjectFileCollection<CForm>::LoadItem(i);
    std::unique_ptr<CObject>& form = ItemAt(i).object;
    // Dropping the object leaves the item as if its file had failed to load.
    if (form && !static_cast<const CForm&>(*form).NumbersInRange()) form.reset();
}

FormFileCollection& GetFormFileCollection()
{
    static FormFileCollection collection;
    return collection;
}

namespace {

// Registered with the roster at library load, so that the library's start gives it its folder.
const bool kFormsRegistered = (GetFormFileCollection(), true);

}  // namespace
