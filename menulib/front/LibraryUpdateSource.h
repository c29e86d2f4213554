// Where the library's update may come from: the update carries code that the game loads, so it is fetched only over
// a channel that proves its origin, https with the server's certificate checked by the HTTP service, or from this
// computer itself, reached directly (the tests' servers and a demo portal on the loopback address). The rule is the
// platform's (platform/trusted_address.h): the same one keeps the update's transfer from being redirected elsewhere
// and judges the address the downloaded archive finally came from (CFormActionProcessUpdateFile).
#pragma once
#include "forms/FormAction.h"

// True for an "https://" address with a host, and for an "http://" address whose host is this computer
// ("localhost", 127.x.x.x or [::1]); false for every other address.
bool IsTrustedUpdateAddress(const char* url);

// Tells on the debugger output that the update from that address (none: an address not known) is refused.
void TellRefusedUpdateSource(const char* url);

// Succeeds when the named web download control fetches from a trusted update address; a refused address is told
// on the debugger output. The update page starts its download only after this check.
class CFormActionCheckUpdateSource : public CFormAction {
    DECLARE_PERSISTENT_CLASS(CFormActionCheckUpdateSource)
public:
    CFormActionCheckUpdateSource();
    ~CFormActionCheckUpdateSource() override;
    void ReplaceText(const CString& name, const CString& value) override { m_controlName.ReplaceAll(name, value); }
    bool Execute() override;

private:
    friend void DeclareFormActionCheckUpdateSource(ClassInfo* record);
    CString m_controlName;
};
