/*
 * Checks the address an update download control will fetch from against the platform's
 * trusted-address rule, and tells a refused address on the debugger output. The form action finds
 * the named control on the current form, reads its Source URL property as text and passes it to
 * the same check, so a page can make its download depend on the action's result.
 */
#include "front/LibraryUpdateSource.h"

#include "forms/FormManager.h"
#include "forms/WebControls.h"
#include "platform/debug_output.h"
#include "platform/trusted_address.h"

bool IsTrustedUpdateAddress(const char* url) { return platform::inet::IsTrustedAddress(url); }

void TellRefusedUpdateSource(const char* url)
{
    CString line;
    // A null or empty address gets its own line, so a refusal never prints an empty quoted
    // address.
    if (url && *url)
        line.Format(
            "TollarineArcade: the update from \"%s\" is refused: it comes only over https, or from this computer.\n",
            url);
    else
        line = "TollarineArcade: the update is refused: where it came from is not known.\n";
    OutputDebugStringA(line.GetText());
}

void DeclareFormActionCheckUpdateSource(ClassInfo* record)
{
    record->SetDescription(
        "Succeeds when the named download control fetches from an https address or from this "
        "computer.");
    record->AddProperty(new StringPropertyInfo("Name Of Form Web Download URL Control",
                                               Member<&CFormActionCheckUpdateSource::m_controlName>()));
}

FORM_CLASS(CFormActionCheckUpdateSource, CFormAction, DeclareFormActionCheckUpdateSource)

CFormActionCheckUpdateSource::CFormActionCheckUpdateSource() { ConstructOwnMembers(); }

CFormActionCheckUpdateSource::~CFormActionCheckUpdateSource() { DestroyOwnMembers(); }

bool CFormActionCheckUpdateSource::Execute()
{
    auto* control = FindCurrentControl<CFormWebDownloadURLControl>(m_controlName);
    // No control of that name on the current form fails the action, and no notice is written.
    if (!control) return false;
    CString source;
    // The address is read through the control's class property of that name; when there is no such
    // property, source stays empty, and a refusal of it is told with the line for an unknown
    // address.
    if (const PropertyInfo* property = control->GetClassInfo()->FindProperty("Source URL"))
        property->ValueToText(HolderOf(control), source);
    if (IsTrustedUpdateAddress(source.GetText())) return true;
    TellRefusedUpdateSource(source.GetText());
    return false;
}
