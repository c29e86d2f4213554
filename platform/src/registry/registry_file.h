// The store's file, shared by every program of the user: found at $VEL_REGISTRY_FILE, else
// $XDG_CONFIG_HOME/Velmorine/registry.reg, else ~/.config/Velmorine/registry.reg. Every call looks at the file under
// a lock on "<file>.lock" (flock: shared to read, exclusive to change) and reads it again only when it changed
// (registry_store_cache.h); a change is written to a temporary of its own (replace_file.h), synced and renamed
// over the file, so a crash mid-write leaves the old store as it was, and each change is made to the store as the
// file holds it then, so two programs changing different values both keep theirs.
#pragma once
#include <functional>

#include "platform/win32_registry.h"
#include "registry/registry_model.h"

namespace platform::registry {

// Runs look on the store as the file holds it now, with the installer's keys (registry_installed_keys.h) and the
// system's own values (registry_system_values.h) added. A missing file is a store of the installer's keys only; a file
// too large to be a store, or unreadable, gives ERROR_BADDB without running look.
LSTATUS ReadStore(const std::function<LSTATUS(const Store&)>& look);

// Runs change on the store as the file holds it now, with the installer's keys, with the lock held; when change sets
// changed and returns ERROR_SUCCESS, the file is replaced by the changed store (ERROR_CANTWRITE when that fails, or
// when the changed store would be too large to be read again: the file then stays as it was). Lines of a damaged file that could not
// be read are not carried over, so the old file is first kept as "<file>.damaged"; when it cannot be kept, the file
// is not replaced.
LSTATUS ChangeStore(const std::function<LSTATUS(Store&, bool& changed)>& change);

}  // namespace platform::registry
