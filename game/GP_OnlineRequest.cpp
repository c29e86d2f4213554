/*
 * Runs each GP_OnlineRequest's GET on its own worker thread and passes the outcome back under a
 * mutex and a condition variable. The constructor either settles the outcome at once (no URL, no
 * session) or starts the worker. The worker fetches the reply, judges it by one character and
 * publishes the outcome. The destructor closes the session before joining, so a fetch still under
 * way fails instead of being waited out.
 */
#include "GP_OnlineRequest.h"

#include "GP_Online.h"
#include "platform/wininet.h"

const char* GP_OnlineOutcomeText(GP_OnlineOutcome outcome)
{
    switch (outcome) {
    case GP_OnlineOutcome::Waiting: return "no answer yet";
    case GP_OnlineOutcome::Taken: return "taken";
    case GP_OnlineOutcome::Refused: return "the server refused it";
    case GP_OnlineOutcome::NoReply: return "no answer from the server";
    case GP_OnlineOutcome::NotSent: return "the request would be longer than a URL may be";
    }
    // This is reached only for a value outside the named outcomes.
    return "";
}

void InternetCloser::operator()(void* handle) const { InternetCloseHandle(handle); }

GP_OnlineRequest::GP_OnlineRequest(std::optional<std::string> url, std::size_t successAt) : successAt_(successAt)
{
    if (!url) {
        outcome_ = GP_OnlineOutcome::NotSent;
        return;
    }
    session_.reset(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session_) {
        outcome_ = GP_OnlineOutcome::NoReply;
        return;
    }
    // The worker keeps the session's handle of its own: closing the session, from this thread, is what ends it.
    worker_ = std::thread([this, session = session_.get(), address = std::move(*url)] { Fetch(session, address); });
}

GP_OnlineRequest::~GP_OnlineRequest()
{
    // The session is closed before the join. In the other order, the join would wait for the whole
    // transfer to finish.
    session_.reset();
    if (worker_.joinable()) worker_.join();
}

GP_OnlineOutcome GP_OnlineRequest::Outcome() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return outcome_;
}

GP_OnlineOutcome GP_OnlineRequest::WaitFor(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate guards against spurious wakeups. If the limit passes first, the result is
    // still Waiting.
    answered_.wait_for(hold, limit, [this] { return outcome_ != GP_OnlineOutcome::Waiting; });
    return outcome_;
}

GP_OnlineOutcome GP_OnlineRequest::Wait() const
{
    std::unique_lock<std::mutex> hold(lock_);
    answered_.wait(hold, [this] { return outcome_ != GP_OnlineOutcome::Waiting; });
    return outcome_;
}

// The worker's part.
void GP_OnlineRequest::Fetch(void* session, const std::string& url)
{
    const std::optional<std::string> reply = GP_FetchReply(session, url);
    // With successAt 12, a 13-byte reply whose byte 12 is '0' is Taken, and a 12-byte reply is
    // Refused. The size test keeps a short reply from being read out of range.
    const GP_OnlineOutcome outcome = !reply ? GP_OnlineOutcome::NoReply
                                     : reply->size() > successAt_ && (*reply)[successAt_] == '0'
                                         ? GP_OnlineOutcome::Taken
                                         : GP_OnlineOutcome::Refused;
    std::lock_guard<std::mutex> hold(lock_);
    outcome_ = outcome;
    // The notification wakes every thread blocked in Wait or WaitFor.
    answered_.notify_all();
}
