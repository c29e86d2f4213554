// The HTTP service's request machine over a scriptable WinINet table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "FakeInternet.h"
#include "TempDir.h"
#include "forms/HttpService.h"
#include "forms/HttpStatusChannel.h"
#include "foundation/CFile.h"

using testsupport::FakeInternet;
using Answer = FakeInternet::Answer;

namespace {

// Each test gets its own FakeInternet, whose `api` table the service calls instead of WinINet, and
// a file backed by memory. Members are built in declaration order, so `fake` exists before
// `service` takes a pointer to `fake.api` and outlives it on teardown.
class HttpMachine : public ::testing::Test {
protected:
    // A memory buffer in write mode lets `Written()` read back exactly what the service wrote,
    // with no disk involved.
    HttpMachine() { file.Attach(new CMemoryFileBuf, kFileWrite); }

    std::string Written()
    {
        // The cast holds only while the buffer attached in the constructor is still the one on
        // `file`; a test that attaches another stream must not call this.
        auto* memory = static_cast<CMemoryFileBuf*>(file.GetStream());
        return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->Size());
    }
    // Polls until the service is idle, at most a few times.
    bool PollToEnd()
    {
        // Giving up after ten polls makes a machine that never ends fail the test instead of
        // hanging it.
        for (int i = 0; i < 10; ++i)
            if (service.Poll()) return true;
        return false;
    }
    std::string Status()
    {
        CString text;
        service.StatusText(text);
        return text.GetText();
    }

    // Kept first so the table outlives the service that points at it.
    FakeInternet fake;
    HttpService service{&fake.api};
    CFile file;
};

TEST_F(HttpMachine, AGetWaitsForEachPendingReadAndEndsWithTheBodyInTheFile)
{
    // Two pending reads: the first waits for "abc", the second for the completion that ends the
    // body.
    fake.Script("InternetReadFile", {Answer::Pending, Answer::Pending});
    fake.info[HTTP_QUERY_CONTENT_LENGTH] = "3";
    ASSERT_TRUE(service.StartGet("http://host/file", &file, true, nullptr));
    // The session is opened in its asynchronous mode once, at start, not on later polls.
    EXPECT_EQ(fake.Count("InternetOpenA async"), 1);
    EXPECT_FALSE(service.Poll());
    EXPECT_FALSE(service.Poll());
    EXPECT_EQ(fake.Count("InternetReadFile"), 1) << "a pending read is not issued again";

    fake.CompleteRead("abc");
    // One poll applies the completion: the length comes from the scripted header "3" and the three
    // bytes are counted.
    EXPECT_FALSE(service.Poll());
    EXPECT_EQ(service.GetContentLength(), 3);
    EXPECT_EQ(service.GetBytesReceived(), 3);
    // The empty completion ends the body, so "def" left in `chunks` is never written, as the final
    // `Written() == "abc"` shows.
    fake.chunks = {"def"};
    fake.CompleteRead("");
    fake.Script("InternetReadFile", {Answer::Done, Answer::Done});
    ASSERT_TRUE(PollToEnd());
    EXPECT_TRUE(service.LastResult());
    EXPECT_EQ(Written(), "abc");
    // Every handle the table handed out has been closed once the request ends.
    EXPECT_EQ(fake.openHandles, 0);
}

// The table's thread holds the status lock only to append a record: a poll that finds it held does not wait for
// it, and the record is applied by the next poll.
TEST_F(HttpMachine, APollNeverWaitsForTheStatusLockAndTheNextOneTakesTheRecords)
{
    fake.Script("InternetReadFile", {Answer::Pending, Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/file", &file, true, nullptr));
    fake.CompleteRead("abc");
    std::promise<void> held;
    std::promise<void> release;
    // The helper thread holds the channel lock until released, standing in for the table's thread
    // appending a record.
    std::thread holder([&] {
        MutexHold hold(GetHttpStatusChannel().lock);
        held.set_value();
        release.get_future().wait_for(std::chrono::seconds(5));  // a poll that waited for the lock gets it then
    });
    held.get_future().wait();
    // Had this poll waited for the lock, it would have stalled until the helper let go, then
    // applied the completion, and the next check would see 3 bytes instead of 0.
    EXPECT_FALSE(service.Poll());
    EXPECT_EQ(service.GetBytesReceived(), 0) << "the completion waits in the queue";
    release.set_value();
    holder.join();
    // With the lock free again, this poll drains the queued completion.
    EXPECT_FALSE(service.Poll());
    EXPECT_EQ(service.GetBytesReceived(), 3);
}

TEST_F(HttpMachine, ReadsThatCompleteAtOnceFinishInOnePoll)
{
    // With no reads scripted, every read completes at once, so one poll takes both chunks and the
    // end of the body.
    fake.chunks = {"hello ", "world"};
    ASSERT_TRUE(service.StartGet("http://host/", &file, true, nullptr));
    EXPECT_TRUE(service.Poll());
    EXPECT_TRUE(service.LastResult());
    EXPECT_EQ(Written(), "hello world");
    EXPECT_EQ(service.GetBytesReceived(), 11);
    // No Content-Length is in `fake.info`, so the length reads as -1, unknown.
    EXPECT_EQ(service.GetContentLength(), -1);
}

TEST_F(HttpMachine, AnOpenThatPendsIsIssuedOnceAndResumesWithTheHandleItMade)
{
    // Only the URL open pends; the machine must wait for the table's records rather than open
    // again.
    fake.Script("InternetOpenUrlA", {Answer::Pending});
    fake.chunks = {"x"};
    ASSERT_TRUE(service.StartGet("http://host/", &file, true, nullptr));
    EXPECT_FALSE(service.Poll());
    EXPECT_FALSE(service.Poll());
    EXPECT_EQ(fake.Count("InternetOpenUrlA"), 1);
    // Repeated polls while the open is pending neither reopen the session nor issue the URL open
    // again.
    EXPECT_EQ(fake.Count("InternetOpenA"), 1);
    // The created-handle record carries the handle the pending open made, and the completion
    // record for that same handle lets the machine go on to read.
    fake.PostResult(INTERNET_STATUS_HANDLE_CREATED, reinterpret_cast<DWORD_PTR>(fake.LastHandle()));
    fake.PostResult(INTERNET_STATUS_REQUEST_COMPLETE, reinterpret_cast<DWORD_PTR>(fake.LastHandle()));
    EXPECT_TRUE(PollToEnd());
    EXPECT_TRUE(service.LastResult());
    EXPECT_EQ(Written(), "x");
}

TEST_F(HttpMachine, APostWithTheDefaultPortConnectsTo443WhenSecureAnd80Otherwise)
{
    // Passing -1 as the port picks the scheme's default: 443 when secure, 80 otherwise.
    for (const auto& [secure, expected] : {std::pair{true, "host:443"}, std::pair{false, "host:80"}}) {
        // Clearing `calls` makes the indices count from this request's own calls; the checks at 2
        // to 4 take the connect, request and send to follow two earlier calls.
        fake.calls.clear();
        fake.chunks = {"OK"};
        ASSERT_TRUE(service.StartPost("host", -1, secure, "/submit", CString("a=1&b=2"), &file, nullptr));
        EXPECT_TRUE(PollToEnd());
        ASSERT_GE(fake.calls.size(), 5u);
        EXPECT_EQ(fake.calls[2], std::string("InternetConnectA ") + expected);
        EXPECT_EQ(fake.calls[3], "HttpOpenRequestA POST /submit */*");
        EXPECT_EQ(fake.calls[4], "HttpSendRequestA a=1&b=2");
        EXPECT_TRUE(service.LastResult());
    }
    fake.calls.clear();
    // An explicit port is used as given even when secure, and the connect is already made by the
    // start itself, before any poll.
    ASSERT_TRUE(service.StartPost("host", 8080, true, "/", CString(), &file, nullptr));
    EXPECT_EQ(fake.calls[2], "InternetConnectA host:8080");
}

TEST_F(HttpMachine, AStartWhileARequestRunsIsRefused)
{
    fake.Script("InternetReadFile", {Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/one", &file, true, nullptr));
    CFile other;
    // Both kinds of start are refused while one runs, whatever the target file.
    EXPECT_FALSE(service.StartGet("http://host/two", &other, true, nullptr));
    EXPECT_FALSE(service.StartPost("host", 80, false, "/", CString(), &other, nullptr));
    EXPECT_EQ(fake.Count("InternetOpenUrlA"), 1);
    // The refused starts leave the first request running: its read is still pending.
    EXPECT_FALSE(service.Poll());
}

// The first request ends in the poll that the second one's start makes; each keeps its own end, and a cancel of
// one that has ended leaves the running one alone.
TEST_F(HttpMachine, EachRequestIsToldItsOwnEndThoughAnotherStartedSince)
{
    fake.Script("InternetReadFile", {Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/first", &file, true, nullptr));
    const HttpRequestId first = service.LastRequest();
    bool succeeded = true;
    EXPECT_FALSE(service.HasEnded(first, &succeeded));
    fake.CompleteRead("abc");
    // The first read answers Done and ends the first request; the second request's read then
    // pends.
    fake.Script("InternetReadFile", {Answer::Done, Answer::Pending});  // the first one's end, the second one's wait
    CFile other;
    other.Attach(new CMemoryFileBuf, kFileWrite);
    // This start ends the first request before the second begins, so the first's end is already
    // known.
    ASSERT_TRUE(service.StartGet("http://host/second", &other, true, nullptr));
    const HttpRequestId second = service.LastRequest();
    EXPECT_NE(second, first);
    EXPECT_TRUE(service.HasEnded(first, &succeeded));
    EXPECT_TRUE(succeeded);
    // Cancelling an ended request does not touch the one now running.
    service.CancelRequest(first);
    EXPECT_FALSE(service.HasEnded(second, &succeeded)) << "the running request is not the one cancelled";
    service.CancelRequest(second);
    EXPECT_TRUE(service.HasEnded(second, &succeeded));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(service.HasEnded(first, &succeeded));
    EXPECT_TRUE(succeeded) << "an end is kept for later questions";
    // An id past any issued one reports ended and failed.
    EXPECT_TRUE(service.HasEnded(second + 100, &succeeded));
    EXPECT_FALSE(succeeded) << "a request never given out counts as failed";
}

TEST_F(HttpMachine, StatusTextFollowsTheRecordsAndIsTransferCompleteWhenIdle)
{
    // With no request, the text is the idle one.
    EXPECT_EQ(Status(), "Transfer Complete");
    fake.Script("InternetReadFile", {Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/", &file, true, nullptr));
    const std::uint32_t bytes = 321;
    const struct {
        DWORD status;
        std::string text;
        const char* shown;
    } cases[] = {
        {INTERNET_STATUS_RESOLVING_NAME, "host", "Resolving name host"},
        {INTERNET_STATUS_NAME_RESOLVED, "10.0.0.1", "Resolved name 10.0.0.1"},
        {INTERNET_STATUS_CONNECTING_TO_SERVER, "10.0.0.1", "Connecting to Server 10.0.0.1"},
        {INTERNET_STATUS_CONNECTED_TO_SERVER, "10.0.0.1", "Connected to Server 10.0.0.1"},
        {INTERNET_STATUS_SENDING_REQUEST, "", "Sending Request"},
        {INTERNET_STATUS_REQUEST_SENT, "", "Request Sent"},
        {INTERNET_STATUS_RECEIVING_RESPONSE, "", "Receiving Response"},
        {INTERNET_STATUS_RESPONSE_RECEIVED, "#", "Response Received ( 321 Bytes )"},
        {INTERNET_STATUS_CLOSING_CONNECTION, "", "Closing Connection to Server"},
        {INTERNET_STATUS_CONNECTION_CLOSED, "", "Connection Closed"},
        {INTERNET_STATUS_HANDLE_CLOSING, "", "Handle Closing"},
        {INTERNET_STATUS_REDIRECT, "http://elsewhere/", "Redirected to http://elsewhere/"},
        {INTERNET_STATUS_STATE_CHANGE, "", "Redirected to http://elsewhere/"},
        {999, "", "Redirected to http://elsewhere/"},
    };
    for (const auto& c : cases) {
        // "#" marks the row whose record carries a 32-bit byte count: 321 is shown as "( 321 Bytes
        // )"; empty text posts a record with no data.
        if (c.text == "#")
            fake.Post(c.status, &bytes, sizeof bytes);
        else if (c.text.empty())
            fake.Post(c.status);
        else
            fake.PostText(c.status, c.text);
        EXPECT_EQ(Status(), c.shown) << c.status;
    }
    // The created-handle record shows its value in lower-case hex: 0xABC is shown as "0xabc".
    fake.PostResult(INTERNET_STATUS_HANDLE_CREATED, 0xABC);
    EXPECT_EQ(Status(), "Creating Handle (0xabc)");
}

TEST_F(HttpMachine, ARedirectedRequestThatFailsIsRetriedOnceAsAGetOfTheTarget)
{
    // The pending read ends with "partial", the next read fails and triggers the retry at the
    // redirect target, and the retry's own read fails too.
    fake.Script("InternetReadFile", {Answer::Pending, Answer::Fail, Answer::Fail});
    ASSERT_TRUE(service.StartGet("http://host/old", &file, true, nullptr));
    // The redirect record leaves its target for the retry to use.
    fake.PostText(INTERNET_STATUS_REDIRECT, "http://host/new");
    ASSERT_TRUE(fake.ReadPending());
    fake.CompleteRead("partial");
    EXPECT_TRUE(PollToEnd());
    EXPECT_FALSE(service.LastResult());
    EXPECT_EQ(fake.Count("InternetOpenUrlA http://host/old"), 1);
    EXPECT_EQ(fake.Count("InternetOpenUrlA http://host/new"), 1) << "retried once, not again after its own failure";
    // Handles from both the first try and the retry are all closed.
    EXPECT_EQ(fake.openHandles, 0);

    // The counter starts again with each request: a later failure without a redirect is not retried.
    fake.calls.clear();
    // A failure with no redirect record in this request: one open, no retry.
    fake.Script("InternetReadFile", {Answer::Fail});
    ASSERT_TRUE(service.StartGet("http://host/other", &file, true, nullptr));
    EXPECT_TRUE(PollToEnd());
    EXPECT_EQ(fake.Count("InternetOpenUrlA"), 1);
}

// The retry fetches nothing the table would not have followed the redirect to: a request begun over https stays on
// https, one begun at this computer goes only where code may come from (the menu library's update takes code this
// way), and one begun elsewhere is retried wherever it was sent.
TEST_F(HttpMachine, AFailedRedirectIsRetriedOnlyWhereTheTableWouldHaveFollowedIt)
{
    const struct {
        const char* start;
        const char* target;
        int retries;
    } cases[] = {
        {"https://host/old", "http://host/new", 0},
        {"https://host/old", "HTTPS://host/new", 1},
        {"http://127.0.0.1:8089/old", "http://host/new", 0},
        {"http://127.0.0.1:8089/old", "http://127.0.0.2:8089/new", 1},
        {"http://host/old", "http://elsewhere/new", 1},
    };
    for (const auto& c : cases) {
        fake.calls.clear();
        fake.Script("InternetReadFile", {Answer::Pending, Answer::Fail, Answer::Fail});
        ASSERT_TRUE(service.StartGet(c.start, &file, true, nullptr));
        fake.PostText(INTERNET_STATUS_REDIRECT, c.target);
        fake.CompleteRead("");
        EXPECT_TRUE(PollToEnd());
        EXPECT_FALSE(service.LastResult());
        EXPECT_EQ(fake.Count(std::string("InternetOpenUrlA ") + c.target), c.retries) << c.start << " -> " << c.target;
    }
}

TEST_F(HttpMachine, ALongRedirectTargetIsRetriedWhole)
{
    // A target of more than 600 characters; the retry must open it in full, since `Count` matches
    // the exact whole string.
    const std::string target = "http://host/" + std::string(600, 'p');
    fake.Script("InternetReadFile", {Answer::Pending, Answer::Fail});
    ASSERT_TRUE(service.StartGet("http://host/old", &file, true, nullptr));
    fake.PostText(INTERNET_STATUS_REDIRECT, target);
    fake.CompleteRead("");
    EXPECT_TRUE(PollToEnd());
    EXPECT_EQ(fake.Count("InternetOpenUrlA " + target), 1);
}

TEST_F(HttpMachine, TheRetryStartsTheFileAfreshAndCanSucceed)
{
    // A real file on disk checks that the retry empties what the first try wrote, not just a
    // memory buffer.
    testsupport::TempDir folder;
    const std::string path = folder / "target.bin";
    CFile disk;
    ASSERT_TRUE(disk.Open(path.c_str(), kFileCreate | kFileWrite | kFileAbsolute));
    fake.Script("InternetReadFile", {Answer::Pending, Answer::Fail});
    ASSERT_TRUE(service.StartGet("http://host/old", &disk, true, nullptr));
    fake.PostText(INTERNET_STATUS_REDIRECT, "http://host/new");
    // "broken body" reaches the file before the read fails; the retry reads "whole" from `chunks`.
    fake.CompleteRead("broken body");
    fake.chunks = {"whole"};
    EXPECT_TRUE(PollToEnd());
    EXPECT_TRUE(service.LastResult());
    EXPECT_EQ(fake.Count("InternetOpenUrlA http://host/new"), 1);
    // Closing first makes sure the file's contents are on disk before they are read back.
    disk.Close();
    EXPECT_EQ(testsupport::ReadFile(path), "whole");
}

TEST_F(HttpMachine, ACancelEndsWithFalseClosesEverythingAndIsNotRetried)
{
    fake.Script("InternetReadFile", {Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/old", &file, true, nullptr));
    fake.PostText(INTERNET_STATUS_REDIRECT, "http://host/new");
    // The redirect record is taken in while the read still pends.
    EXPECT_FALSE(service.Poll());
    service.Cancel();
    // The poll after a cancel ends the request, with no retry of the redirect target.
    EXPECT_TRUE(service.Poll());
    EXPECT_FALSE(service.LastResult());
    EXPECT_EQ(fake.Count("InternetOpenUrlA"), 1);
    EXPECT_EQ(fake.openHandles, 0);
    // No read is left pending once the cancel is done.
    EXPECT_FALSE(fake.ReadPending());
}

TEST_F(HttpMachine, ALateRecordOfAnEndedRequestDoesNotWakeTheNextOne)
{
    fake.Script("InternetReadFile", {Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/one", &file, true, nullptr));
    // Each request is given its own context for the table's records; this test needs the two to
    // differ.
    const DWORD_PTR oldContext = fake.LastContext();
    service.Cancel();
    fake.Script("InternetReadFile", {Answer::Pending});
    ASSERT_TRUE(service.StartGet("http://host/two", &file, true, nullptr));
    ASSERT_NE(fake.LastContext(), oldContext);
    // The table of the first request completes late, under its own context.
    const INTERNET_ASYNC_RESULT done{TRUE, 0};
    // Calling the static callback directly stands for a record from the first request's table
    // arriving after the second has started.
    HttpService::OnInternetStatus(nullptr, oldContext, INTERNET_STATUS_REQUEST_COMPLETE,
                                  const_cast<INTERNET_ASYNC_RESULT*>(&done), sizeof done);
    EXPECT_FALSE(service.Poll());
    // Two reads means one for each request: the late completion did not make the second request
    // read again.
    EXPECT_EQ(fake.Count("InternetReadFile"), 2);
    EXPECT_EQ(service.GetBytesReceived(), 0);
}

// Each case through the step-by-step request and, where it applies, the blocking one: a reply is taken only with a
// success status (2xx) and a body as long as its head says, within the size limit.
TEST_F(HttpMachine, FailuresEndTheRequestWithFalse)
{
    struct Case {
        const char* name;
        std::function<void(FakeInternet&)> arrange;
        bool blockingToo = true;
    };
    // Builds an arrange step with a body and, only when given, a status code and a Content-Length
    // header.
    auto reply = [](const char* status, std::string body, const char* length = nullptr) {
        return [=](FakeInternet& f) {
            f.chunks = {body};
            if (status) f.info[HTTP_QUERY_STATUS_CODE] = status;
            if (length) f.info[HTTP_QUERY_CONTENT_LENGTH] = length;
        };
    };
    const Case cases[] = {
        {"empty body", [](FakeInternet&) {}, false},
        {"open fails", [](FakeInternet& f) { f.Script("InternetOpenUrlA", {Answer::Fail}); }},
        {"session fails", [](FakeInternet& f) { f.Script("InternetOpenA", {Answer::Fail}); }},
        {"callback refused", [](FakeInternet& f) { f.Script("InternetSetStatusCallback", {Answer::Fail}); }, false},
        {"read fails",
         [](FakeInternet& f) {
             f.chunks = {"abc"};
             f.Script("InternetReadFile", {Answer::Done, Answer::Fail});
         }},
        {"not found", reply("404", "page")},
        {"server error", reply("500", "page")},
        {"redirect without a location", reply("302", "moved")},
        {"not modified", reply("304", "page")},
        {"an informational status", reply("100", "page")},
        {"shorter than announced", reply("200", "ab", "3")},
        {"longer than announced", reply("200", "abcd", "3")},
        {"announced beyond the size limit", reply("200", "a", "1073741825")},
    };
    for (const Case& c : cases) {
        // A fresh table and service for each case keep one case's scripts from reaching the next.
        FakeInternet local;
        c.arrange(local);
        HttpService fresh(&local.api);
        CFile target;
        target.Attach(new CMemoryFileBuf, kFileWrite);
        ASSERT_TRUE(fresh.StartGet("http://host/", &target, true, nullptr)) << c.name;
        EXPECT_TRUE(fresh.Poll()) << c.name;
        EXPECT_FALSE(fresh.LastResult()) << c.name;
        EXPECT_EQ(local.openHandles, 0) << c.name;
        if (!c.blockingToo) continue;
        FakeInternet blocking;
        c.arrange(blocking);
        HttpService again(&blocking.api);
        // The blocking fetch runs the whole request within the call and returns its result.
        EXPECT_FALSE(again.FetchURL("http://host/", &target, true, nullptr)) << c.name << " (blocking)";
        EXPECT_EQ(blocking.openHandles, 0) << c.name << " (blocking)";
    }
}

TEST_F(HttpMachine, ABodyIsTakenUpToTheSizeLimitAndFailsPastIt)
{
    // With 1000-byte chunks, 2500 bytes take three reads with data and a fourth that finds the
    // end; 2501 bytes pass the limit on the third read, which fails the request before a fourth.
    for (const auto& [size, taken] : {std::pair{2500, true}, std::pair{2501, false}}) {
        const std::string body(static_cast<std::size_t>(size), 'b');
        FakeInternet local;
        for (std::size_t at = 0; at < body.size(); at += 1000) local.chunks.push_back(body.substr(at, 1000));
        local.info[HTTP_QUERY_STATUS_CODE] = "200";
        HttpService fresh(&local.api);
        fresh.SetSizeLimit(2500);
        CFile target;
        target.Attach(new CMemoryFileBuf, kFileWrite);
        ASSERT_TRUE(fresh.StartGet("http://host/", &target, true, nullptr));
        EXPECT_TRUE(fresh.Poll());
        EXPECT_EQ(fresh.LastResult(), taken) << size;
        // The count stays within the limit even on the request that fails.
        EXPECT_LE(fresh.GetBytesReceived(), 2500) << size;
        EXPECT_EQ(local.Count("InternetReadFile"), taken ? 4 : 3) << size << ": nothing is read past the limit";
    }
}

TEST_F(HttpMachine, AShortWriteToTheFileFailsTheRequest)
{
    // A file with no stream attached cannot take the body, so the write comes up short and the
    // request fails.
    CFile closed;
    fake.chunks = {"data"};
    ASSERT_TRUE(service.StartGet("http://host/", &closed, true, nullptr));
    EXPECT_TRUE(service.Poll());
    EXPECT_FALSE(service.LastResult());
}

TEST_F(HttpMachine, ContentLengthsAreSixtyFourBitNumbersAndZeroOrUnreadableIsUnknown)
{
    // "0", a number too large for 64 bits and "12x" all read as unknown (-1); 2147483648 is kept
    // whole, past the 32-bit range.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1234", 1234}, {"0", -1}, {"2147483648", 2147483648}, {"99999999999999999999", -1}, {"12x", -1}};
    for (const auto& [text, expected] : cases) {
        FakeInternet local;
        local.info[HTTP_QUERY_CONTENT_LENGTH] = text;
        local.Script("InternetReadFile", {Answer::Pending});
        HttpService fresh(&local.api);
        ASSERT_TRUE(fresh.StartGet("http://host/", &file, true, nullptr));
        local.CompleteRead("a");
        // One poll applies the completed read, which is when the length has been taken.
        fresh.Poll();
        EXPECT_EQ(fresh.GetContentLength(), expected) << text;
    }
}

// A body of any 1024 bytes a read, into a file that keeps nothing: enough to take a download past 2 GiB quickly.
struct EndlessBody {
    // Bytes of body still to hand out; each read gives the smaller of the asked size and what is
    // left, so an exhausted body reads as zero bytes, its end.
    static inline std::int64_t left = 0;
    static BOOL Read(HINTERNET, LPVOID, DWORD size, LPDWORD read)
    {
        *read = static_cast<DWORD>(std::min<std::int64_t>(size, left));
        left -= *read;
        return TRUE;
    }
};
// Every write reports all of its bytes taken, so no memory or disk grows with the download.
class DiscardingStream : public CFileBuf {
public:
    int Write(const void*, int n) override { return n; }
};

TEST_F(HttpMachine, AByteCountPast2GiBIsCountedWhole)
{
    // 2^31 + 3072 bytes: just past what a signed 32-bit count can hold.
    const std::int64_t size = (std::int64_t{1} << 31) + 3 * 1024;
    fake.info[HTTP_QUERY_CONTENT_LENGTH] = std::to_string(size);
    // Swapping in the endless reader means the fake's chunks and scripts play no part.
    fake.api.InternetReadFile = EndlessBody::Read;
    EndlessBody::left = size;
    HttpService big(&fake.api);
    big.SetSizeLimit(size);
    CFile sink;
    sink.Attach(new DiscardingStream, kFileWrite);
    ASSERT_TRUE(big.StartGet("http://host/", &sink, true, nullptr));
    int polls = 1;
    // A negative count during the run would mean the total had been kept in 32 bits and wrapped.
    for (; !big.Poll(); ++polls) ASSERT_GE(big.GetBytesReceived(), 0);
    EXPECT_TRUE(big.LastResult());
    EXPECT_EQ(big.GetBytesReceived(), size);
    EXPECT_EQ(big.GetContentLength(), size);
    // More than 16000 polls for 2,147,486,720 bytes means each poll took under about 134,218 bytes
    // on average.
    EXPECT_GT(polls, 16000) << "each poll reads a bounded amount";
}

TEST_F(HttpMachine, AMissingRequiredEntryLeavesTheServiceUnavailableAndIdle)
{
    // With one required entry gone the service cannot run requests over this table.
    fake.api.HttpSendRequestA = nullptr;
    HttpService crippled(&fake.api);
    EXPECT_FALSE(crippled.IsAvailable());
    // The start is still accepted, but the request ends at once with false, and no session is ever
    // opened.
    EXPECT_TRUE(crippled.StartGet("http://host/", &file, true, nullptr));
    EXPECT_TRUE(crippled.Poll());
    EXPECT_FALSE(crippled.LastResult());
    EXPECT_EQ(fake.Count("InternetOpenA"), 0);
    EXPECT_FALSE(crippled.FetchURL("http://host/", &file, true, nullptr));
}

TEST(HttpProcessService, IsMadeOnceAndCanBeReplaced)
{
    // The process-wide service is made on first use, and later calls return that same one.
    HttpService* made = GetHttpService();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetHttpService(), made);
    EXPECT_TRUE(made->IsAvailable());
    // A service built with no table can run nothing, so it is idle from the start.
    auto replacement = std::make_unique<HttpService>(nullptr);
    HttpService* fake = replacement.get();
    ReplaceHttpService(std::move(replacement));
    EXPECT_EQ(GetHttpService(), fake);
    ShutDownHttpService();
    // After shutdown, the replacement still reports idle when polled.
    EXPECT_TRUE(fake->Poll());
}

TEST(HttpNoModule, WithoutTheModuleStartsRunBlockingAndFail)
{
    HttpService service(nullptr);
    CFile file;
    EXPECT_FALSE(service.IsAvailable());
    // With no table each start returns true yet completes within the call with a false result, so
    // `LastResult` is already known.
    EXPECT_TRUE(service.StartGet("http://host/", &file, true, nullptr));
    EXPECT_FALSE(service.LastResult());
    EXPECT_TRUE(service.StartPost("host", -1, false, "/", CString("a=1"), &file, nullptr));
    EXPECT_FALSE(service.LastResult());
    EXPECT_TRUE(service.Poll());
    CString text;
    service.StatusText(text);
    // No request is running, so the status is the idle text.
    EXPECT_STREQ(text.GetText(), "Transfer Complete");
}

}  // namespace
