/*
 * Builds the Unix socket address for a path, reaching a path too long for sun_path through a
 * descriptor of its folder, and checks that a folder belongs to this user alone.
 */
#include "instance/socket_address.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Strictly less, so the terminating zero byte copied below still fits.
bool Fits(const sockaddr_un& address, const std::string& path) { return path.size() < sizeof address.sun_path; }

}  // namespace

UnixSocketAddress::UnixSocketAddress(const std::string& path)
{
    address_.sun_family = AF_UNIX;
    std::string reachable = path;
    if (!Fits(address_, path)) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        // A path without a slash uses the current folder; one whose only slash comes first, as in
        // "/x", gives an empty folder name and opens the root.
        folder_ = UniqueFd(::open(folder.empty() ? "/" : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder_.IsOpen()) return;
        reachable = "/proc/self/fd/" + std::to_string(folder_.Get()) + "/" + path.substr(slash + 1);
        if (!Fits(address_, reachable)) return;
    }
    std::memcpy(address_.sun_path, reachable.c_str(), reachable.size() + 1);
    usable_ = true;
}

bool IsPrivateFolder(const std::string& path)
{
    struct stat found {};
    return ::lstat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_uid == ::getuid() &&
           (found.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace platform
