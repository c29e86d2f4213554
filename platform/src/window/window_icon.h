// The programs' icon on their windows: the game's own art, as the desktop's menu shows it, so that a dock shows the
// same picture for the running game.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace platform {

// The icon's side in pixels, and its pixels: RGBA, row by row.
inline constexpr int kProgramIconSize = 64;
const std::uint8_t* ProgramIconPixels();

void SetProgramIcon(SDL_Window* window);

}  // namespace platform
