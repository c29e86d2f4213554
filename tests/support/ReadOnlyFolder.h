// Makes a folder refuse every write of the calling process, the superuser's too, as tests run in CI: an empty
// read-only file system (a tmpfs) is mounted over it in a mount namespace of the process's own, so the mount goes
// with the process however it ends and nothing else sees it. Root enters that namespace as it is; another user enters
// it as root of a user namespace of its own, and where the system lets users make none, the folder's permission bits
// refuse that user instead. A process with threads cannot change its namespaces, and the change lasts for the
// process's life: call it in a child (testsupport::RunInChild).
#pragma once
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {

namespace readonlyfolder {

inline bool WriteWhole(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    return !file.fail();
}

// The mount namespace entered, by root as it is, by another user mapped to root in a user namespace.
inline bool EnterOwnMountNamespace()
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (user == 0) return ::unshare(CLONE_NEWNS) == 0;
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteWhole("/proc/self/setgroups", "deny") &&
           WriteWhole("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") &&
           WriteWhole("/proc/self/gid_map", "0 " + std::to_string(group) + " 1");
}

inline bool Failed(std::string& why, const std::string& step)
{
    why = step + ": " + std::strerror(errno);
    return false;
}

}  // namespace readonlyfolder

// Whether the folder now refuses writes; why says which step failed where it does not.
inline bool MakeFolderRefuseWrites(const std::string& folder, std::string& why)
{
    using namespace readonlyfolder;
    const bool superuser = ::geteuid() == 0;
    if (!EnterOwnMountNamespace()) {
        if (superuser) return Failed(why, "no mount namespace of the process's own");
        if (::chmod(folder.c_str(), S_IRUSR | S_IXUSR) != 0) return Failed(why, "chmod " + folder);
    } else {
        // Mounts made from here on stay in this namespace rather than reaching the one the process came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failed(why, "private mounts");
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=4k") != 0)
            return Failed(why, "a read-only tmpfs on " + folder);
    }
    if (::access(folder.c_str(), W_OK) == 0) {
        why = folder + " still takes writes";
        return false;
    }
    return true;
}

}  // namespace testsupport
