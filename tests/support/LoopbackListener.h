// The listening socket of a test's server: on an IPv4 address of this computer, at a free port, its connections
// taken one poll at a time so that the server's thread can stop between them.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

class LoopbackListener {
public:
    static constexpr int PollMs = 50;

    explicit LoopbackListener(const std::string& host)
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
            ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(socket_); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Port() const { return port_; }

    // The next connection, or -1 when none came within a poll.
    int Accept() const
    {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, PollMs) <= 0) return -1;
        return ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
