// The store as this process last read or wrote it, kept while its file stays the same, so that an unchanged store
// is not read and parsed again on every call. A file is the same while its device, inode, size and times are: the
// programs replace the store whole (a new inode), and a file written in place gets new times. A file changed within
// the last moments is read again on the next call, since a second change in the same clock tick would not show in its
// times. The file's faults (unreadable, too large, damaged) are said on stderr once a run each, in words.
#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/win32_registry.h"
#include "registry/registry_text.h"

namespace platform::registry {

class StoreCache {
public:
    // Brings the cache up to the file at path as it is now. A missing file is an empty store; one that is there but
    // cannot be read, or is too large to be a store, gives ERROR_BADDB.
    LSTATUS Refresh(const std::string& path);
    // The store as the file holds it, with the installer's keys (registry_installed_keys.h), for a change.
    Store& FileStore() { return parsed_.store; }
    // Whether lines of the file could not be read (and were skipped).
    bool Damaged() const { return parsed_.problemLines != 0; }
    // What readers see: the file's store with the system's values (registry_system_values.h), which are never
    // written.
    const Store& ReaderView();
    // The file was just replaced by FileStore(), under the store's lock.
    void Replaced();
    // FileStore() no longer matches the file: it is read again on the next call.
    void Forget();

private:
    struct FileVersion {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};

        explicit FileVersion(const struct stat& info = {});
        bool operator==(const FileVersion& other) const;
        // Old enough that a change in the same clock tick as the last one is ruled out.
        bool Settled() const;
    };

    LSTATUS Read(const std::string& path);
    void Take(const std::string& path, ParsedStore parsed, std::optional<FileVersion> version, bool settled);

    bool valid_ = false;
    std::string path_;
    std::optional<FileVersion> version_;  // none: there is no file
    bool settled_ = false;
    ParsedStore parsed_;
};

}  // namespace platform::registry
