// A switch with which tests catch the music's synthesiser in the middle of a render. The programs never set it.
#pragma once
#include "platform/win32_base.h"

namespace platform {

// Called on the rendering thread once a render of the music has begun, before FluidSynth synthesises anything,
// while the synthesiser holds nothing the game's thread waits for; nullptr: nothing is called.
using MusicRenderHook = void (*)();
PLATFORM_API void SetMusicRenderHook(MusicRenderHook hook);

}  // namespace platform
