// The one way the programs name a temporary file beside the file it stands for: "<file>.tmp.<process>.<count>",
// the process's number and a count of the names this process has given, so that writers at once (two processes in
// one folder, or two threads) never pick one name. A kind of temporary that a later start must find again to clear
// it away carries an ending of its own after that ("Backup/Arcade.dat.tmp.4242.7.new").
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_base.h"

namespace platform {

// A name for a temporary of this writer's own beside file; nothing is made. One left behind by an earlier process
// of the same number may be there: create it exclusively and ask again when it is.
PLATFORM_API std::string TemporaryNameBeside(std::string_view file, std::string_view ending = {});

// The name of the file that name is a temporary of, when name is one that TemporaryNameBeside gives with that ending
// ("<file>.tmp.<process>.<count><ending>", file not empty); nothing otherwise.
PLATFORM_API std::optional<std::string_view> FileOfTemporary(std::string_view name, std::string_view ending = {});

}  // namespace platform
