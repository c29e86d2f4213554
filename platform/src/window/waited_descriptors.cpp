/*
 * Keeps one process-wide list of registered descriptors under a lock: each WaitedDescriptor joins
 * it when made and leaves it when destroyed. A wait's WaitedDescriptors copies the list when built
 * and appends one POLLIN entry per descriptor after the caller's own entries. After the poll, Note
 * walks the copy in the same order, so copy index i matches poll entry first_ + i.
 */
#include "window/waited_descriptors.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

std::mutex listLock;
// Left to the end of the process: descriptors made by static objects go after everything else.
std::vector<platform::WaitedDescriptor*>& Watched()
{
    static auto* watched = new std::vector<platform::WaitedDescriptor*>();
    return *watched;
}

}  // namespace

namespace platform {

WaitedDescriptor::WaitedDescriptor(int fd, std::function<bool()> onReadable)
    : fd_(fd), onReadable_(std::move(onReadable))
{
    std::lock_guard<std::mutex> hold(listLock);
    Watched().push_back(this);
}

WaitedDescriptor::~WaitedDescriptor()
{
    std::lock_guard<std::mutex> hold(listLock);
    std::erase(Watched(), this);
}

WaitedDescriptors::WaitedDescriptors(std::vector<pollfd>& watched) : watched_(watched), first_(watched.size())
{
    std::lock_guard<std::mutex> hold(listLock);
    descriptors_ = Watched();
    for (const WaitedDescriptor* descriptor : descriptors_) watched_.push_back(pollfd{descriptor->fd_, POLLIN, 0});
}

bool WaitedDescriptors::Note(bool ready)
{
    if (!ready) return false;  // a failed poll says nothing of the descriptors
    bool wake = false;
    for (std::size_t i = 0; i < descriptors_.size(); ++i) {
        WaitedDescriptor& descriptor = *descriptors_[i];
        // Any revents counts, error or hang-up as well as input, so such a descriptor also gets a
        // look.
        const bool readable = watched_[first_ + i].revents != 0;
        descriptor.quietAtWait_ = !readable;
        if (readable && descriptor.onReadable_()) wake = true;
    }
    return wake;
}

}  // namespace platform
