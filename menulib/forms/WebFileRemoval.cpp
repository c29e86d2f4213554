/*
 * Queues files for deletion on one background thread, so the caller only pays for a rename. A
 * removal renames the file to a name beside it and queues that name. A thread starts lazily with
 * the first queued path and unlinks each path in order, outside the lock. A replacement first
 * gives the old target a second name by a hard link, so the rename frees nothing and the link is
 * deleted later. The queue, the in-progress flag and the hold and stop flags share one mutex and
 * one condition variable, and every change to them notifies.
 */
#include "forms/WebFileRemoval.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "foundation/ProcessWide.h"
#include "platform/temporary_name.h"

namespace {

// The deleting thread, started with the first removal and joined when the library unloads (after it has deleted
// what it was given).
class FileRemover {
public:
    ~FileRemover()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
            // Clearing the hold here lets the thread work through the queue before it returns, so
            // shutting down never waits on a hold left set.
            m_held = false;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    void Add(std::string path)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_waiting.push_back(std::move(path));
            // The thread is started under the lock along with the first queued path, so two
            // callers cannot both start it.
            if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        }
        m_changed.notify_all();
    }

    void Finish()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_held = false;
        m_changed.notify_all();
        // The path being unlinked has already left the queue, so m_deleting is also needed to wait
        // for it; if no thread was ever started, the queue is empty and this returns at once.
        m_changed.wait(hold, [this] { return m_waiting.empty() && !m_deleting; });
    }

    void Hold(bool held)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_held = held;
        }
        m_changed.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_changed.wait(hold, [this] { return (!m_held && !m_waiting.empty()) || (m_stopping && !m_held); });
            // The queue is empty here only when stopping, so every queued path is deleted before
            // the thread ends.
            if (m_waiting.empty()) return;
            const std::string path = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_deleting = true;
            // The slow unlink runs unlocked, so Add, Hold and Finish are not kept waiting for it;
            // its result is not checked.
            hold.unlock();
            ::unlink(path.c_str());
            hold.lock();
            m_deleting = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_waiting;
    bool m_deleting = false;
    bool m_held = false;
    bool m_stopping = false;
    std::thread m_thread;
};

FileRemover& Remover()
{
    static FileRemover* remover = NewProcessWide<FileRemover>(ReleaseStage::Objects);
    return *remover;
}

// A name beside the file that nothing else uses.
std::string AsideName(const std::string& path) { return platform::TemporaryNameBeside(path); }

}  // namespace

bool RemoveFileInBackground(const std::string& path)
{
    const std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        Remover().Add(aside);
        return true;
    }
    // A rename that failed because the file is absent counts as done; any other failure falls back
    // to a direct unlink, which blocks.
    return errno == ENOENT || ::unlink(path.c_str()) == 0;
}

bool ReplaceFileInBackground(const std::string& source, const std::string& target)
{
    const std::string aside = AsideName(target);
    // When the target does not exist the link fails and nothing is kept, but the rename still goes
    // ahead.
    const bool kept = ::link(target.c_str(), aside.c_str()) == 0;
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        if (kept) ::unlink(aside.c_str());  // a second name only: nothing is freed
        return false;
    }
    if (kept) Remover().Add(aside);
    return true;
}

void FinishFileRemovals() { Remover().Finish(); }

void HoldFileRemovals(bool hold) { Remover().Hold(hold); }
