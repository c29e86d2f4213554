#include "registry/registry_installed_keys.h"

namespace platform::registry {

namespace {

constexpr const char* kInstalledKeys[] = {
    "HKEY_CURRENT_USER\\Software\\Morvadel\\Velmorine",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\TollarineArcade\\60",
};

}  // namespace

void AddInstalledKeys(Store& store)
{
    for (std::string_view path : kInstalledKeys) {
        // From the top down, so that a file written with them lists them in that order.
        for (std::size_t cut = path.find('\\');; cut = path.find('\\', cut + 1)) {
            const std::string_view level = path.substr(0, cut);
            if (!IsRootPath(level) && !store.KeyExists(level)) store.AddKey(level).system = true;
            if (cut == std::string_view::npos) break;
        }
    }
}

}  // namespace platform::registry
