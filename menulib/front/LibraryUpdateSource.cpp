#include "front/LibraryUpdateSource.h"

#include <arpa/inet.h>
#include <strings.h>

#include <string>
#include <string_view>

#include "forms/FormManager.h"
#include "forms/WebControls.h"
#include "platform/debug_output.h"

namespace {

constexpr std::string_view kSchemeEnd = "://";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsPort(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// The host of the authority "user@host:port", without brackets around an IPv6 literal; empty when the authority
// is not of that form.
std::string HostOf(std::string_view authority)
{
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !(rest[0] == ':' && IsPort(rest.substr(1)))) return {};
        return std::string(authority.substr(1, close - 1));
    }
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos && !IsPort(authority.substr(colon + 1))) return {};
    return std::string(authority.substr(0, colon));
}

bool IsLoopbackHost(const std::string& host)
{
    if (strcasecmp(host.c_str(), "localhost") == 0) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool HasControlOrBlank(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7F) return true;
    return false;
}

}  // namespace

bool IsTrustedUpdateAddress(const char* url)
{
    if (!url) return false;
    const std::string_view address(url);
    const std::size_t schemeEnd = address.find(kSchemeEnd);
    if (schemeEnd == std::string_view::npos) return false;
    const std::string scheme = Lower(address.substr(0, schemeEnd));
    std::string_view authority = address.substr(schemeEnd + kSchemeEnd.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (HasControlOrBlank(authority)) return false;
    const std::string host = HostOf(authority);
    if (host.empty()) return false;
    if (scheme == "https") return true;
    return scheme == "http" && IsLoopbackHost(host);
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
    if (!control) return false;
    CString source;
    if (const PropertyInfo* property = control->GetClassInfo()->FindProperty("Source URL"))
        property->ValueToText(HolderOf(control), source);
    if (IsTrustedUpdateAddress(source.GetText())) return true;
    CString line;
    line.Format(
        "TollarineArcade: the update from \"%s\" is refused: it comes only over https, or from this computer.\n",
        source.GetText());
    OutputDebugStringA(line.GetText());
    return false;
}
