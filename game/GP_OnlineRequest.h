// One request to the hall-of-fame server on a worker thread of its own, so that the game's thread keeps its frames
// and its messages while the server answers, however slowly. A request destroyed before its answer is abandoned: its
// session is closed, which ends the transfer at once, and the worker is waited for.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

enum class GP_OnlineOutcome {
    Waiting,  // no answer yet
    Taken,    // the reply carries the success character
    Refused,  // a reply without it
    NoReply,  // no reply, or one whose status was not a success
    NotSent,  // the URL would have been longer than a URL may be
};

// How a log line says it.
const char* GP_OnlineOutcomeText(GP_OnlineOutcome outcome);

// An internet handle (a session, a request), closed when its owner goes.
struct InternetCloser {
    void operator()(void* handle) const;
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

class GP_OnlineRequest {
public:
    // Starts the GET of url, whose reply carries '0' at successAt when the server did what was asked. Without a URL
    // the request is answered at once, as not sent.
    GP_OnlineRequest(std::optional<std::string> url, std::size_t successAt);
    ~GP_OnlineRequest();
    GP_OnlineRequest(const GP_OnlineRequest&) = delete;
    GP_OnlineRequest& operator=(const GP_OnlineRequest&) = delete;

    GP_OnlineOutcome Outcome() const;
    // Waits at most limit for the answer; the outcome then.
    GP_OnlineOutcome WaitFor(std::chrono::milliseconds limit) const;
    // Waits for the answer, which the platform's timeouts bound.
    GP_OnlineOutcome Wait() const;

private:
    void Fetch(void* session, const std::string& url);

    InternetHandle session_;
    std::size_t successAt_ = 0;
    mutable std::mutex lock_;
    mutable std::condition_variable answered_;
    GP_OnlineOutcome outcome_ = GP_OnlineOutcome::Waiting;
    std::thread worker_;
};
