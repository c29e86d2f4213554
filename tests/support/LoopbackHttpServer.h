// A small HTTP server on 127.0.0.1 (or another IPv4 address of this computer) for tests: it listens on a free port,
// answers each request with the next scripted reply and records the requests. Its request records make it a proxy
// stand-in too: a request sent through a proxy names the whole address ("GET http://host:port/path"). A reply can carry any status and headers, leave out its length or
// announce a wrong one, come in slow pieces, break off in its head or mid-body, stall mid-body or never come.
// Every wait is bounded, it serves at most a fixed number of connections, and it stops when the test ends.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackListener.h"

namespace testsupport {

class LoopbackHttpServer {
public:
    // How a connection is answered.
    struct Reply {
        std::string body = {};
        bool silent = false;  // read the request, then say nothing until the client gives up
        std::string status = "200 OK";
        std::vector<std::string> headers = {};          // further header lines
        bool withLength = true;                         // a Content-Length header...
        std::size_t claimedLength = std::string::npos;  // ...of this value rather than the body's own
        std::size_t dropHeadAfter = std::string::npos;  // the connection closes after this many bytes of the head
        std::size_t dropAfter = std::string::npos;      // the connection closes after this many body bytes
        std::size_t stallAfter = std::string::npos;     // after this many body bytes nothing more comes
        std::size_t pieceBytes = 0;                     // the body in pieces of this size...
        int pieceMs = 0;                                // ...with this pause before each
    };
    // A request as it arrived.
    struct Request {
        std::string head;
        std::string body;
    };

    static constexpr int PollMs = 50;
    static constexpr int SilentMs = 3000;

    explicit LoopbackHttpServer(int maxConnections = 32, std::string host = "127.0.0.1")
        : maxConnections_(maxConnections), host_(std::move(host)), listener_(host_)
    {
        thread_ = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        stop_ = true;
        thread_.join();
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return listener_.Port(); }
    std::string Base() const
    {
        const std::string host = testsupport::LoopbackListener::IsIpv6(host_) ? "[" + host_ + "]" : host_;
        return "http://" + host + ":" + std::to_string(Port());
    }

    // Replies in order; when none is left a connection gets the standing reply (an empty body unless set).
    void Push(Reply reply)
    {
        std::lock_guard<std::mutex> hold(lock_);
        replies_.push_back(std::make_shared<const Reply>(std::move(reply)));
    }
    void SetStandingReply(Reply reply)
    {
        std::lock_guard<std::mutex> hold(lock_);
        standing_ = std::make_shared<const Reply>(std::move(reply));
    }

    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return requests_;
    }

    // The targets of the requests so far ("/path?query").
    std::vector<std::string> Targets() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return targets_;
    }

private:
    void Serve()
    {
        for (int served = 0; served < maxConnections_ && !stop_;) {
            const int connection = listener_.Accept();
            if (connection < 0) continue;
            ++served;
            Answer(connection);
            ::close(connection);
        }
    }

    // Reads the request (bounded in size and time), records it and sends the reply.
    void Answer(int connection)
    {
        const auto deadline = Deadline();
        Request request;
        if (!ReadRequest(connection, deadline, &request)) return;
        const std::shared_ptr<const Reply> reply = Next(request);
        if (reply->silent) {
            WaitForClose(connection, deadline);
            return;
        }
        std::string head = "HTTP/1.1 " + reply->status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        const std::size_t length =
            reply->claimedLength != std::string::npos ? reply->claimedLength : reply->body.size();
        if (reply->withLength) head += "Content-Length: " + std::to_string(length) + "\r\n";
        for (const std::string& line : reply->headers) head += line + "\r\n";
        head += "\r\n";
        if (!SendAll(connection, head.data(), std::min(head.size(), reply->dropHeadAfter)) ||
            reply->dropHeadAfter < head.size())
            return;
        const std::size_t total = std::min({reply->body.size(), reply->dropAfter, reply->stallAfter});
        const std::size_t piece = reply->pieceBytes ? reply->pieceBytes : total;
        for (std::size_t sent = 0; sent < total && !stop_; sent += piece) {
            if (reply->pieceMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply->pieceMs));
            if (!SendAll(connection, reply->body.data() + sent, std::min(piece, total - sent))) return;
        }
        if (reply->stallAfter < reply->body.size()) WaitForClose(connection, Deadline());
    }

    static std::chrono::steady_clock::time_point Deadline()
    {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(SilentMs);
    }

    static bool SendAll(int connection, const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    // The head up to its blank line, then as many body bytes as its Content-Length says.
    bool ReadRequest(int connection, std::chrono::steady_clock::time_point deadline, Request* request)
    {
        std::string text;
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = std::string::npos;
        while (text.size() < 1 << 20 && !stop_) {
            if (headEnd == std::string::npos && (headEnd = text.find("\r\n\r\n")) != std::string::npos) {
                headEnd += 4;
                wanted = headEnd + BodyLength(text.substr(0, headEnd));
            }
            if (text.size() >= wanted) break;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, PollMs) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) return false;
            text.append(chunk, static_cast<std::size_t>(got));
        }
        if (headEnd == std::string::npos) return false;
        request->head = text.substr(0, headEnd);
        request->body = text.substr(headEnd);
        return true;
    }

    static std::size_t BodyLength(const std::string& head)
    {
        for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
            const std::size_t at = head.find(name);
            if (at != std::string::npos) return std::strtoul(head.c_str() + at + std::strlen(name), nullptr, 10);
        }
        return 0;
    }

    std::shared_ptr<const Reply> Next(const Request& request)
    {
        const std::string& head = request.head;
        const std::size_t start = head.find(' ');
        const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
        std::lock_guard<std::mutex> hold(lock_);
        targets_.push_back(end == std::string::npos ? "" : head.substr(start + 1, end - start - 1));
        requests_.push_back(request);
        if (replies_.empty()) return standing_;
        std::shared_ptr<const Reply> reply = replies_.front();
        replies_.pop_front();
        return reply;
    }

    void WaitForClose(int connection, std::chrono::steady_clock::time_point deadline)
    {
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd closed{connection, POLLIN, 0};
            char byte;
            if (::poll(&closed, 1, PollMs) > 0 && ::recv(connection, &byte, 1, 0) <= 0) return;
        }
    }

    int maxConnections_;
    std::string host_;
    LoopbackListener listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::deque<std::shared_ptr<const Reply>> replies_;
    std::shared_ptr<const Reply> standing_ = std::make_shared<const Reply>();
    std::vector<std::string> targets_;
    std::vector<Request> requests_;
};

}  // namespace testsupport
