// A small text file whose word decides what a start does (a swap's record, a journal) proves itself before it is
// believed: its last line counts the lines before it and checks every byte of them with a CRC-32, so that a file cut
// at any byte, with a byte changed anywhere, with lines lost or added, or of another kind (a folder, a link, a pipe,
// one far too long) is never taken for what the writer wrote.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_base.h"

namespace platform {

// The lines (each ending in '\n'; a last line without one is ended) followed by the seal "sealed <count> <crc-32>".
PLATFORM_API std::string SealText(std::string_view lines);

// The lines that text seals, when its seal is its last line and holds: nothing otherwise.
PLATFORM_API std::optional<std::string> UnsealText(std::string_view text);

// What was found at a sealed file's place.
enum class SealedFileState {
    Missing,   // nothing there
    Unproven,  // something there, but not a sealed text that holds: unreadable, of another kind, too long, damaged
    Proven,    // a regular file whose seal holds
};

struct SealedFile {
    SealedFileState state = SealedFileState::Missing;
    std::string lines;  // when proven: the lines it seals
    std::string why;    // when unproven: what is wrong with it, in words for the session log
};

// Reads the sealed file at path without following a link in its place, and without reading more than longest bytes
// (a longer file is unproven, unread).
PLATFORM_API SealedFile ReadSealedFile(const std::string& path, std::size_t longest);

}  // namespace platform
