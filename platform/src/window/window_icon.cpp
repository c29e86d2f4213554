#include "window/window_icon.h"

#include <SDL.h>

#include <cstdint>

namespace {

// Drawn at build time by content/desktop/make_icons from the player's ship, as the installed icon is.
constexpr int kIconSize = 64;
constexpr std::uint8_t kIconPixels[] = {
#include "window_icon_pixels.inc"
};
static_assert(sizeof kIconPixels == kIconSize * kIconSize * 4, "the icon's pixels are RGBA of its size");

}  // namespace

namespace platform {

void SetProgramIcon(SDL_Window* window)
{
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(kIconPixels), kIconSize, kIconSize,
                                                           32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // the window goes without, as it would on a desktop that shows none
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace platform
