/*
 * Gives the library's module path, taken from an override when one is set and otherwise from the
 * host program's file. From that path it also derives the module folder, which
 * ChangeToModuleFolder makes the current folder.
 */
#include "foundation/ModulePath.h"

#include <cstring>

#include "foundation/CString.h"
#include "platform/win32_desktop.h"
#include "platform/win32_module.h"

namespace {
CString& Override()
{
    static CString path;
    return path;
}
}  // namespace

bool GetModulePath(char* buffer, int size)
{
    if (!buffer || size <= 0) return false;
    const CString& path = Override();
    if (path.IsEmpty()) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
        // A name that fills the whole buffer was cut short, so only a shorter length counts as
        // success.
        return length != 0 && length < static_cast<DWORD>(size);
    }
    if (path.GetLength() >= size) return false;
    std::memcpy(buffer, path.GetText(), path.GetLength() + 1);
    return true;
}

void SetModulePathOverride(const char* path) { Override() = path; }

bool GetModuleFolder(char* buffer, int size)
{
    if (!GetModulePath(buffer, size)) return false;
    char* cut = std::strrchr(buffer, '\\');
    if (!cut) cut = std::strrchr(buffer, '/');
    // The separator is kept: 'C:\Game\run.exe' gives 'C:\Game\'.
    if (cut) cut[1] = 0;
    return true;
}

bool ChangeToModuleFolder()
{
    char folder[kModulePathRoom];
    return GetModuleFolder(folder, sizeof folder) && SetCurrentDirectoryA(folder);
}
