#include "registry/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "owned_handles.h"
#include "platform/replace_file.h"
#include "registry/registry_store_cache.h"
#include "registry/registry_text.h"
#include "user_folders.h"

namespace {
std::atomic<platform::RegistryReplaceHook> replaceHook{nullptr};
}

namespace platform::registry {

namespace {

std::string StorePath()
{
    if (const char* file = std::getenv("VEL_REGISTRY_FILE"); file && *file) return file;
    return platform::XdgFolder("XDG_CONFIG_HOME", ".config") + "/Velmorine/registry.reg";
}

// An flock on the store's lock file for as long as the object lives.
class StoreLock {
public:
    StoreLock(const std::string& storePath, bool exclusive)
        : fd_(::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (!fd_.IsOpen()) return;
        int result;
        do result = ::flock(fd_.Get(), exclusive ? LOCK_EX : LOCK_SH);
        while (result != 0 && errno == EINTR);
        if (result != 0) fd_.Reset();
    }

    bool Held() const { return fd_.IsOpen(); }

private:
    platform::UniqueFd fd_;  // closing it releases the lock
};

// The process's one cache of the store; its lock is always taken after the store's file lock.
std::mutex cacheLock;
StoreCache cache;

LSTATUS ReplaceStore(const std::string& path)
{
    // A store larger than a store may be could not be read again: the change is refused instead.
    const std::string text = FormatRegistryText(cache.FileStore());
    if (text.size() > kMaxStoreFileSize) return ERROR_CANTWRITE;
    if (cache.Damaged()) {
        const std::string damaged = path + ".damaged";
        if (!platform::KeepCopyOfFile(path, damaged)) {
            std::fprintf(stderr,
                         "registry store %s is damaged and its old text cannot be kept in %s (%s): it is not changed\n",
                         path.c_str(), damaged.c_str(), std::strerror(errno));
            return ERROR_CANTWRITE;
        }
        std::fprintf(stderr, "registry store %s was damaged; its old text is kept in %s\n", path.c_str(),
                     damaged.c_str());
    }
    return platform::ReplaceFileWhole(path, text, 0600, replaceHook.load()) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace

LSTATUS ReadStore(const std::function<LSTATUS(const Store&)>& look)
{
    const std::string path = StorePath();
    // Without a lock file (a folder not made yet, or read-only) the file is read as it is: it is only ever
    // replaced whole, so a reader sees the old store or the new one.
    StoreLock lock(path, false);
    std::lock_guard<std::mutex> hold(cacheLock);
    if (LSTATUS status = cache.Refresh(path); status != ERROR_SUCCESS) return status;
    return look(cache.ReaderView());
}

LSTATUS ChangeStore(const std::function<LSTATUS(Store&, bool& changed)>& change)
{
    const std::string path = StorePath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    StoreLock lock(path, true);
    if (!lock.Held()) return ERROR_CANTWRITE;
    std::lock_guard<std::mutex> hold(cacheLock);
    if (LSTATUS status = cache.Refresh(path); status != ERROR_SUCCESS) return status;
    bool changed = false;
    LSTATUS status = change(cache.FileStore(), changed);
    if (status == ERROR_SUCCESS && changed) status = ReplaceStore(path);
    if (status != ERROR_SUCCESS && changed)
        cache.Forget();
    else if (changed)
        cache.Replaced();
    return status;
}

}  // namespace platform::registry

namespace platform {

void SetRegistryReplaceHook(RegistryReplaceHook hook) { replaceHook = hook; }

std::string RegistryStoreFile() { return registry::StorePath(); }

}  // namespace platform
