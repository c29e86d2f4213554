// Changes to files and folders noted by the system as they happen (inotify) and taken in by the message loop's
// waits, so that a check that would otherwise stat, open or list them every frame runs only after one of them may
// have changed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/win32_base.h"

namespace platform {

class PLATFORM_API FileWatch {
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // From now on, watches these paths instead of any before: a folder for what is made, changed, renamed or
    // removed in it; a file for its own name in its folder (so that a file replaced by a rename counts); a path that
    // is not there for its name in the nearest folder above it that is, so that its making counts.
    void Watch(const std::vector<std::string>& paths);
    // Whether something may have changed since the last Watch: true before any, and for as long as the paths could
    // not be watched (the system's watches used up), so that the caller then checks as often as it did without one.
    bool Changed();

private:
    struct Notes;
    std::unique_ptr<Notes> notes_;
};

}  // namespace platform
