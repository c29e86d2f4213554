// Where the first copy listens and later copies connect: a Unix socket's address for a path of any length, and the
// check that the folder it lies in belongs to this user alone.
#pragma once
#include <sys/socket.h>
#include <sys/un.h>

#include <string>

#include "owned_handles.h"

namespace platform {

// The address of the socket at path. A path longer than an address holds is reached through a descriptor of its
// folder (/proc/self/fd/<n>/<name>), kept open for as long as this address is.
class UnixSocketAddress {
public:
    explicit UnixSocketAddress(const std::string& path);

    // False when the path cannot be reached so (its folder cannot be opened, or its name alone is too long).
    bool Usable() const { return usable_; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Size() const { return sizeof address_; }

private:
    sockaddr_un address_{};
    UniqueFd folder_;
    bool usable_ = false;
};

// Whether path is a folder itself (no link), owned by this user, that nobody else may write into: a lock and a
// socket there cannot be stood in for by another user's.
bool IsPrivateFolder(const std::string& path);

}  // namespace platform
