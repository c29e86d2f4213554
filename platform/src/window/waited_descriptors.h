// Descriptors that the message queue's waits watch beside the window system's connection (the one-copy socket, the
// quit signals' pipe, the file watches' notes), so that the loop need not look at each of them on every turn. What
// comes on one is taken in by the wait itself or ends the wait for its owner to take in at the queue's next look. A
// wait that watched a descriptor and found nothing on it says so: its owner may then skip its next look, since
// anything that comes later shows at the next wait, at once.
#pragma once
#include <poll.h>

#include <atomic>
#include <functional>
#include <vector>

namespace platform {

class WaitedDescriptor {
public:
    // onReadable runs on the waiting thread when a wait finds the descriptor readable: true when the wait should end
    // (the owner takes in what came at the queue's next look), false when it took in what came itself.
    WaitedDescriptor(int fd, std::function<bool()> onReadable);
    ~WaitedDescriptor();
    WaitedDescriptor(const WaitedDescriptor&) = delete;
    WaitedDescriptor& operator=(const WaitedDescriptor&) = delete;

    // Whether the owner must look at the descriptor now: false once after a wait that found it quiet, true at every
    // other look (none has watched it since the last look, or one found something).
    bool NeedsLook() { return !quietAtWait_.exchange(false); }

private:
    friend class WaitedDescriptors;

    int fd_;
    std::function<bool()> onReadable_;
    std::atomic<bool> quietAtWait_{false};
};

// One wait's part: the descriptors watched now, added to a poll set after the caller's own.
class WaitedDescriptors {
public:
    explicit WaitedDescriptors(std::vector<pollfd>& watched);
    // After the poll (ready: whether it answered at all rather than failed): tells each descriptor what the wait
    // found; true when one asks the wait to end.
    bool Note(bool ready);

private:
    std::vector<pollfd>& watched_;
    std::size_t first_;
    std::vector<WaitedDescriptor*> descriptors_;
};

}  // namespace platform
