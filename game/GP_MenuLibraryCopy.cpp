// A whole-file copy of the update's restore, through the platform's file layer (so that the tests' fault hook
// reaches it as it reaches every other write), checked at every step. The copy's bytes go straight to its
// descriptor, so that every write the system refuses is seen where it is made, not in a later flush.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "GP_MenuLibrary.h"
#include "platform/unique_file.h"

namespace {

constexpr std::size_t kCopyPiece = 64 * 1024;

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// Copies what is left of from into the descriptor; null, or the step that failed.
const char* CopyContents(std::FILE* from, int to)
{
    const auto piece = std::make_unique_for_overwrite<char[]>(kCopyPiece);
    for (std::size_t got; (got = std::fread(piece.get(), 1, kCopyPiece, from)) > 0;)
        if (!WriteAll(to, piece.get(), got)) return "write";
    return std::ferror(from) ? "read" : nullptr;
}

}  // namespace

const char* TA_CopyWholeFile(const std::string& source, const std::string& destination)
{
    const platform::UniqueFile from = platform::OpenUniqueFile(source, "rb");
    if (!from) return "open";
    platform::UniqueFile to = platform::OpenUniqueFile(destination, "wbx");
    if (!to) return "create";
    const int out = ::fileno(to.get());
    const char* failedStep = CopyContents(from.get(), out);
    if (!failedStep && ::fsync(out) != 0) failedStep = "sync";
    const int reason = errno;
    if (std::fclose(to.release()) != 0 && !failedStep) return "close";
    errno = reason;
    return failedStep;
}
