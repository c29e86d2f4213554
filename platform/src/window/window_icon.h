// The programs' icon on their windows: the game's own art, as the desktop's menu shows it, so that a dock shows the
// same picture for the running game.
#pragma once

struct SDL_Window;

namespace platform {

void SetProgramIcon(SDL_Window* window);

}  // namespace platform
