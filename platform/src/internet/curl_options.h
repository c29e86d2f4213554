// The options every HTTP request of the platform sets on its libcurl handle.
#pragma once
#include <curl/curl.h>

#include "platform/trusted_address.h"

namespace platform::inet {

// This computer as IsThisComputerAddress counts it, in libcurl's words for hosts that never go through a proxy:
// "localhost", 127.0.0.0/8 and ::1. An address of this computer is trusted because nothing stands between, so every
// one of them is reached directly.
inline constexpr const char* kThisComputerNoProxy = "localhost,127.0.0.0/8,::1";

// Where a request may be redirected: a request begun over https stays on https, so that what it fetches comes
// from a server whose certificate was checked all the way (the menu library's update takes code this way).
inline const char* RedirectProtocolsFor(const char* url) { return IsHttpsAddress(url) ? "https" : "http,https"; }

// The URL, http and https only (a request begun over https only https, also for redirects), up to 5 redirects
// followed, this computer reached directly, no signals, the connect time-out.
inline void SetRequestBasics(CURL* easy, const char* url, long connectMs)
{
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(url));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kThisComputerNoProxy);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
}

}  // namespace platform::inet
