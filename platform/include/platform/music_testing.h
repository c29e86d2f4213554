// Switches with which tests catch the music's synthesiser in the middle of a render or of the load of its
// SoundFont, and a count of the loads under way. The programs use none of them.
#pragma once
#include "platform/win32_base.h"

namespace platform {

// Called on the rendering thread once a render of the music has begun, before FluidSynth synthesises anything,
// while the synthesiser holds nothing the game's thread waits for; nullptr: nothing is called.
using MusicRenderHook = void (*)();
PLATFORM_API void SetMusicRenderHook(MusicRenderHook hook);

// Called on the thread that loads a SoundFont, before it loads it; nullptr: nothing is called.
using SoundFontLoadHook = void (*)();
PLATFORM_API void SetSoundFontLoadHook(SoundFontLoadHook hook);

// How many SoundFonts are being loaded on threads of their own now.
PLATFORM_API int SoundFontLoadsUnderWay();

}  // namespace platform
