// The options every HTTP request of the platform sets on its libcurl handle.
#pragma once
#include <curl/curl.h>
#include <strings.h>

namespace platform::inet {

// Where a request may be redirected: a request begun over https stays on https, so that what it fetches comes
// from a server whose certificate was checked all the way (the menu library's update takes code this way).
inline const char* RedirectProtocolsFor(const char* url)
{
    return ::strncasecmp(url, "https://", 8) == 0 ? "https" : "http,https";
}

// The URL, http and https only (a request begun over https only https, also for redirects), up to 5 redirects
// followed, no signals, the connect time-out.
inline void SetRequestBasics(CURL* easy, const char* url, long connectMs)
{
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(url));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
}

}  // namespace platform::inet
