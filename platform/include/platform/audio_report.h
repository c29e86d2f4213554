// What the sound and music back ends had to say: a sound device that cannot be opened or that was lost while the
// game ran, the ALSA library's messages, the synthesiser's errors, a missing SoundFont. They are kept, not printed,
// until the engine writes them to its session log, so that each reaches the log once and none the terminal.
#pragma once
#include <string>

#include "platform/win32_base.h"

namespace platform {

// The lines reported since the last call, each ending with a line end; empty when there were none.
PLATFORM_API std::string TakeAudioReport();

}  // namespace platform
