/*
 * Seals text by adding a last line that counts its newlines and carries their zlib CRC-32, and
 * proves a file's text by checking that line again. SealText makes the text end in a newline
 * before sealing it. UnsealText takes the last line, rebuilds the seal of everything before it,
 * and gives that text back only on an exact match. ReadSealedFile opens without following links or
 * blocking, refuses non-files and oversize files, and marks each failure Unproven with a reason.
 */
#include "platform/sealed_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::uint32_t Crc32Of(std::string_view text)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; a sealed text is far shorter, but feed it in pieces all the same.
    constexpr std::size_t kPiece = 1u << 30;
    // zlib's length is a 32-bit uInt, so the text goes in pieces of at most 2^30 bytes; 3 GiB
    // would go in as three pieces.
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        const std::size_t length = std::min(kPiece, text.size() - at);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(text.data() + at), static_cast<uInt>(length));
    }
    return static_cast<std::uint32_t>(crc);
}

std::size_t LinesIn(std::string_view text)
{
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

std::string SealLine(std::string_view lines)
{
    char seal[64];
    // For "a\nb\n" this gives "sealed 2 ", then eight lowercase hex digits of the checksum, then a
    // newline.
    std::snprintf(seal, sizeof seal, "sealed %zu %08x\n", LinesIn(lines), static_cast<unsigned>(Crc32Of(lines)));
    return seal;
}

// The whole of the file at descriptor, or nothing when a read fails or it holds more than longest bytes.
std::optional<std::string> ReadAtMost(int descriptor, std::size_t longest, std::string* why)
{
    std::string text;
    char piece[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(descriptor, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *why = std::string("it cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) return text;
        // Checked before appending, so the text never grows past longest even if the file grew
        // after fstat.
        if (text.size() + static_cast<std::size_t>(got) > longest) {
            *why = "it is longer than such a file ever is";
            return std::nullopt;
        }
        text.append(piece, static_cast<std::size_t>(got));
    }
}

}  // namespace

namespace platform {

std::string SealText(std::string_view lines)
{
    std::string text(lines);
    // Without this newline the seal would join the last line, and the seal would count one line
    // too few.
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + SealLine(text);
}

std::optional<std::string> UnsealText(std::string_view text)
{
    if (text.empty() || text.back() != '\n') return std::nullopt;
    // Searching from size-2 skips the final newline, so sealStart is the newline that ends the
    // line before the seal; npos means the seal is the only line and the text is empty.
    const std::size_t sealStart = text.rfind('\n', text.size() - 2);
    const std::size_t lineStart = sealStart == std::string_view::npos ? 0 : sealStart + 1;
    const std::string_view lines = text.substr(0, lineStart);
    // Comparing with a freshly built seal line checks the count, the checksum and the exact
    // spelling at once.
    if (text.substr(lineStart) != SealLine(lines)) return std::nullopt;
    return std::string(lines);
}

SealedFile ReadSealedFile(const std::string& path, std::size_t longest)
{
    SealedFile found;
    // Non-blocking, so that a pipe in the file's place never holds the start; a link is not followed.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        // A missing file returns found as constructed, with no reason set.
        if (errno == ENOENT) return found;
        found.state = SealedFileState::Unproven;
        found.why =
            errno == ELOOP ? "a link stands in its place" : std::string("it cannot be opened: ") + std::strerror(errno);
        return found;
    }
    found.state = SealedFileState::Unproven;
    struct stat kind {};
    if (::fstat(descriptor, &kind) != 0 || !S_ISREG(kind.st_mode)) {
        found.why = "it is not a file";
    } else if (static_cast<std::uint64_t>(kind.st_size) > longest) {
        found.why = "it is longer than such a file ever is";
    } else if (const std::optional<std::string> text = ReadAtMost(descriptor, longest, &found.why)) {
        if (std::optional<std::string> lines = UnsealText(*text)) {
            found.state = SealedFileState::Proven;
            found.lines = std::move(*lines);
        } else {
            found.why = "it is cut or damaged (its last line does not count and check what comes before it)";
        }
    }
    ::close(descriptor);
    return found;
}

}  // namespace platform
