/*
 * Keeps a map from absolute, normalized disk paths to download addresses. Recording an empty
 * address erases the entry, and taking an address removes it, so each recorded address is answered
 * at most once.
 */
#include "forms/DownloadOrigins.h"

#include <filesystem>
#include <map>

#include "foundation/FileState.h"
#include "platform/files.h"

namespace {

std::map<std::string, CString>& Origins()
{
    // Built on first use. Its keys are the strings that AbsoluteDiskPath produces.
    static std::map<std::string, CString> origins;
    return origins;
}

}  // namespace

std::string AbsoluteDiskPath(const CString& path)
{
    std::error_code failed;
    const std::filesystem::path resolved = platform::ResolvePath(DiskPath(path.GetText(), 0).GetText());
    const std::filesystem::path absolute = std::filesystem::absolute(resolved, failed);
    // Lexical normalization makes "a/./b" and "a/b" the same key. A failed absolute() gives an
    // empty string.
    return failed ? std::string() : absolute.lexically_normal().string();
}

void RecordDownloadOrigin(const std::string& path, const CString& url)
{
    if (url.IsEmpty())
        Origins().erase(path);
    else
        Origins()[path] = url;
}

bool TakeDownloadOrigin(const CString& path, CString* url)
{
    const auto found = Origins().find(AbsoluteDiskPath(path));
    if (found == Origins().end()) return false;
    *url = found->second;
    Origins().erase(found);
    return true;
}
