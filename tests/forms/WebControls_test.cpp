// The web download and post controls, frame by frame against a scripted service: the status text and ticks of a
// download, one outcome per transfer, the destinations refused, a refused start, a page closed mid-transfer, the
// server's reply to a post; and one download through a form from a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "FileSizeLimit.h"
#include "FormsFixture.h"
#include "LoopbackHttpServer.h"
#include "TempDir.h"
#include "forms/DownloadOrigins.h"
#include "forms/FormManager.h"
#include "forms/HttpService.h"
#include "forms/InputControls.h"
#include "forms/TextControls.h"
#include "forms/WebFileRemoval.h"
#include "platform/wininet_async.h"

namespace forms_test {
namespace {

namespace fs = std::filesystem;

// A service whose transfer runs one scripted frame per poll, then writes its body and ends with its result. The
// frames, body and result set before a start are that request's; as the real service does, a start first polls,
// which may end the request that runs.
class ScriptedHttpService : public HttpService {
public:
    // What one poll reports: a status text, the content length (-1 when unknown), the bytes
    // received so far, and the bytes written to the target file during that poll.
    struct Frame {
        const char* status;
        std::int64_t length;
        std::int64_t received;
        std::string bytes = {};  // written to the file in this frame
    };

    // Built without a platform table; the overrides below answer in its place.
    ScriptedHttpService() : HttpService(nullptr) {}

    bool StartGet(const char* url, CFile* file, bool, HttpSecurityInfo*) override
    {
        // The URL is kept so a test can check the address after substitution.
        request = url;
        return Begin(file);
    }
    bool StartPost(const char* server, int port, bool secure, const char* path, const CString& data, CFile* file,
                   HttpSecurityInfo*) override
    {
        std::ostringstream text;
        // For example "http scores.example.org:8080/post name=a%26b&score=10": scheme, server,
        // port, path, then the posted data.
        text << (secure ? "https " : "http ") << server << ":" << port << path << " " << data.GetText();
        request = text.str();
        return Begin(file);
    }
    // Returns false while a request still has frames. Each poll takes one frame and writes that
    // frame's bytes. Once the frames are gone, the next poll writes the whole body and ends the
    // request with its result, so a request with n frames ends on its (n+1)th poll. With nothing
    // running it answers true at once.
    bool Poll() override
    {
        if (!running) return true;
        if (runningFrames.empty()) {
            file->Write(runningBody.data(), static_cast<int>(runningBody.size()));
            End(runningResult);
            return true;
        }
        current = runningFrames.front();
        runningFrames.pop_front();
        file->Write(current.bytes.data(), static_cast<int>(current.bytes.size()));
        return false;
    }
    // All three report the frame taken by the last poll. Before any poll that is the initial {"",
    // -1, 0}.
    void StatusText(CString& text) override { text = current.status; }
    std::int64_t GetContentLength() override { return current.length; }
    std::int64_t GetBytesReceived() override { return current.received; }
    void Cancel() override
    {
        // Counted even when nothing runs. CancelRequest cancels only the request that is still
        // running.
        ++cancels;
        End(false);
    }
    bool LastResult() override { return last; }
    HttpRequestId LastRequest() override { return id; }
    // Only the running request with that id counts as not ended. A finished id answers its own
    // outcome, and an id never started counts as ended and failed.
    bool HasEnded(HttpRequestId request, bool* succeeded) override
    {
        *succeeded = false;
        if (request == id && running) return false;
        if (const auto found = ends.find(request); found != ends.end()) *succeeded = found->second;
        return true;
    }
    void CancelRequest(HttpRequestId request) override
    {
        if (request == id && running) Cancel();
    }
    // Counts the dial and answers false.
    bool AutoDial() override { return ++dials, false; }

    // Public so a test can script the next start. Whatever is set before a start is taken by that
    // start.
    std::deque<Frame> frames;
    std::string body;
    bool result = true;
    // A refused start is still counted in starts, because Begin counts before it checks.
    bool refuse = false;
    int starts = 0;
    int cancels = 0;
    int dials = 0;
    std::string request;

private:
    // Polls before taking anything. If the running request still has frames, the poll answers
    // false and this start is refused. If the running request has none left, the poll writes its
    // body and ends it, and this start goes ahead.
    bool Begin(CFile* target)
    {
        ++starts;
        if (refuse || !Poll()) return false;
        file = target;
        running = true;
        // Ids begin at 1 and grow by one for each accepted start, so HasEnded can tell requests
        // apart.
        ++id;
        runningFrames = std::move(frames);
        runningBody = body;
        runningResult = result;
        // A moved-from deque may not be empty, so it is cleared; frames set after this start
        // belong to the next one.
        frames.clear();
        return true;
    }
    void End(bool succeeded)
    {
        running = false;
        last = succeeded;
        // Every outcome is kept by id, so a control can still ask about its request after another
        // has started.
        ends[id] = succeeded;
    }

    bool running = false;
    bool last = false;
    CFile* file = nullptr;
    Frame current{"", -1, 0};
    HttpRequestId id = 0;
    std::map<HttpRequestId, bool> ends;
    std::deque<Frame> runningFrames;
    std::string runningBody;
    bool runningResult = false;
};

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string, because the failed stream gives no characters.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names of the files in a folder, sorted; none when there is no folder.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code missing;
    // The error_code overload makes a missing folder list nothing instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, missing)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class WebControlsTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Ownership goes to ReplaceHttpService, and the raw pointer kept here lets tests script
        // the service and read its counters.
        auto scripted = std::make_unique<ScriptedHttpService>();
        service = scripted.get();
        ReplaceHttpService(std::move(scripted));
    }
    void TearDown() override
    {
        // The manager and its controls go before the service they call is removed.
        manager.reset();
        ReplaceHttpService(nullptr);
        // A test that ended early leaves no held or waiting removal to the next.
        FinishFileRemovals();
        FormsTest::TearDown();
    }

    // A page with a download control, a post control and their labels, and a second page to go to; a loose form
    // file, read afresh each time.
    void ShowPage(const std::string& downloadLines = "", const std::string& destination = "Downloads/<%File%>")
    {
        // The old page's controls go before its file is rewritten and read again.
        manager.reset();
        WriteFile("Web.guiform.txt",
                  FormText({Page("Main", "",
                                 {Child("CFormStaticControl", "Control Name=Status\r\nText=idle\r\n"),
                                  Child("CFormStaticControl", "Control Name=Reason\r\nText=no reason\r\n"),
                                  Child("CFormStaticControl", "Control Name=Repost\r\nText=-\r\n"),
                                  Child("CFormWebDownloadURLControl",
                                        "Control Name=Download\r\nSource URL=http://example.org/<%File%>\r\n"
                                        "Destination File Path=" +
                                            destination + "\r\nName Of Status Form Static Control=Status\r\n" +
                                            RecordAction("Transfer Succeeded Action", "ok") +
                                            RecordAction("Transfer Failed Action", "failed") + downloadLines),
                                  Child("CFormWebPostFormControl",
                                        "Control Name=Post\r\nServer Name=scores.example.org\r\nPort Number=8080\r\n"
                                        "Submit To Path=/post\r\nName Of Status Form Static Control=Status\r\n"
                                        "Name Of Repost Message Form Static Control=Repost\r\n"
                                        "Name Of Reject Error Display Static Control=Reason\r\n" +
                                            RecordAction("Succeeded Action", "posted") +
                                            RecordAction("Server Rejected Action", "rejected") +
                                            RecordAction("Form Post Failed Action", "failed"))}),
                            Page("Second", "")}));
        manager = std::make_unique<FormManager>(nullptr, 320, 240, 1.0f);
        manager->AddSubstitution(CString("<%File%>"), CString("file.bin"));
        ASSERT_TRUE(manager->LoadForm(CString("Web"), CString()));
        // Cleared so that only what follows the load is logged.
        ActionLog().clear();
    }
    bool StartDownload(const std::string& control = "Download")
    {
        // Reads an initiate action naming the control and answers what its Execute returns, which
        // is false when the start is refused.
        return ReadAction("CFormActionInitiateWebDownloadURL",
                          "Name Of Form Web Download URL Control=" + control + "\r\n")
            ->Execute();
    }
    bool StartPost()
    {
        return ReadAction("CFormActionInitiateWebPostForm", "Name Of Form Web Post Form Control=Post\r\n")->Execute();
    }
    // One frame is a 1/60 s update of the manager.
    void Frame() { manager->Update(1.0f / 60); }
    std::string Label(const char* name)
    {
        return manager->FindControlOfClass<CFormStaticControl>(CString(name))->GetDisplayedText().GetText();
    }

    ScriptedHttpService* service = nullptr;
    std::unique_ptr<FormManager> manager;
};

TEST_F(WebControlsTest, ADownloadShowsItsStatusEachFrameTicksPerPercentAndEndsOnce)
{
    ShowPage(RecordAction("Progress Tick Action", "tick"));
    // With a length of 200, 6 received is 3 percent, 7 is 3.5 and 100 is 50. The unknown length of
    // the first frame shows 0.
    service->frames = {{"Connecting", -1, 0},
                       {"Receiving", 200, 0},
                       {"Receiving", 200, 6},
                       {"Receiving", 200, 7},
                       {"Receiving", 200, 100}};
    service->body = "the file";
    ASSERT_TRUE(StartDownload());
    EXPECT_EQ(service->request, "http://example.org/file.bin");
    // Ticks come per whole percent gained: 0 to 3 is three, 3 to 3.5 adds none, and 3.5 to 50 adds
    // 47. The status is the frame's text followed by its percentage.
    const struct {
        const char* status;
        int ticks;
    } shown[] = {{"Connecting 0.000000", 0},
                 {"Receiving 0.000000", 0},
                 {"Receiving 3.000000", 3},
                 {"Receiving 3.500000", 0},
                 {"Receiving 50.000000", 47}};
    for (const auto& frame : shown) {
        ActionLog().clear();
        Frame();
        EXPECT_EQ(Label("Status"), frame.status);
        EXPECT_EQ(ActionLog(), std::vector<std::string>(frame.ticks, "tick")) << frame.status;
    }
    // Data goes to a ".part" file while the transfer runs.
    EXPECT_TRUE(fs::exists("Arcade/Downloads/file.bin.part"));
    EXPECT_FALSE(fs::exists("Arcade/Downloads/file.bin")) << "the file has its name only once it is whole";
    ActionLog().clear();
    // An origin is kept for the destination before the download finishes.
    RecordDownloadOrigin(AbsoluteDiskPath("Downloads/file.bin"), "https://example.org/earlier/file.bin");
    // Three frames cover the poll that writes the body and ends the request, and the control
    // seeing that end.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "ok");
    EXPECT_EQ(ReadWhole("Arcade/Downloads/file.bin"), "the file");
    CString origin;
    EXPECT_FALSE(TakeDownloadOrigin("Downloads/file.bin", &origin))
        << "the file the address was kept for is gone, and the service did not tell where the new one came from";
    EXPECT_FALSE(fs::exists("Arcade/Downloads/file.bin.part"));
    EXPECT_EQ(Label("Status"), "Receiving 50.000000") << "the status of the last frame stays";
}

TEST_F(WebControlsTest, AFailedDownloadFiresItsFailureOnceAndKeepsTheFileItWouldReplace)
{
    ShowPage();
    testsupport::WriteFile("Arcade/Downloads/file.bin", "the old file");
    RecordDownloadOrigin(AbsoluteDiskPath("Downloads/file.bin"), "https://example.org/old/file.bin");
    // The one frame writes "half", and the ending poll writes "the rest" before reporting failure.
    service->frames = {{"Receiving", 100, 50, "half"}};
    service->body = "the rest";
    service->result = false;
    ASSERT_TRUE(StartDownload());
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "failed");
    EXPECT_EQ(ReadWhole("Arcade/Downloads/file.bin"), "the old file");
    CString origin;
    EXPECT_TRUE(TakeDownloadOrigin("Downloads/file.bin", &origin));
    EXPECT_STREQ(origin.GetText(), "https://example.org/old/file.bin") << "the old file keeps where it came from";
    // Pending removals are finished first, so the listing shows no part file that is only waiting
    // to be deleted.
    FinishFileRemovals();
    EXPECT_EQ(FilesIn("Arcade/Downloads"), std::vector<std::string>{"file.bin"});
}

// The body is still in the C runtime's buffer when the request ends, and the disk cannot take it: the download
// fails and the file it would replace stays, rather than a cut file taking its name.
TEST_F(WebControlsTest, ADownloadWhoseLastBytesDoNotReachTheDiskFails)
{
    ShowPage();
    testsupport::WriteFile("Arcade/Downloads/file.bin", "the old file");
    // No frames are scripted, so the first frame's poll writes all 1000 bytes and ends the
    // request.
    service->body = std::string(1000, 'x');
    ASSERT_TRUE(StartDownload());
    {
        // The size limit holds only for that one frame, and the failure it causes remains after it
        // is lifted.
        const testsupport::FileSizeLimit diskFull(100);
        Frame();
    }
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "failed");
    EXPECT_EQ(ReadWhole("Arcade/Downloads/file.bin"), "the old file");
    FinishFileRemovals();
    EXPECT_EQ(FilesIn("Arcade/Downloads"), std::vector<std::string>{"file.bin"});
}

// A part given up leaves its name at once, and its data is deleted by the library's remover, not in a frame; a
// file the download replaces goes the same way.
TEST_F(WebControlsTest, FilesAreDeletedOffTheFrame)
{
    ShowPage();
    // Removals are held, so the moved-aside part can still be seen and read.
    HoldFileRemovals(true);
    service->frames = {{"Receiving", 100, 50, "half"}};
    service->result = false;
    ASSERT_TRUE(StartDownload());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "failed");
    std::vector<std::string> left = FilesIn("Arcade/Downloads");
    ASSERT_EQ(left.size(), 1u) << "moved aside, for the remover";
    // rfind at position 0 checks a prefix: the moved-aside name begins with "file.bin.part" and
    // carries more after it.
    EXPECT_EQ(left[0].rfind("file.bin.part", 0), 0u) << left[0];
    EXPECT_EQ(ReadWhole("Arcade/Downloads/" + left[0]), "half");
    FinishFileRemovals();
    EXPECT_TRUE(FilesIn("Arcade/Downloads").empty());

    testsupport::WriteFile("Arcade/Downloads/file.bin", "the old file");
    // Held again for the second download.
    HoldFileRemovals(true);
    service->body = "the new file";
    // No frames this time, because Begin cleared them when the first download started.
    service->result = true;
    ActionLog().clear();
    ASSERT_TRUE(StartDownload());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "ok");
    EXPECT_EQ(ReadWhole("Arcade/Downloads/file.bin"), "the new file");
    left = FilesIn("Arcade/Downloads");
    ASSERT_EQ(left.size(), 2u);
    // Names are sorted and "file.bin" is a prefix of the moved-aside name, so it comes first and
    // left[1] is the file that was replaced.
    EXPECT_EQ(ReadWhole("Arcade/Downloads/" + left[1]), "the old file") << left[1];
    FinishFileRemovals();
    EXPECT_EQ(FilesIn("Arcade/Downloads"), std::vector<std::string>{"file.bin"});
}

// The host's own calls leave the working folder wherever they like between frames: a download keeps to the files
// it started with, whether it succeeds, fails or is cancelled.
TEST_F(WebControlsTest, ADownloadKeepsToItsFilesWhenTheWorkingFolderChanges)
{
    enum class End {
        Succeeds,
        Fails,
        IsCancelled
    };
    const fs::path home = fs::current_path();
    for (const End end : {End::Succeeds, End::Fails, End::IsCancelled}) {
        // The trace shows the case as 0, 1 or 2.
        SCOPED_TRACE(static_cast<int>(end));
        ShowPage();
        // The first frame writes "half", the second writes nothing, and the body then adds " and
        // the rest", giving "half and the rest".
        service->frames = {{"Receiving", 100, 50, "half"}, {"Receiving", 100, 60}};
        service->body = " and the rest";
        service->result = end == End::Succeeds;
        ASSERT_TRUE(StartDownload());
        // One frame takes the first scripted frame, so the transfer is under way before the
        // working folder moves.
        Frame();
        testsupport::TempDir elsewhere;
        fs::current_path(elsewhere.path());
        if (end == End::IsCancelled) manager->SwitchPage(CString("Second"));
        for (int i = 0; i < 3; ++i) Frame();
        FinishFileRemovals();
        // Nothing was written into the new working folder.
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
        // The home folder comes back before the checks, which use relative paths.
        fs::current_path(home);
        EXPECT_EQ(JoinedLog(), end == End::Succeeds ? "ok" : end == End::Fails ? "failed" : "");
        EXPECT_EQ(FilesIn("Arcade/Downloads"),
                  end == End::Succeeds ? std::vector<std::string>{"file.bin"} : std::vector<std::string>{});
        if (end == End::Succeeds) {
            EXPECT_EQ(ReadWhole("Arcade/Downloads/file.bin"), "half and the rest");
        }
        // Cleared so that the next case starts with no Downloads folder.
        fs::remove_all("Arcade/Downloads");
    }
}

TEST_F(WebControlsTest, DestinationsOutsideTheLibrarysFolderOrThatCannotBeMadeAreRefused)
{
    // "Blocked" is a file, so a folder of that name cannot be made for "Blocked/file.bin".
    testsupport::WriteFile("Arcade/Blocked", "a file where a folder would be");
    for (const char* destination : {"", "/tmp/file.bin", "\\file.bin", "C:\\file.bin", "../file.bin", "..",
                                    "Downloads/../../file.bin", "Downloads\\..\\..\\file.bin", "Blocked/file.bin"}) {
        ShowPage("", destination);
        EXPECT_FALSE(StartDownload()) << destination;
        Frame();
        EXPECT_EQ(JoinedLog(), "") << destination << ": nothing was started, so nothing ends";
    }
    // Zero starts means every destination was refused before the service was asked.
    EXPECT_EQ(service->starts, 0);
    ShowPage("", "Downloads/..more/file.bin");
    EXPECT_TRUE(StartDownload()) << "a name that only begins with two dots is a name";
    // With no frames scripted the first download is still running. The service's start count stays
    // at 1, so the control refused the second start itself.
    EXPECT_FALSE(StartDownload()) << "a second start while the first runs";
    EXPECT_FALSE(StartDownload("Status")) << "a label is no download control";
    EXPECT_FALSE(StartDownload("Nothing"));
    EXPECT_EQ(service->starts, 1);
}

TEST_F(WebControlsTest, AStartTheServiceRefusesIsReportedAndFailsTheWorkerOnce)
{
    ShowPage();
    service->refuse = true;
    // The service counts this start but refuses it. No outcome fires during the start itself.
    EXPECT_FALSE(StartDownload());
    EXPECT_EQ(JoinedLog(), "");
    // The failure comes on a later frame.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "failed");
    FinishFileRemovals();
    EXPECT_TRUE(FilesIn("Arcade/Downloads").empty());

    ActionLog().clear();
    // The form string is the data the post sends.
    manager->GetFormString() = "a=1";
    EXPECT_TRUE(StartPost()) << "the post action answers true for a post control, started or not";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "failed");
    EXPECT_EQ(service->cancels, 0) << "a refused transfer is not the running one: nothing of it is cancelled";
}

// Two downloads on one page: the first one's request ends in the poll that the second one's start makes, and the
// second one then fails. Each control is told its own outcome, and the first one's file is kept.
TEST_F(WebControlsTest, EachDownloadIsToldTheOutcomeOfItsOwnRequest)
{
    // Each control has its own source, its own destination and its own logged outcomes, "<name>
    // ok" and "<name> failed".
    auto download = [](const char* name) {
        return Child("CFormWebDownloadURLControl",
                     std::string("Control Name=") + name + "\r\nSource URL=http://example.org/" + name +
                         "\r\nDestination File Path=Downloads/" + name + "\r\n" +
                         RecordAction("Transfer Succeeded Action", std::string(name) + " ok") +
                         RecordAction("Transfer Failed Action", std::string(name) + " failed"));
    };
    WriteFile("Two.guiform.txt", FormText({Page("Main", "", {download("First"), download("Second")})}));
    manager = std::make_unique<FormManager>(nullptr, 320, 240, 1.0f);
    ASSERT_TRUE(manager->LoadForm(CString("Two"), CString()));
    ActionLog().clear();

    // The first download has no frames, so its next poll ends it.
    service->body = "first file";
    ASSERT_TRUE(StartDownload("First"));
    // Scripted after the first start, so these belong to the second.
    service->frames = {{"Receiving", 100, 50, "half"}};
    service->body = "the rest";
    service->result = false;
    // The second start's poll writes "first file" and ends the first request with success, and
    // then the second request begins.
    ASSERT_TRUE(StartDownload("Second"));
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(JoinedLog(), "First ok Second failed");
    EXPECT_EQ(ReadWhole("Arcade/Downloads/First"), "first file");
    EXPECT_FALSE(fs::exists("Arcade/Downloads/Second"));
    EXPECT_EQ(service->cancels, 0);
}

TEST_F(WebControlsTest, APageClosedDuringADownloadCancelsItAndNothingFiresAfter)
{
    // The second row switches pages from inside the tick action itself, right after logging its
    // first tick.
    const struct {
        const char* how;
        std::string tickAction;
    } rows[] = {
        {"the page switched away", ""},
        {"the tick action switches away",
         Block("Progress Tick Action", "CMultipleActionsFormAction",
               "Action=Array\r\n{\r\n" + RecordAction("Action", "tick") +
                   Block("Action", "CFormActionSwitchPage", "Page To Switch To=Second\r\n") + "}\r\n")},
    };
    for (const auto& row : rows) {
        ShowPage(row.tickAction);
        // Reset for each row because the counter keeps adding up.
        service->cancels = 0;
        service->frames = {{"Receiving", 100, 10, "part"}, {"Receiving", 100, 60}};
        service->body = "rest";
        ASSERT_TRUE(StartDownload()) << row.how;
        // 10 of 100 would give ten ticks, but in the second row the page is gone after the first
        // one.
        Frame();
        if (row.tickAction.empty()) {
            EXPECT_EQ(Label("Status"), "Receiving 10.000000");
            manager->SwitchPage(CString("Second"));
        }
        EXPECT_EQ(JoinedLog(), row.tickAction.empty() ? "" : "tick") << row.how << ": one tick, then the page went";
        EXPECT_EQ(service->cancels, 1) << row.how;
        FinishFileRemovals();
        EXPECT_TRUE(FilesIn("Arcade/Downloads").empty()) << row.how;
        ActionLog().clear();
        // Later frames fire nothing and write no file.
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(JoinedLog(), "") << row.how;
        EXPECT_FALSE(fs::exists("Arcade/Downloads/file.bin")) << row.how;
    }
}

TEST_F(WebControlsTest, ThePostSendsTheFormStringAndTheReplyChoosesTheOutcome)
{
    const struct {
        std::string reply;
        bool result;
        const char* log;
        const char* reason;
        const char* repost;
    } rows[] = {
        {"OK\r\n", true, "posted", "no reason", "-"},
        {"OK", true, "posted", "no reason", "-"},
        {"OK\nREPOST:  Try again at noon \n", true, "posted", "no reason", "Try again at noon"},
        {"REJECT\r\nThat name is taken.\r\nPick another.\r\n\r\n", true, "rejected",
         "That name is taken.\nPick another.", "-"},
        {"REJECT\r\nREPOST:later\r\n", true, "rejected", "no reason", "later"},
        {"", true, "failed", "no reason", "-"},
        {"ok\r\n", true, "failed", "no reason", "-"},
        {"<html>OK</html>", true, "failed", "no reason", "-"},
        {"OK\r\n", false, "failed", "no reason", "-"},
        {"OK\r\n" + std::string(70 * 1024, 'x'), true, "failed", "no reason", "-"},
    };
    for (const auto& row : rows) {
        ShowPage();
        manager->GetFormString() = "name=a%26b&score=10";
        service->frames = {{"Sending Request", -1, 0}};
        service->body = row.reply;
        service->result = row.result;
        EXPECT_TRUE(StartPost());
        // The form string is sent as it stands, escapes included, to the control's server, port
        // and path.
        EXPECT_EQ(service->request, "http scores.example.org:8080/post name=a%26b&score=10");
        Frame();
        // After the first frame the status shows the frame's text alone, with no percentage.
        EXPECT_EQ(Label("Status"), "Sending Request");
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(JoinedLog(), row.log) << row.reply.substr(0, 40);
        EXPECT_EQ(Label("Reason"), row.reason) << row.reply.substr(0, 40);
        EXPECT_EQ(Label("Repost"), row.repost) << row.reply.substr(0, 40);
    }
}

TEST_F(WebControlsTest, AReplyTooLongToBeOneIsNotReadOn)
{
    ShowPage();
    // The first frame alone writes 65 KiB.
    service->frames = {{"Receiving", -1, 0, std::string(65 * 1024, 'x')}, {"Receiving", -1, 0}, {"Receiving", -1, 0}};
    service->body = "OK\r\n";
    EXPECT_TRUE(StartPost());
    for (int i = 0; i < 3; ++i) Frame();
    // The control cancels the transfer itself and fails without waiting for the rest of the reply.
    EXPECT_EQ(service->cancels, 1);
    EXPECT_EQ(JoinedLog(), "failed");
}

TEST_F(WebControlsTest, AutoDialAsksTheServiceAndAnswersTrue)
{
    // The action answers true even though the scripted AutoDial answers false.
    EXPECT_TRUE(ReadAction("CFormActionAutoDialWeb", "")->Execute());
    EXPECT_EQ(service->dials, 1);
}

std::string Pattern(std::size_t size)
{
    std::string bytes(size, 0);
    // Each byte is computed from its position, so a piece that is lost, repeated or out of place
    // changes the file.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return bytes;
}

// The web controls through the real service over the platform's table, against a loopback server.
class WebControlsOverLoopback : public WebControlsTest {
protected:
    void SetUp() override
    {
        WebControlsTest::SetUp();
        // A 2000 ms connect timeout and a 1 s idle timeout, so a stalled transfer gives up
        // quickly.
        platform::inet::SetTimeouts({.connectMs = 2000, .idleSeconds = 1});
        ReplaceHttpService(std::make_unique<HttpService>(platform::inet::Load()));
        // Cleared because the scripted service was replaced; tests here must not use it.
        service = nullptr;
    }
    void TearDown() override
    {
        // The timeouts go back to their defaults before the base fixture tears down.
        platform::inet::SetTimeouts({});
        WebControlsTest::TearDown();
    }

    // A page with a download of <%Server%>/files/level.pak into Downloads/, ticking a progress bar, and a post of
    // the form string to <%Server%>/post.
    void ShowLoopbackPage()
    {
        WriteFile(
            "Resources/Get.guiform.txt",
            FormText({Page(
                "Main", "",
                {Child("CFormStaticControl", "Control Name=Status\r\nText=idle\r\n"),
                 Child("CFormProgressBarControl", "Control Name=Bar\r\nWidth=100\r\nHeight=8\r\n"),
                 Child("CFormWebDownloadURLControl",
                       "Control Name=Download\r\nSource URL=<%Server%>/files/level.pak\r\n"
                       "Destination File Path=Downloads/level.pak\r\n"
                       "Name Of Status Form Static Control=Status\r\n" +
                           RecordAction("Transfer Succeeded Action", "ok") +
                           RecordAction("Transfer Failed Action", "failed") +
                           Block("Progress Tick Action", "CFormActionTickProgressBarForm",
                                 "Name Of Progress Bar Form Control=Bar\r\n")),
                 Child("CFormWebPostFormControl",
                       "Control Name=Post\r\nServer Name=127.0.0.1\r\nPort Number=" + std::to_string(server.Port()) +
                           "\r\nSubmit To Path=/post\r\n" + RecordAction("Succeeded Action", "posted") +
                           RecordAction("Form Post Failed Action", "failed"))})}));
        manager = std::make_unique<FormManager>(nullptr, 320, 240, 1.0f);
        // <%Server%> becomes the loopback server's base address, in the source URL as well.
        manager->AddSubstitution(CString("<%Server%>"), CString(server.Base().c_str()));
        ASSERT_TRUE(manager->LoadForm(CString("Get"), CString()));
        ActionLog().clear();
    }
    // Frames until an outcome has fired (or 20 seconds have gone by); the status texts shown on the way, and how
    // many frames it took.
    std::vector<std::string> RunToOutcome(int* frames = nullptr)
    {
        std::vector<std::string> shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int count = 0;
        // Stops at the first logged entry or at the deadline. The 1 ms sleep between frames gives
        // the network time to move.
        for (; ActionLog().empty() && std::chrono::steady_clock::now() < deadline; ++count) {
            Frame();
            // A status is recorded only when it differs from the last one recorded.
            if (shown.empty() || shown.back() != Label("Status")) shown.push_back(Label("Status"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (frames) *frames = count;
        return shown;
    }

    testsupport::LoopbackHttpServer server;
};

// A page downloads a file from a loopback server through the real service, ticking a progress bar as it goes, and
// notes the address the file finally came from, after the server's redirect.
TEST_F(WebControlsOverLoopback, APageDownloadsAFile)
{
    const std::string body = Pattern(200 * 1000);
    // Replies are queued in order. The first request is redirected, and the second is answered in
    // ten 20 000-byte pieces sent 10 ms apart.
    server.Push({.status = "302 Found", .headers = {"Location: /mirror/level.pak"}});
    server.Push({.body = body, .pieceBytes = 20 * 1000, .pieceMs = 10});
    ShowLoopbackPage();
    ASSERT_TRUE(StartDownload());
    const std::vector<std::string> shown = RunToOutcome();
    EXPECT_EQ(JoinedLog(), "ok");
    // Compared with == so that a mismatch does not print two 200 000-byte strings.
    EXPECT_TRUE(ReadWhole("Arcade/Downloads/level.pak") == body);
    // One request for the original path and one for the redirect target.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0].head.rfind("GET /files/level.pak ", 0), 0u);
    CString origin;
    EXPECT_TRUE(TakeDownloadOrigin("Downloads/level.pak", &origin));
    // The origin kept is the address after the redirect, not the one asked for.
    EXPECT_EQ(std::string(origin.GetText()), server.Base() + "/mirror/level.pak");
    const int ticks = manager->FindControlOfClass<CFormProgressBarControl>(CString("Bar"))->GetTickCount();
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, 100);
    EXPECT_GT(shown.size(), 2u) << "the status changed as the file came";
    // Each status other than the idle text carries a formatted percentage, and so contains a dot.
    for (const std::string& text : shown) {
        if (text != "idle") {
            EXPECT_NE(text.find('.'), std::string::npos) << text << ": a status and its percentage";
        }
    }
}

// A server that misbehaves as real ones do: each transfer ends in the control's failure action and leaves no file
// behind, and no frame's poll waited for the network: no read of the table waited (a step-by-step read pends
// instead), and a stalled transfer spans many frames until the table gives up on it.
TEST_F(WebControlsOverLoopback, EveryTransferFromAMisbehavingServerFailsAndLeavesNoFile)
{
    using Reply = testsupport::LoopbackHttpServer::Reply;
    const std::string body = Pattern(100 * 1000);
    const struct {
        const char* how;
        Reply reply;
        bool postToo;
    } cases[] = {
        {"stalls after its head", {.body = body, .stallAfter = 0}, false},
        {"cuts its body short", {.body = body, .dropAfter = 30 * 1000}, true},
        {"closes in its head", {.body = body, .dropHeadAfter = 20}, true},
        {"redirects without a Location", {.body = "OK\r\n", .status = "302 Found"}, true},
        {"sends more than its Content-Length", {.body = body, .claimedLength = 60 * 1000}, true},
        {"fails with its error page", {.body = "OK\r\n", .status = "500 Internal Server Error"}, true},
    };
    // The counter is read before the cases, so any waiting read during them shows up at the end.
    const std::uint64_t waitedBefore = platform::inet::ReadsThatWaited();
    for (const auto& c : cases) {
        for (const bool post : {false, true}) {
            // The stall case is tried only as a download.
            if (post && !c.postToo) continue;
            SCOPED_TRACE(std::string(c.how) + (post ? " (post)" : " (download)"));
            server.Push(c.reply);
            ShowLoopbackPage();
            ASSERT_TRUE(post ? StartPost() : StartDownload());
            int frames = 0;
            RunToOutcome(&frames);
            EXPECT_EQ(JoinedLog(), "failed");
            // Only the stalling reply sets stallAfter. Its transfer must span many frames, showing
            // that no single poll waited out the timeout.
            if (c.reply.stallAfter != std::string::npos) {
                EXPECT_GT(frames, 10);
            }
            // The manager goes and pending removals finish before the listing, so no file is left
            // that is only waiting to be removed.
            manager.reset();
            FinishFileRemovals();
            EXPECT_TRUE(FilesIn("Arcade/Downloads").empty());
        }
    }
    // Across every case, no read of the table waited.
    EXPECT_EQ(platform::inet::ReadsThatWaited(), waitedBefore);
}

}  // namespace
}  // namespace forms_test
