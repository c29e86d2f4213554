/*
 * Runs web downloads and posts as windows that Update drives. A subclass's Start opens its sink
 * and calls Begin with whether the shared HTTP service accepted the transfer. Each Update then
 * polls the service and either calls ShowProgress or, once the transfer has ended, calls Finish,
 * which marks the worker done and calls the subclass's End. Closing or destroying a worker goes
 * through Abandon, which cancels a running transfer and calls Discard instead of End. Callbacks
 * fire through FireWhileOpen, so none fires after the worker is closed.
 */
#include "forms/WebWorkers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "forms/DownloadOrigins.h"
#include "forms/HttpService.h"
#include "forms/WebFileRemoval.h"
#include "forms/WebPostReply.h"
#include "foundation/FileState.h"
#include "platform/debug_output.h"
#include "ui/ToolkitStatics.h"

// ---- Every worker

WebWorker::WebWorker(CJWindow* themeSource) : CJWindow(themeSource, "") {}

void WebWorker::Update(float elapsed)
{
    if (!m_finished && !m_closed) {
        toolkit::NoteLookMoving();
        HttpService& service = *GetHttpService();
        bool succeeded = false;
        if (!m_running) {
            // A transfer the service refused is reported as failed here, on the next update,
            // rather than from Start.
            Finish(false);
        } else {
            service.Poll();  // only while a transfer of this worker's own runs
            if (service.HasEnded(m_request, &succeeded))
                Finish(succeeded);
            else
                ShowProgress(service);
        }
    }
    CJWindow::Update(elapsed);
}

void WebWorker::RequestClose()
{
    Abandon();
    CJWindow::RequestClose();
}

bool WebWorker::Begin(HttpService& service, bool accepted)
{
    m_finished = false;
    m_running = accepted;
    // The service's last request is taken as this worker's own, so it is read right after the
    // Start call that made it.
    m_request = accepted ? service.LastRequest() : 0;
    return accepted;
}

bool WebWorker::FireWhileOpen(const std::unique_ptr<CallbackBinder>& binder)
{
    if (!m_closed && binder) binder->Fire();
    // Returns whether the worker is still open, so a caller can stop once a callback has closed
    // it.
    return !m_closed;
}

void WebWorker::Finish(bool succeeded)
{
    // The worker is marked finished and not running before End, so any callback fired from End
    // already sees it finished.
    m_finished = true;
    m_running = false;
    End(succeeded);
}

void WebWorker::Abandon()
{
    // Closed is set first so that no callback fires from Discard or a later update; a finished
    // worker has nothing more to undo.
    m_closed = true;
    if (m_finished) return;
    m_finished = true;
    if (m_running) CancelOwnRequest(*GetHttpService());
    m_running = false;
    Discard();
}

// ---- Downloads

namespace {

struct FailedFileCall {
    const char* call;
    int error;  // 0: none failed
};

// Falls back to EIO so that a failure never reports error 0, which FailedFileCall reads as no
// failure.
int ErrnoOrEio() { return errno != 0 ? errno : EIO; }

// Says once, on the debugger output and in the host's session log, which call on the download's file failed and why:
// a disk without room for it, say. The transfer then counts as failed, as one the server broke off does.
void TellFailedDownloadFile(const FailedFileCall& failed, const std::string& path)
{
    CString line;
    line.Format("TollarineArcade: the download into %s could not be written (%s: %s); the transfer failed.\n",
                path.c_str(), failed.call, std::strerror(failed.error));
    platform::OutputNotice(line.GetText());
}

}  // namespace

WebDownloadWorker::WebDownloadWorker(CJWindow* themeSource) : WebWorker(themeSource) {}

WebDownloadWorker::~WebDownloadWorker() { Abandon(); }

bool WebDownloadWorker::IsAllowedDestination(const CString& destination)
{
    const std::string path = destination.GetText();
    // Rejects empty, rooted and absolute destinations here, and a drive prefix such as "C:" on the
    // next line, before the path is split into parts.
    if (path.empty() || path[0] == '/' || path[0] == '\\' || IsAbsolutePath(path.c_str())) return false;
    if (path.size() > 1 && path[1] == ':') return false;  // a drive
    std::size_t start = 0;
    // Splits at every slash or backslash, the last part included, and a part that is exactly ".."
    // rejects the path: "a/../b" fails, while "a..b" and "a/.b" pass.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool WebDownloadWorker::Start(const CString& url, const CString& destination)
{
    if (!IsFinished() || !IsAllowedDestination(destination)) return false;
    m_destinationPath = AbsoluteDiskPath(destination);
    if (m_destinationPath.empty()) return false;
    // The body is written under the destination's name plus ".part", so the destination is
    // replaced only once the whole file is there.
    m_partPath = m_destinationPath + ".part";
    m_lastPercentage = 0;
    // A part an earlier run left behind goes without a wait; the new one starts empty.
    RemoveFileInBackground(m_partPath);
    if (!m_file.Open(m_partPath.c_str(), kFileAbsolute | kFileWrite | kFileCreate | kFileMakeFolders)) {
        TellFailedDownloadFile({"create", ErrnoOrEio()}, m_partPath);
        return false;
    }
    HttpService& service = *GetHttpService();
    // The open file is handed to the service as the body's sink, and Begin records whether the
    // service accepted the transfer.
    return Begin(service, service.StartGet(url.GetText(), &m_file, true, nullptr));
}

void WebDownloadWorker::ShowProgress(HttpService& service)
{
    float percentage = 0;
    const std::int64_t length = service.GetContentLength();
    if (length > 0) percentage = static_cast<float>(service.GetBytesReceived()) / static_cast<float>(length) * 100.0f;
    // Ticks are the whole-percent steps crossed since the last update: going from 12.7 to 15.2
    // fires 15 − 12 = 3. With an unknown length the percentage stays 0, so no tick fires.
    int ticks = static_cast<int>(percentage) - static_cast<int>(m_lastPercentage);
    m_lastPercentage = percentage;
    for (; ticks > 0; --ticks)
        if (!FireWhileOpen(m_tick)) return;
    service.StatusText(m_statusText);
    m_statusText.AppendFormat(" %4f", percentage);
    FireWhileOpen(m_status);
}

void WebDownloadWorker::End(bool succeeded)
{
    // The part takes the destination's name only once all of it is on the disk. The first call on the file that
    // failed is said, with the file and the reason; a transfer that failed otherwise is the page's to show.
    FailedFileCall failed{"write", GetHttpService()->GetFileWriteError(OwnRequest())};
    // The sync runs only on success with no write error, while the close always runs; failed keeps
    // the first call that failed.
    if (failed.error == 0 && succeeded && !m_file.SyncToDisk()) failed = {"sync", ErrnoOrEio()};
    if (!m_file.Close() && failed.error == 0) failed = {"close", ErrnoOrEio()};
    succeeded = succeeded && failed.error == 0;
    // When ReplaceFileInBackground fails it leaves both files as they were, so the part can still
    // be removed below.
    if (succeeded && !ReplaceFileInBackground(m_partPath, m_destinationPath)) {
        failed = {"rename", ErrnoOrEio()};
        succeeded = false;
    }
    if (failed.error != 0) TellFailedDownloadFile(failed, m_partPath);
    if (succeeded) {
        CString source;
        GetHttpService()->GetFinalURL(OwnRequest(), &source);
        RecordDownloadOrigin(m_destinationPath, source);
    } else {
        // A failed part is moved aside and deleted in the background rather than left beside the
        // destination.
        RemoveFileInBackground(m_partPath);
    }
    FireWhileOpen(succeeded ? m_succeeded : m_failed);
}

void WebDownloadWorker::Discard()
{
    m_file.Close();
    // An abandoned download loses its partial file in the same way a failed one does.
    RemoveFileInBackground(m_partPath);
}

// ---- Posts

WebPostWorker::WebPostWorker(CJWindow* themeSource) : WebWorker(themeSource) {}

WebPostWorker::~WebPostWorker() { Abandon(); }

bool WebPostWorker::Start(const CString& server, int port, bool secure, const CString& path, const CString& formData)
{
    if (!IsFinished()) return false;
    // Any earlier reply is dropped, and a fresh memory buffer receives the new one.
    m_response.Close();
    m_response.Attach(new CMemoryFileBuf, kFileWrite);
    HttpService& service = *GetHttpService();
    return Begin(service,
                 service.StartPost(server.GetText(), port, secure, path.GetText(), formData, &m_response, nullptr));
}

void WebPostWorker::ShowProgress(HttpService& service)
{
    // A reply too long to be one is not read on.
    if (m_response.GetSize() > static_cast<int>(kMaxWebPostReply)) CancelOwnRequest(service);
    service.StatusText(m_statusText);
    FireWhileOpen(m_status);
}

void WebPostWorker::End(bool succeeded)
{
    WebPostReply reply;
    // The reply is parsed only on success with a memory buffer present; otherwise it keeps its
    // default-constructed value.
    if (auto* memory = static_cast<CMemoryFileBuf*>(m_response.GetStream()); succeeded && memory) {
        reply = ReadWebPostReply(reinterpret_cast<const char*>(memory->GetData()),
                                 static_cast<std::size_t>(memory->Size()));
    }
    m_response.Close();
    if (!reply.repostMessage.empty()) {
        m_repostMessageText = reply.repostMessage.c_str();
        // The repost message fires before the outcome, and if its callback closed the worker, no
        // outcome fires.
        if (!FireWhileOpen(m_repostMessage)) return;
    }
    switch (reply.kind) {
    case WebPostReply::Kind::Accepted: FireWhileOpen(m_succeeded); return;
    case WebPostReply::Kind::Rejected:
        m_rejectText = reply.reason.c_str();
        FireWhileOpen(m_rejected);
        return;
    case WebPostReply::Kind::Failed: FireWhileOpen(m_failed); return;
    }
}

// Only the reply buffer is dropped here, because Abandon has already cancelled a running request.
void WebPostWorker::Discard() { m_response.Close(); }
