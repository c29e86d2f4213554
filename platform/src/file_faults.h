// The file layer's side of the tests' fault hook (platform/file_fault_testing.h).
#pragma once
#include <string>

#include "platform/file_fault_testing.h"

namespace platform {

// The errno value the tests' hook gives for opening path so, with errno set to it; 0 when there is no fault.
int InjectedFileFault(const std::string& path, FileAccess access);

}  // namespace platform
