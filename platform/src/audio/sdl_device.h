// The sound card through SDL2 audio: a small device buffer (512 frames) whose callback pulls from the mixer. The
// device lost while it plays (the sound server's end, the card taken away) is reported once; the game goes on silent.
#pragma once
#include <memory>

#include "audio/audio_device.h"

namespace platform::audio {

// nullptr when SDL2 audio cannot be opened; the reason, and what the sound system said, go to the audio report.
PLATFORM_API std::shared_ptr<AudioDevice> OpenSdlDevice();

}  // namespace platform::audio
