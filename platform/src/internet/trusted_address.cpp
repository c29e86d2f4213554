#include "platform/trusted_address.h"

#include <arpa/inet.h>

#include <string>
#include <string_view>

#include "ascii_case.h"

namespace platform::inet {

namespace {

constexpr std::string_view kSchemeEnd = "://";

// An address taken apart: its scheme in lower case and its host, without brackets around an IPv6 literal; both
// empty when the address is not of the plain form.
struct AddressParts {
    std::string scheme;
    std::string host;
};

bool IsPort(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

bool HasControlOrBlank(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7F) return true;
    return false;
}

// The host of the authority "user@host:port"; empty when the authority is not of that form.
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

AddressParts PartsOf(const char* url)
{
    if (!url) return {};
    const std::string_view address(url);
    const std::size_t schemeEnd = address.find(kSchemeEnd);
    if (schemeEnd == std::string_view::npos) return {};
    std::string_view authority = address.substr(schemeEnd + kSchemeEnd.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (HasControlOrBlank(authority)) return {};
    std::string host = HostOf(authority);
    if (host.empty()) return {};
    return {AsciiLowerCopy(address.substr(0, schemeEnd)), std::move(host)};
}

// The same set of hosts that the transfers never send through a proxy (kThisComputerNoProxy, curl_options.h).
bool IsThisComputer(const std::string& host)
{
    if (EqualIgnoringCase(host, "localhost")) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

bool IsHttpsAddress(const char* url) { return PartsOf(url).scheme == "https"; }

bool IsThisComputerAddress(const char* url)
{
    const AddressParts parts = PartsOf(url);
    return (parts.scheme == "http" || parts.scheme == "https") && IsThisComputer(parts.host);
}

bool IsTrustedAddress(const char* url) { return IsHttpsAddress(url) || IsThisComputerAddress(url); }

bool MayRedirect(const char* from, const char* to)
{
    if (IsHttpsAddress(from)) return IsHttpsAddress(to);
    return !IsTrustedAddress(from) || IsTrustedAddress(to);
}

}  // namespace platform::inet
