#include "window/window_icon.h"

#include <SDL.h>

#include <cstdint>

namespace {

// Drawn at build time by content/desktop/make_icons from the player's ship, as the installed icon is.
constexpr std::uint8_t kIconPixels[] = {
#include "window_icon_pixels.inc"
};
static_assert(sizeof kIconPixels == platform::kProgramIconSize * platform::kProgramIconSize * 4,
              "the icon's pixels are RGBA of its size");

}  // namespace

namespace platform {

const std::uint8_t* ProgramIconPixels() { return kIconPixels; }

void SetProgramIcon(SDL_Window* window)
{
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(kIconPixels), kProgramIconSize, kProgramIconSize,
                                           32, kProgramIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // the window goes without, as it would on a desktop that shows none
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace platform
