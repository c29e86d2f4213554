// Where code may come from: an address whose server proves who it is, or this computer itself. The menu library's
// update carries code that the game loads, so its download is judged by this rule before it starts, at every
// redirect of its transfer and once more by the address it finally came from; the HTTP service's retry of a
// redirected request keeps to it too. Addresses are read in their plain form only ("scheme://host[:port]/..."):
// anything that reads two ways (a blank, a control character or a backslash before the path) is not trusted.
#pragma once
#include "platform/win32_base.h"

namespace platform::inet {

// "https://" with a host: every transfer checks its server's certificate against the system's store.
PLATFORM_API bool IsHttpsAddress(const char* url);

// The host is this computer: "localhost", an address of 127.0.0.0/8 or [::1]. Every transfer reaches these
// directly, never through a proxy, whatever the environment names as one.
PLATFORM_API bool IsThisComputerAddress(const char* url);

// Code may come from it: "https://" (IsHttpsAddress), or "http://" to this computer (IsThisComputerAddress).
PLATFORM_API bool IsTrustedAddress(const char* url);

// Whether a request at `from` may follow a redirect to `to`: from https only to https, from any other trusted
// address only to a trusted one, and from an address that is not trusted anywhere.
PLATFORM_API bool MayRedirect(const char* from, const char* to);

}  // namespace platform::inet
