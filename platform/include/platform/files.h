// Every file open of the three programs goes through here: their paths use "\" or "/" and were written for
// a file system that ignores case, so a name missing exactly as spelled is looked for without regard to case.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win32_base.h"

namespace platform {

// The path as this file system names it: separators become "/", and each component that does not exist as
// spelled is replaced by the one entry of its folder that matches without regard to case (ASCII). Components
// past the first that cannot be found at all are kept as spelled, so that new files can be created.
PLATFORM_API std::string ResolvePath(std::string_view path);

// fopen through ResolvePath, without ever waiting on what is at the path. A folder does not open as a file (errno
// EISDIR), as on Windows. To be read, the file must be a regular file: a pipe, which no program may ever write, would
// hold the open or the first read for ever, and a device has no end to read to (both ENOTSUP). To be written, a pipe
// is refused too, as its writes wait on a reader; a device takes them.
PLATFORM_API std::FILE* OpenFile(std::string_view path, const char* mode);

// What reading a whole file found.
enum class WholeFile {
    Read,
    Missing,     // nothing at the path
    Unreadable,  // there, but it cannot be opened or read: errno tells why
    TooLarge,    // longer than the caller takes (errno EFBIG)
};
// The whole of the file at path (found through ResolvePath), when it is at most maxBytes long. Nothing is waited
// on: a pipe or a device at the path is no file to read whole (Unreadable, errno ENOTSUP), and a folder is none
// either (EISDIR).
PLATFORM_API WholeFile ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string* contents);

// Windows wildcard matching of one file name: "*" any run, "?" any one character, case ignored;
// "*.*" matches every name, with or without a dot.
PLATFORM_API bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
