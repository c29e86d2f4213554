// The one way the platform layer opens a file that a program or its data names: nothing is waited on, and what is
// opened to be read is a file that has an end. A pipe at such a name, which no program may ever write, held an open
// (or the first read) for ever; a device has no end to read to.
#pragma once
#include <sys/stat.h>

#include <string>

#include "owned_handles.h"

namespace platform {

// path (already resolved) opened with the open(2) flags given (close-on-exec is added) without waiting on it. Opened
// only to be read, it must be a regular file: a folder is refused with EISDIR and anything else (a pipe, a device, a
// socket) with ENOTSUP. Opened to be written, a pipe is refused (ENXIO when it has no reader, else ENOTSUP), as its
// writes wait on a reader; a device takes them. The descriptor answered waits again as usual; info, when given,
// receives what fstat tells of it.
UniqueFd OpenWithoutWaiting(const std::string& path, int flags, struct stat* info = nullptr);

}  // namespace platform
