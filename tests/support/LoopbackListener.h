// The listening socket of a test's server: on an address of this computer (IPv4, or IPv6's "::1"), at a free port,
// its connections taken one poll at a time so that the server's thread can stop between them.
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
        socket_ = OpenListening(host, &port_);
        if (socket_ < 0) std::abort();
    }
    // IPv6's form of an address ("::1"), which a URL brackets.
    static bool IsIpv6(const std::string& host) { return host.find(':') != std::string::npos; }
    // Whether this computer has the address to listen on (IPv6 may be switched off).
    static bool Available(const std::string& host)
    {
        int port = 0;
        const int socket = OpenListening(host, &port);
        if (socket >= 0) ::close(socket);
        return socket >= 0;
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
    // A socket listening at a free port of the address, IPv4 or IPv6 ("::1"); -1 when there is none.
    static int OpenListening(const std::string& host, int* port)
    {
        const bool v6 = IsIpv6(host);
        sockaddr_storage address{};
        auto* v4Address = reinterpret_cast<sockaddr_in*>(&address);
        auto* v6Address = reinterpret_cast<sockaddr_in6*>(&address);
        address.ss_family = v6 ? AF_INET6 : AF_INET;
        const bool parsed = v6 ? ::inet_pton(AF_INET6, host.c_str(), &v6Address->sin6_addr) == 1
                               : ::inet_pton(AF_INET, host.c_str(), &v4Address->sin_addr) == 1;
        const socklen_t size = v6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        socklen_t length = size;
        const int socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0) return -1;
        if (!parsed || ::bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket, 8) != 0 ||
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(socket);
            return -1;
        }
        *port = ntohs(v6 ? v6Address->sin6_port : v4Address->sin_port);
        return socket;
    }

    int socket_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
