// The HTTP service over the libcurl WinINet table, against a loopback server the test starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "LoopbackHttpServer.h"
#include "forms/HttpService.h"
#include "foundation/CFile.h"
#include "front/TA_API.h"
#include "platform/internet_requests.h"

using testsupport::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

// Deterministic test bytes. The i / 977 term shifts the 256-byte cycle of i * 131 every 977 bytes,
// so a repeated or misplaced chunk shows up in a comparison.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, 0);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return bytes;
}

// Counts the entries of /proc/self/task, one per thread of this process, to see the table's worker
// start and be joined.
int ThreadCount()
{
    return static_cast<int>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

class HttpOverCurl : public ::testing::Test {
protected:
    HttpOverCurl()
    {
        // A one-second idle timeout lets the silent-server test fail quickly. The empty struct in
        // the destructor restores the default timeouts for later tests.
        platform::inet::SetTimeouts({.connectMs = 2000, .idleSeconds = 1});
        file.Attach(new CMemoryFileBuf, kFileWrite);
    }
    ~HttpOverCurl() override { platform::inet::SetTimeouts({}); }

    std::string Written()
    {
        // The cast holds only because every Attach in these tests passes a CMemoryFileBuf.
        auto* memory = static_cast<CMemoryFileBuf*>(file.GetStream());
        return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->Size());
    }
    // Polls once a simulated frame until the service is idle; the number of polls, or -1 after 20 seconds.
    int PollToEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls are counted from 1, and the 1 ms sleep stands for one frame; Poll returns true
        // once the service is idle.
        for (int polls = 1; std::chrono::steady_clock::now() < deadline; ++polls) {
            if (service.Poll()) return polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    bool Get(const std::string& url)
    {
        EXPECT_TRUE(service.StartGet(url.c_str(), &file, true, nullptr));
        EXPECT_GT(PollToEnd(), 0) << "the request ends";
        return service.LastResult();
    }

    // Members are destroyed in reverse order, file, then service, then server, so the service ends
    // its transfer before the server stops listening.
    LoopbackHttpServer server;
    HttpService service{platform::inet::Load()};
    CFile file;
};

TEST_F(HttpOverCurl, ABodyLargerThanTheBufferArrivesWholeWithOrWithoutALength)
{
    // 307,207 bytes, an odd size, so the last read is a partial buffer. Without a Content-Length
    // header, GetContentLength reports -1.
    const std::string body = Pattern(300 * 1024 + 7);
    for (const bool withLength : {true, false}) {
        // A fresh buffer each round, so Written holds only this round's body.
        file.Attach(new CMemoryFileBuf, kFileWrite);
        server.Push({.body = body, .withLength = withLength});
        EXPECT_TRUE(Get(server.Base() + "/file")) << withLength;
        EXPECT_TRUE(Written() == body) << withLength;
        EXPECT_EQ(service.GetBytesReceived(), static_cast<int>(body.size()));
        EXPECT_EQ(service.GetContentLength(), withLength ? static_cast<int>(body.size()) : -1);
    }
}

// A redirect is followed, and the request knows the address its reply finally came from.
TEST_F(HttpOverCurl, ARedirectIsFollowedAndTold)
{
    // The server answers queued replies in the order they were pushed: first the redirect, then
    // the body.
    server.Push({.status = "302 Found", .headers = {"Location: /final"}});
    server.Push({.body = "arrived"});
    EXPECT_TRUE(Get(server.Base() + "/start"));
    EXPECT_EQ(Written(), "arrived");
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/start", "/final"}));
    CString finalUrl;
    EXPECT_TRUE(service.GetFinalURL(service.LastRequest(), &finalUrl));
    EXPECT_EQ(std::string(finalUrl.GetText()), server.Base() + "/final");
}

// A request begun at this computer is redirected only where code may come from. A redirect to plain http on
// another computer fails the transfer before anything of its target is looked up (the name below would fail with
// ERROR_INTERNET_NAME_NOT_RESOLVED if it were), even where the first Location hides behind a second one; a
// redirect to another address of this computer is followed, and the table tells where the reply came from.
TEST_F(HttpOverCurl, ARedirectFromThisComputerGoesOnlyWhereCodeMayComeFrom)
{
    const platform::inet::Api& api = *platform::inet::Load();
    ASSERT_NE(api.InternetQueryOptionA, nullptr);
    // A second server on another loopback address, the target of the redirects that are allowed.
    LoopbackHttpServer second(32, "127.0.0.2");
    const std::string elsewhere = "Location: http://update.portal.invalid/Update.qxd";
    // The first two replies redirect to another computer over plain http. In the second, that
    // Location comes first and a loopback Location follows it, and that reply is refused too.
    server.Push({.status = "302 Found", .headers = {elsewhere}});
    server.Push({.status = "302 Found", .headers = {elsewhere, "Location: " + second.Base() + "/decoy"}});
    server.Push({.status = "302 Found", .headers = {"Location: " + second.Base() + "/moved"}});
    second.Push({.body = "moved here"});
    HINTERNET session = api.InternetOpenA("agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    const auto open = [&] {
        return api.InternetOpenUrlA(session, (server.Base() + "/start").c_str(), nullptr, 0, 0, 0);
    };
    char chunk[64];
    DWORD read = 0;
    // One pass for each refusing reply. The read fails with ERROR_HTTP_REDIRECT_FAILED, and
    // closing the failed request still succeeds.
    for (int refused = 0; refused < 2; ++refused) {
        HINTERNET request = open();
        EXPECT_FALSE(api.InternetReadFile(request, chunk, sizeof chunk, &read));
        EXPECT_EQ(api.GetLastError(), ERROR_HTTP_REDIRECT_FAILED);
        EXPECT_TRUE(api.InternetCloseHandle(request));
    }
    HINTERNET request = open();
    ASSERT_TRUE(api.InternetReadFile(request, chunk, sizeof chunk, &read));
    EXPECT_EQ(std::string(chunk, read), "moved here");
    char finalUrl[128] = {};
    DWORD length = sizeof finalUrl;
    // INTERNET_OPTION_URL gives the address the reply finally came from, not the one that was
    // opened.
    ASSERT_TRUE(api.InternetQueryOptionA(request, INTERNET_OPTION_URL, finalUrl, &length));
    EXPECT_EQ(std::string(finalUrl), second.Base() + "/moved");
    EXPECT_TRUE(api.InternetCloseHandle(request));
    EXPECT_TRUE(api.InternetCloseHandle(session));
    // Only "/moved" reached the second server, so the "/decoy" Location was never followed.
    EXPECT_EQ(second.Targets(), std::vector<std::string>{"/moved"});
}

// Only a success status with a body as long as its head says is taken, within the size limit.
TEST_F(HttpOverCurl, RepliesThatAreNotAWholeSuccessFail)
{
    // The limit is 50,000 bytes and the body 20,000. "A length beyond the limit" claims 60,000 but
    // sends only 10,000; "a body beyond the limit" sends 60,000 with no length.
    service.SetSizeLimit(50 * 1000);
    const std::string body = Pattern(20 * 1000);
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {
        {"not found", {.body = "error page", .status = "404 Not Found"}},
        {"server error", {.body = "error page", .status = "500 Internal Server Error"}},
        {"a redirect without a Location", {.body = "moved", .status = "302 Found"}},
        {"more than its Content-Length", {.body = body, .claimedLength = 10 * 1000}},
        {"less than its Content-Length", {.body = body, .dropAfter = 10 * 1000}},
        {"a length beyond the limit", {.body = body, .claimedLength = 60 * 1000, .dropAfter = 10 * 1000}},
        {"a body beyond the limit", {.body = Pattern(60 * 1000), .withLength = false}},
    };
    for (const auto& c : cases) {
        file.Attach(new CMemoryFileBuf, kFileWrite);
        server.Push(c.reply);
        EXPECT_FALSE(Get(server.Base() + "/reply")) << c.what;
        // Even a body that runs past the limit leaves at most 50,000 bytes counted, so reading
        // stops at the limit.
        EXPECT_LE(service.GetBytesReceived(), 50 * 1000) << c.what;
    }
}

TEST_F(HttpOverCurl, APostSendsTheFormByteForByteWithItsContentType)
{
    // The form is already URL-encoded and must reach the server unchanged, byte for byte.
    const CString form("name=Ann+%26+Bob&note=%E9t%E9&empty=");
    server.Push({.body = "OK\r\n"});
    ASSERT_TRUE(service.StartPost("127.0.0.1", server.Port(), false, "/submit", form, &file, nullptr));
    EXPECT_GT(PollToEnd(), 0);
    EXPECT_TRUE(service.LastResult());
    EXPECT_EQ(Written(), "OK\r\n");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, form.GetText());
    const std::string& head = requests[0].head;
    // rfind(…, 0) == 0 checks that the head begins with the request line.
    EXPECT_EQ(head.rfind("POST /submit HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nAccept: */*\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nUser-Agent: Tollarine Arcade DLL Version 1.0 Build 3\r\n"), std::string::npos) << head;
}

TEST_F(HttpOverCurl, ASlowBodySpansManyPolls)
{
    const std::string body = Pattern(12 * 1000);
    // Twelve pieces of 1000 bytes, 25 ms apart, take at least 275 ms. With 1 ms frames, that is
    // far more than 12 polls.
    server.Push({.body = body, .pieceBytes = 1000, .pieceMs = 25});
    ASSERT_TRUE(service.StartGet((server.Base() + "/slow").c_str(), &file, true, nullptr));
    const int polls = PollToEnd();
    EXPECT_GT(polls, 12);
    EXPECT_TRUE(service.LastResult());
    EXPECT_TRUE(Written() == body);
}

// What a page shows frame by frame: the texts of the statuses, each one a known text, then "Transfer Complete".
TEST_F(HttpOverCurl, TheStatusTextFollowsTheTransfer)
{
    server.Push({.body = Pattern(6000), .pieceBytes = 1000, .pieceMs = 20});
    ASSERT_TRUE(service.StartGet((server.Base() + "/shown").c_str(), &file, true, nullptr));
    std::vector<std::string> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Records a status text only when it differs from the last one recorded, so the vector holds
    // the sequence of changes.
    while (!service.Poll() && std::chrono::steady_clock::now() < deadline) {
        CString text;
        service.StatusText(text);
        if (shown.empty() || shown.back() != text.GetText()) shown.push_back(text.GetText());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(shown.empty());
    const char* const known[] = {"Creating Handle (",
                                 "Connecting to Server 127.0.0.1",
                                 "Connected to Server 127.0.0.1",
                                 "Sending Request",
                                 "Receiving Response",
                                 "Response Received ( ",
                                 "Request Sent",
                                 "Transfer Complete"};
    // Each text shown must begin with one of the known prefixes. Texts such as "Creating Handle ("
    // carry a varying tail.
    for (const std::string& text : shown)
        EXPECT_TRUE(std::any_of(std::begin(known), std::end(known), [&](const char* prefix) {
            return text.rfind(prefix, 0) == 0;
        })) << text;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Request Sent"), shown.end());
    CString last;
    service.StatusText(last);
    EXPECT_STREQ(last.GetText(), "Transfer Complete");
    EXPECT_TRUE(service.LastResult());
}

TEST_F(HttpOverCurl, AConnectionDroppedMidBodyFails)
{
    // The connection closes after 30,000 of the 100,000 bytes.
    server.Push({.body = Pattern(100 * 1000), .dropAfter = 30 * 1000});
    EXPECT_FALSE(Get(server.Base() + "/cut"));
}

TEST_F(HttpOverCurl, AServerThatNeverAnswersTimesOut)
{
    // The server never answers, so only the fixture's one-second idle timeout ends the request.
    // The status text still ends at "Transfer Complete" on failure.
    server.Push({.silent = true});
    EXPECT_FALSE(Get(server.Base() + "/silent"));
    CString text;
    service.StatusText(text);
    EXPECT_STREQ(text.GetText(), "Transfer Complete");
}

TEST_F(HttpOverCurl, NothingListeningFails)
{
    std::string url;
    {
        // The server is destroyed at the end of this scope, so its port has nothing listening when
        // Get runs.
        LoopbackHttpServer gone;
        url = gone.Base() + "/";
    }
    EXPECT_FALSE(Get(url));
}

TEST_F(HttpOverCurl, TheBlockingCallsFetchAndPost)
{
    const std::string body = Pattern(100 * 1024);
    server.Push({.body = body});
    // FetchURL blocks until the transfer ends. The 404 reply makes it return false, and PostForm
    // sends "a=1" as the body.
    EXPECT_TRUE(service.FetchURL((server.Base() + "/whole").c_str(), &file, true, nullptr));
    EXPECT_TRUE(Written() == body);
    server.Push({.body = "gone", .status = "404 Not Found"});
    EXPECT_FALSE(service.FetchURL((server.Base() + "/missing").c_str(), &file, true, nullptr));
    server.Push({.body = "OK"});
    EXPECT_TRUE(service.PostForm("127.0.0.1", server.Port(), false, "/post", CString("a=1"), &file, nullptr));
    EXPECT_EQ(server.Requests().back().body, "a=1");
}

TEST_F(HttpOverCurl, DestroyingTheServiceMidTransferCancelsIt)
{
    // Fifty pieces 20 ms apart take about a second, so after five polls of about 5 ms the transfer
    // is still running.
    server.Push({.body = Pattern(50 * 1000), .pieceBytes = 1000, .pieceMs = 20});
    const int threadsBefore = ThreadCount();
    auto running = std::make_unique<HttpService>(platform::inet::Load());
    ASSERT_TRUE(running->StartGet((server.Base() + "/long").c_str(), &file, true, nullptr));
    for (int i = 0; i < 5; ++i) {
        running->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(running->Poll());
    // A running transfer adds exactly one thread, the table's worker. Destroying the service joins
    // it, bringing the count back.
    EXPECT_EQ(ThreadCount(), threadsBefore + 1) << "the table's worker runs";
    running.reset();
    EXPECT_EQ(ThreadCount(), threadsBefore) << "and is joined";
    const int written = static_cast<CMemoryFileBuf*>(file.GetStream())->Size();
    // Waits three piece intervals; the buffer's size must not change once the service is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(static_cast<CMemoryFileBuf*>(file.GetStream())->Size(), written) << "nothing is written after";
}

// A request the page gave up is cancelled mid-body, and the next one, started at once, runs whole.
TEST_F(HttpOverCurl, ACancelMidTransferThenANewStartDownloadsWhole)
{
    server.Push({.body = Pattern(50 * 1000), .pieceBytes = 1000, .pieceMs = 20});
    ASSERT_TRUE(service.StartGet((server.Base() + "/long").c_str(), &file, true, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until some body bytes have arrived, so the cancel falls in the middle of the body, not
    // before it.
    while (service.GetBytesReceived() == 0 && std::chrono::steady_clock::now() < deadline) {
        service.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(service.GetBytesReceived(), 0);
    EXPECT_FALSE(service.Poll()) << "still running";
    service.Cancel();
    // A cancelled request counts as failed, and the same service must then run a new request to
    // the end.
    EXPECT_FALSE(service.LastResult());
    const std::string body = Pattern(200 * 1024);
    server.Push({.body = body});
    file.Attach(new CMemoryFileBuf, kFileWrite);
    EXPECT_TRUE(Get(server.Base() + "/next"));
    EXPECT_TRUE(Written() == body);
}

// The worker is held inside a status callback; closing every handle returns all the same (no frame waits for
// the worker), and the shut-down's join then waits until it has let go and ended.
struct HeldCallback {
    // Statics shared between the worker thread, which runs Hold, and the test thread. All access
    // goes through lock, and changed signals each change.
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline bool entered = false;
    static inline bool released = false;
    static inline bool gaveUp = false;  // the callback waited in vain

    static void Hold(HINTERNET, DWORD_PTR, DWORD status, LPVOID, DWORD)
    {
        // Holds only on the response-received status; other statuses pass through at once.
        if (status != INTERNET_STATUS_RESPONSE_RECEIVED) return;
        std::unique_lock<std::mutex> hold(lock);
        entered = true;
        changed.notify_all();
        // wait_for with a predicate returns false only if released is still false after ten
        // seconds, which sets gaveUp.
        gaveUp = !changed.wait_for(hold, std::chrono::seconds(10), [] { return released; });
    }
};

TEST_F(HttpOverCurl, ClosingHandlesNeverWaitsForTheWorkerAndTheShutDownJoinsIt)
{
    const platform::inet::Api& api = *platform::inet::Load();
    const int threadsBefore = ThreadCount();
    server.Push({.body = Pattern(10 * 1000)});
    // INTERNET_FLAG_ASYNC runs the request on the table's worker, where the callback is called.
    HINTERNET session = api.InternetOpenA("agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    api.InternetSetStatusCallback(session, HeldCallback::Hold);
    HINTERNET request = api.InternetOpenUrlA(session, (server.Base() + "/held").c_str(), nullptr, 0, 0, 1);
    ASSERT_NE(request, nullptr);
    {
        // Waits until the worker is inside Hold before closing anything.
        std::unique_lock<std::mutex> hold(HeldCallback::lock);
        ASSERT_TRUE(
            HeldCallback::changed.wait_for(hold, std::chrono::seconds(10), [] { return HeldCallback::entered; }));
    }
    EXPECT_TRUE(api.InternetCloseHandle(request));
    EXPECT_TRUE(api.InternetCloseHandle(session));
    {
        std::lock_guard<std::mutex> hold(HeldCallback::lock);
        // If closing a handle had waited for the worker, the callback would have timed out first
        // and set gaveUp.
        EXPECT_FALSE(HeldCallback::gaveUp) << "the handles closed while the worker was still held";
        HeldCallback::released = true;
        HeldCallback::changed.notify_all();
    }
    // Only after the release can the worker end. JoinStoppedWorker waits for that, and the thread
    // count returns to its earlier value.
    api.JoinStoppedWorker();
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the worker has ended";
}

// A program that rests between frames keeps them coming while the table has a request open: from its opening until
// its caller closes it, whatever became of its transfer.
TEST_F(HttpOverCurl, ARequestCountsAsOpenFromItsOpeningUntilItsCallerClosesIt)
{
    const platform::inet::Api& api = *platform::inet::Load();
    server.Push({.body = "done"});
    HINTERNET session = api.InternetOpenA("agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(platform::InternetRequestsOpen()) << "a session alone";
    HINTERNET request = api.InternetOpenUrlA(session, (server.Base() + "/r").c_str(), nullptr, 0, 0, 1);
    ASSERT_NE(request, nullptr);
    // The request counts as open straight after InternetOpenUrlA, before anything is read, and
    // stops counting only when it is closed.
    EXPECT_TRUE(platform::InternetRequestsOpen());
    EXPECT_TRUE(api.InternetCloseHandle(request));
    EXPECT_FALSE(platform::InternetRequestsOpen());
    EXPECT_TRUE(api.InternetCloseHandle(session));
    api.JoinStoppedWorker();
}

// The table itself: the two-call protocol of the queries, the refused flags and handles.
TEST_F(HttpOverCurl, TheTableAnswersQueriesInTwoCallsAndRefusesWhatItCannotDo)
{
    const platform::inet::Api& api = *platform::inet::Load();
    server.Push({.body = "12345"});
    HINTERNET session = api.InternetOpenA("agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = api.InternetOpenUrlA(session, (server.Base() + "/q").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(request, nullptr);
    char chunk[16];
    DWORD read = 0;
    // Reading two bytes first makes the reply head available to the queries.
    ASSERT_TRUE(api.InternetReadFile(request, chunk, 2, &read));
    EXPECT_EQ(read, 2u);
    DWORD length = 0;
    // With no buffer, the query fails with ERROR_INSUFFICIENT_BUFFER and reports the room needed.
    // The length "5" of "12345" needs one byte.
    EXPECT_FALSE(api.HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, nullptr, &length, nullptr));
    EXPECT_EQ(api.GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 1u);
    char text[8] = {};
    length = sizeof text;
    ASSERT_TRUE(api.HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
    EXPECT_STREQ(text, "200");
    length = 0;
    EXPECT_FALSE(api.InternetQueryOptionA(request, INTERNET_OPTION_URL, nullptr, &length));
    EXPECT_EQ(api.GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The reported URL length is the URL's character count, without a terminating NUL.
    EXPECT_EQ(length, (server.Base() + "/q").size());
    DWORD bits = 0;
    length = sizeof bits;
    EXPECT_FALSE(api.InternetQueryOptionA(request, INTERNET_OPTION_SECURITY_KEY_BITNESS, &bits, &length));
    EXPECT_EQ(api.GetLastError(), ERROR_INTERNET_INVALID_OPTION) << "no security details are given";
    EXPECT_TRUE(api.InternetCloseHandle(request));
    // After InternetCloseHandle, the handle is refused by reads and by InternetSetStatusCallback.
    EXPECT_FALSE(api.InternetReadFile(request, chunk, 2, &read)) << "a closed handle is refused";
    EXPECT_EQ(api.InternetSetStatusCallback(request, nullptr), INTERNET_INVALID_STATUS_CALLBACK);
    // Only the schemes the table supports are opened; ftp fails with
    // ERROR_INTERNET_UNRECOGNIZED_SCHEME.
    EXPECT_EQ(api.InternetOpenUrlA(session, "ftp://host/", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(api.GetLastError(), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    DWORD room = sizeof text;
    EXPECT_FALSE(api.InternetCanonicalizeUrlA("a b", text, &room, ICU_NO_META));
    // Functions the table does not provide are null entries, so callers must check them before
    // calling.
    EXPECT_EQ(api.InternetAutodial, nullptr);
    EXPECT_TRUE(api.InternetCloseHandle(session));
}

// The library's shut-down ends the request of the process-wide service (the page that ran it learns it failed)
// and joins the table's worker.
TEST_F(HttpOverCurl, TheLibrarysShutDownCancelsTheRunningRequest)
{
    // Installs a fresh process-wide service for TA_ShutDown to act on. ReplaceHttpService(nullptr)
    // at the end clears it for other tests.
    ReplaceHttpService(std::make_unique<HttpService>(platform::inet::Load()));
    HttpService& shared = *GetHttpService();
    server.Push({.silent = true});
    const int threadsBefore = ThreadCount();
    ASSERT_TRUE(shared.StartGet((server.Base() + "/never").c_str(), &file, true, nullptr));
    EXPECT_FALSE(shared.Poll());
    // The silent server keeps the request running, so the shut-down must cancel it and join the
    // worker itself.
    TA_ShutDown();
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the table's worker is joined";
    EXPECT_TRUE(shared.Poll()) << "no request runs any more";
    EXPECT_FALSE(shared.LastResult());
    ReplaceHttpService(nullptr);
}

}  // namespace
