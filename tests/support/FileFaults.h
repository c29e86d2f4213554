// Makes the file layer fail as a full disk, a read-only folder or a file this user may not read would, for as long
// as the object lives (platform/file_fault_testing.h). Root, as CI runs, is stopped by no permission bit, so tests
// reach those roads here.
#pragma once
#include <cerrno>
#include <cstring>

#include "platform/file_fault_testing.h"

namespace testsupport {

class FileFaults {
public:
    explicit FileFaults(platform::FileFaultHook hook) { platform::SetFileFaultHook(hook); }
    ~FileFaults() { platform::SetFileFaultHook(nullptr); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
};

// Every write finds the disk full.
inline int FullDisk(const char*, platform::FileAccess access)
{
    return access == platform::FileAccess::Write ? ENOSPC : 0;
}

// Every write finds the file system read-only.
inline int ReadOnlyDisk(const char*, platform::FileAccess access)
{
    return access == platform::FileAccess::Write ? EROFS : 0;
}

// Whether path ends in name.
inline bool EndsWith(const char* path, const char* name)
{
    const std::size_t length = std::strlen(path), nameLength = std::strlen(name);
    return length >= nameLength && std::strcmp(path + length - nameLength, name) == 0;
}

}  // namespace testsupport
