/*
 * Answers the ProgramFilesDir value from the environment and creates its folder, unless the file's
 * store holds a value of its own.
 */
#include "registry/registry_system_values.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32_registry.h"
#include "user_folders.h"

namespace platform::registry {

namespace {

constexpr const char* kCurrentVersionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kProgramFilesValue = "ProgramFilesDir";

std::string ProgramFilesFolder()
{
    // The variable is used only when it holds an absolute path; an empty or relative one falls
    // back.
    if (const char* folder = std::getenv("VEL_PROGRAM_FILES_DIR"); folder && *folder == '/') return folder;
    return platform::XdgFolder("XDG_DATA_HOME", ".local/share") + "/Velmorine/Program Files";
}

}  // namespace

void AddSystemValues(Store& store)
{
    Key* key = store.FindKey(kCurrentVersionKey);
    const Value* value = key ? key->FindValue(kProgramFilesValue) : nullptr;
    // A value written by the program or held in the file wins and is left untouched.
    if (value && !value->system) return;
    const std::string folder = ProgramFilesFolder();
    std::vector<BYTE> text(folder.begin(), folder.end());
    // REG_SZ data carries its terminating zero.
    text.push_back(0);
    if (value && value->data == text) return;  // a read of an unchanged store: nothing to look at on the disk
    std::error_code ignored;
    // A failure to create the folder is ignored; the value is still answered.
    std::filesystem::create_directories(folder, ignored);
    if (!key) {
        key = &store.AddKey(kCurrentVersionKey);
        key->system = true;
    }
    key->SetValue(kProgramFilesValue, REG_SZ, std::move(text));
    // SetValue clears system, so the flag is set back after it.
    key->FindValue(kProgramFilesValue)->system = true;
}

}  // namespace platform::registry
