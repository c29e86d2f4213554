/*
 * Builds the hall-of-fame request URLs from percent-encoded arguments, finds the server address
 * and reads a server reply of bounded size. The server comes from the environment variable, else
 * the registry value, else the built-in default, and it is looked up afresh for each URL.
 * GP_StartAccountRequest and GP_StartScorePost hand a finished URL, or none when it is too long,
 * to a GP_OnlineRequest, whose worker thread calls GP_FetchReply. GP_RegisterAccount and
 * GP_PostScore block on Wait and count only the Taken outcome as success.
 */
#include "GP_Online.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "GP_Log.h"

#include "platform/shell.h"
#include "platform/win32_registry.h"
#include "platform/win32_time.h"
#include "platform/wininet.h"

namespace {

constexpr const char* kServerVariable = "VEL_HALL_OF_FAME";
constexpr const char* kSettingsKey = "Software\\Morvadel\\Velmorine";
constexpr const char* kServerValue = "HallOfFameServer";
constexpr DWORD kMaxServerValueBytes = 1024;

bool IsUnreserved(unsigned char c)
{
    // These bytes pass unchanged; any other byte is encoded, including '%', '&', '=' and a space.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::optional<std::string> RegistryServer()
{
    HKEY key = nullptr;
    // A missing key gives no server, and the caller then falls back to the default.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    char text[kMaxServerValueBytes] = {};
    DWORD type = 0;
    // One byte of the zero-filled buffer is held back, so a value stored without its NUL still
    // ends in a zero.
    DWORD size = sizeof text - 1;
    const LSTATUS status = RegQueryValueExA(key, kServerValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // Only a nonempty REG_SZ value counts. Another type, or a value too long for the buffer (the
    // query then fails with ERROR_MORE_DATA), gives none.
    if (status != ERROR_SUCCESS || type != REG_SZ || !text[0]) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> Bounded(std::string url)
{
    // The bound applies to the finished, encoded URL: a URL of 4096 characters gives none, which
    // the request records as NotSent.
    if (url.size() > GP_MaxUrlLength) return std::nullopt;
    return url;
}

// Only a 2xx reply carries the script's answer; an error page, a redirect that was not followed or an
// unreadable status carries none, whatever bytes it holds.
bool IsSuccessStatus(void* file)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    // HTTP_QUERY_FLAG_NUMBER returns the status as a DWORD rather than text; a failed query counts
    // as no success.
    return HttpQueryInfoA(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
           status >= 200 && status < 300;
}

}  // namespace

std::string GP_DateTimeText(bool withSeconds) { return platform::LocalDateTimeText(withSeconds); }

bool GP_IsValidEMail(std::string_view text)
{
    const std::size_t n = text.size();
    if (n < 4) return false;
    // find gives npos when there is no '@'. Clamping it to n makes that case fail the next test,
    // just like an '@' in the last place.
    const std::size_t at = std::min(text.find('@'), n);
    if (at == 0 || at + 1 >= n) return false;
    const std::size_t dot = std::min(text.find('.'), n);
    return dot != 0 && dot + 1 < n;
}

std::string GP_RemoveSpaces(std::string_view text)
{
    std::string result;
    for (char c : text)
        if (c != ' ') result.push_back(c);
    return result;
}

std::string GP_PercentEncode(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            encoded.push_back(c);
            continue;
        }
        encoded.push_back('%');
        // The high nibble comes first, so the byte 0xE9 becomes "%E9" and a space becomes "%20".
        encoded.push_back(hex[byte >> 4]);
        encoded.push_back(hex[byte & 0x0F]);
    }
    return encoded;
}

std::string GP_HallOfFameServer()
{
    const char* fromEnvironment = std::getenv(kServerVariable);
    // An empty variable counts as unset.
    std::string server =
        fromEnvironment && *fromEnvironment ? fromEnvironment : RegistryServer().value_or(GP_DefaultHallOfFameServer);
    // The paths that follow bring their own slash.
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server;
}

std::optional<std::string> GP_AccountUrl(std::string_view first, std::string_view last, std::string_view email,
                                         std::string_view city, std::string_view country)
{
    // Blanks are removed only from the e-mail address; the other fields are encoded exactly as
    // given. A field whose bytes all need encoding takes three times its length toward the bound.
    return Bounded(GP_HallOfFameServer() +
                   "/cgi-bin/serv_reg.pl?NEW=1&PROECT=velmorine&EMAIL=" + GP_PercentEncode(GP_RemoveSpaces(email)) +
                   "&FIRST_NAME=" + GP_PercentEncode(first) + "&LAST_NAME=" + GP_PercentEncode(last) +
                   "&COUNTRY=" + GP_PercentEncode(country) + "&CITY=" + GP_PercentEncode(city));
}

std::optional<std::string> GP_ScoreUrl(std::string_view email, std::int32_t score, std::string_view campaign)
{
    // The score is written in decimal; a negative score's '-' needs no encoding.
    return Bounded(GP_HallOfFameServer() + "/cgi-bin/velm_hof_add.pl?eml=" + GP_PercentEncode(email) +
                   "&sc=" + std::to_string(score) + "&cmp=" + GP_PercentEncode(campaign));
}

std::optional<std::string> GP_FetchReply(void* session, const std::string& url)
{
    // The handle is owned by InternetHandle and is closed on every return below.
    // INTERNET_FLAG_NO_CACHE_WRITE keeps the reply out of the cache.
    InternetHandle file(InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!file || !IsSuccessStatus(file.get())) return std::nullopt;
    // The buffer is sized to the limit up front, and each read lands directly after the bytes
    // already received.
    std::string reply(GP_MaxReplyBytes, '\0');
    std::size_t got = 0;
    DWORD read = 0;
    // A read of zero bytes marks the end of the reply. A full buffer also ends the loop, so a
    // longer reply is cut at GP_MaxReplyBytes. A failed read, as when the request's destructor
    // closes the session, gives none.
    do {
        if (!InternetReadFile(file.get(), reply.data() + got, static_cast<DWORD>(GP_MaxReplyBytes - got), &read))
            return std::nullopt;
        got += read;
    } while (read > 0 && got < GP_MaxReplyBytes);
    reply.resize(got);
    return reply;
}

std::unique_ptr<GP_OnlineRequest> GP_StartAccountRequest(std::string_view first, std::string_view last,
                                                         std::string_view email, std::string_view city,
                                                         std::string_view country)
{
    // A nonzero result means no connection can be made, and no request object is created.
    if (InternetAttemptConnect(0) != 0) return nullptr;
    return std::make_unique<GP_OnlineRequest>(GP_AccountUrl(first, last, email, city, country),
                                              GP_AccountReplySuccessAt);
}

std::unique_ptr<GP_OnlineRequest> GP_StartScorePost(std::string_view email, std::int32_t score,
                                                    std::string_view campaign, bool hiddenMode)
{
    if (hiddenMode) return nullptr;
    // In hidden mode the function returns before any URL is built.
    return std::make_unique<GP_OnlineRequest>(GP_ScoreUrl(email, score, campaign), GP_ScoreReplySuccessAt);
}

void GP_LogOnlineFailure(const char* what, GP_OnlineOutcome outcome)
{
    // For example, what "score" and a refused reply give the line "score: the server refused it".
    const std::string line = std::string(what) + ": " + GP_OnlineOutcomeText(outcome) + "\n";
    GP_LogWrite(line.c_str());
}

bool GP_RegisterAccount(std::string_view first, std::string_view last, std::string_view email, std::string_view city,
                        std::string_view country)
{
    const std::unique_ptr<GP_OnlineRequest> request = GP_StartAccountRequest(first, last, email, city, country);
    // Wait blocks this thread until the worker answers. NotSent, NoReply and Refused all give
    // false, as does a request that could not start.
    return request && request->Wait() == GP_OnlineOutcome::Taken;
}

bool GP_PostScore(std::string_view email, std::int32_t score, std::string_view campaign, bool hiddenMode)
{
    const std::unique_ptr<GP_OnlineRequest> request = GP_StartScorePost(email, score, campaign, hiddenMode);
    return request && request->Wait() == GP_OnlineOutcome::Taken;
}

// The server address has already lost its trailing slashes, so the page path's own slash joins it.
bool GP_OpenHallOfFamePage() { return platform::ShellOpen((GP_HallOfFameServer() + GP_HallOfFamePagePath).c_str()); }
