#include "platform/win32_module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/debug_output.h"
#include "platform/files.h"

namespace {

std::string ResolvedProgramPath()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool SameFile(const char* a, const char* b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The path the program was started by, links kept: a player's folder of links to an installed game is the
// program's folder, so the files it keeps beside itself are the player's. Made absolute against the folder the
// program started in; the resolved path where the start name is not the program (started through ld.so).
std::string StartedByPath()
{
    const char* startName = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (!startName || !*startName || !SameFile(startName, "/proc/self/exe")) return ResolvedProgramPath();
    if (*startName == '/') return std::filesystem::path(startName).lexically_normal().string();
    std::error_code failed;
    const std::filesystem::path startFolder = std::filesystem::current_path(failed);
    if (failed) return ResolvedProgramPath();
    return (startFolder / startName).lexically_normal().string();
}

const std::string& ProgramPath()
{
    static const std::string path = StartedByPath();
    return path;
}

// Taken when the platform library is loaded, before anything can change the working folder.
[[maybe_unused]] const bool kProgramPathTaken = !ProgramPath().empty();

bool IsFile(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string Locate(const std::string& name)
{
    const std::string resolved = platform::ResolvePath(name);
    if (resolved.find('/') != std::string::npos) return resolved;
    const std::string program = ProgramPath();
    const std::string besideProgram =
        platform::ResolvePath(program.substr(0, program.find_last_of('/') + 1) + resolved);
    if (IsFile(besideProgram)) return besideProgram;
    if (IsFile(resolved)) return "./" + resolved;
    return resolved;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) return nullptr;
    void* handle = ::dlopen(Locate(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const std::string note = std::string("LoadLibraryA(\"") + fileName + "\"): " + ::dlerror() + "\n";
        OutputDebugStringA(note.c_str());
    }
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!module || !procName) return nullptr;
    return reinterpret_cast<FARPROC>(::dlsym(module, procName));
}

BOOL FreeLibrary(HMODULE module) { return module && ::dlclose(module) == 0 ? TRUE : FALSE; }

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (!fileName || size == 0) return 0;
    std::string path;
    if (!module) {
        path = ProgramPath();
    } else {
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return 0;
        path = map->l_name;
    }
    const std::size_t copied = path.size() < size ? path.size() : size - 1;
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    return path.size() < size ? static_cast<DWORD>(copied) : size;
}
