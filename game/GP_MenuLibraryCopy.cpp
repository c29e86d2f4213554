// A whole-file copy of the update's restore, through the platform's file layer (so that the tests' fault hook
// reaches it as it reaches every other write), checked at every step.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "GP_MenuLibrary.h"
#include "platform/unique_file.h"

namespace {

constexpr std::size_t kCopyPiece = 64 * 1024;

// Copies what is left of from into to; null, or the step that failed.
const char* CopyContents(std::FILE* from, std::FILE* to)
{
    std::vector<char> piece(kCopyPiece);
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), from)) > 0;)
        if (std::fwrite(piece.data(), 1, got, to) != got) return "write";
    return std::ferror(from) ? "read" : nullptr;
}

}  // namespace

const char* TA_CopyWholeFile(const std::string& source, const std::string& destination)
{
    const platform::UniqueFile from = platform::OpenUniqueFile(source, "rb");
    if (!from) return "open";
    platform::UniqueFile to = platform::OpenUniqueFile(destination, "wbx");
    if (!to) return "create";
    const char* failedStep = CopyContents(from.get(), to.get());
    if (!failedStep && (std::fflush(to.get()) != 0 || ::fsync(::fileno(to.get())) != 0)) failedStep = "sync";
    const int reason = errno;
    if (std::fclose(to.release()) != 0 && !failedStep) return "close";
    errno = reason;
    return failedStep;
}
