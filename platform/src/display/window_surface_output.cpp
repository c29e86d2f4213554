/*
 * Draws frames into the SDL window's own surface through a FrameScaler built for the current
 * setting, and keeps a copy of each frame drawn. Show compares the surface, its size, pitch and
 * format, the usable area, and the frame's size and format with the stored setting. Any difference
 * rebuilds the scaler and target and forces a whole redraw. A whole redraw blacks the surface and
 * scales every row. Otherwise each frame row is compared with the kept copy, and only changed runs
 * are scaled and sent. ShowAgain replays the kept copy through Show.
 */
#include "window_surface_output.h"

#include <algorithm>
#include <cstring>

#include "pixel_rows.h"
#include "window/sdl_window_access.h"

namespace platform::display {

namespace {

// Changed rows closer than this go to the screen as one rectangle: fewer, larger updates cost the X server less.
constexpr int kRowsToJoin = 8;

// Gives nothing when the surface's masks match no format the scaler writes, and then Show gives
// nothing too.
std::optional<TargetFormat> TargetFormatOf(const SDL_PixelFormat& f)
{
    return TargetFormatFromMasks(f.BytesPerPixel, f.Rmask, f.Gmask, f.Bmask, f.Amask);
}

}  // namespace

std::optional<PicturePlace> WindowSurfaceOutput::Show(SDL_Window* window, const PixelView& frame)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return std::nullopt;
    const std::optional<TargetFormat> format = TargetFormatOf(*surface->format);
    if (!format) return std::nullopt;
    // Clamped to the surface, so the area handed to the scaler never exceeds what the surface
    // holds.
    const auto [realWidth, realHeight] = RealWindowSize(window);
    const Setting now{surface,
                      surface->pixels,
                      surface->w,
                      surface->h,
                      surface->pitch,
                      surface->format->format,
                      std::clamp(realWidth, 0, surface->w),
                      std::clamp(realHeight, 0, surface->h),
                      frame.width,
                      frame.height,
                      frame.is555};
    if (now != setting_ || !scaler_) {
        setting_ = now;
        target_ = TargetPixels{surface->pixels, surface->pitch, now.areaWidth, now.areaHeight, *format};
        scaler_.emplace(frame.width, frame.height, frame.is555,
                        FitPicture(frame.width, frame.height, now.areaWidth, now.areaHeight), *format, UseSse2Rows());
        // Setting the mark makes the new scaler start with a whole redraw, which also keeps
        // RowChanged from comparing against a kept frame of another size.
        wholeNext_.Set();
    }
    if (wholeNext_.Take())
        DrawWhole(window, surface, frame);
    else
        DrawChangedRows(window, frame);
    KeepFrame(frame);
    const Rect& place = scaler_->Place();
    // Example: a 320-wide frame placed 960 wide gives scaleX 3.0; a zero-width frame gives 1.0
    // instead of dividing by zero.
    return PicturePlace{place, frame.width ? static_cast<double>(place.Width()) / frame.width : 1.0,
                        frame.height ? static_cast<double>(place.Height()) / frame.height : 1.0};
}

std::optional<PicturePlace> WindowSurfaceOutput::ShowAgain(SDL_Window* window)
{
    if (shown_.empty()) return std::nullopt;
    wholeNext_.Set();
    // The kept copy is packed, so its pitch is the frame width in bytes; KeepFrame then sees its
    // own buffer and skips the copy.
    const PixelView last{shown_.data(), static_cast<LONG>(setting_.frameWidth * sizeof(WORD)), setting_.frameWidth,
                         setting_.frameHeight, setting_.frame555};
    return Show(window, last);
}

void WindowSurfaceOutput::DrawWhole(SDL_Window* window, SDL_Surface* surface, const PixelView& frame)
{
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // If the lock fails, only the black fill has happened, and it is not sent to the screen.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    scaler_->Scale(target_, frame, 0, frame.height);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

void WindowSurfaceOutput::DrawChangedRows(SDL_Window* window, const PixelView& frame)
{
    std::vector<SDL_Rect> updates;
    const Rect& place = scaler_->Place();
    for (int y = 0; y < frame.height;) {
        if (!RowChanged(frame, y)) {
            ++y;
            continue;
        }
        int end = y + 1, clean = 0;
        // Extends the run until kRowsToJoin unchanged rows follow it, then trims them off.
        // Example: rows 3 and 7 changed while rows 4-6 and 8-15 did not; the run ends at 8, so
        // rows 3 to 7 are scaled as one block.
        for (; end < frame.height && clean < kRowsToJoin; ++end) clean = RowChanged(frame, end) ? 0 : clean + 1;
        end -= clean;
        const FrameScaler::Rows rows = scaler_->Scale(target_, frame, y, end);
        // Skipped when the scaler maps those frame rows to no window rows.
        if (rows.bottom > rows.top) updates.push_back({place.left, rows.top, place.Width(), rows.bottom - rows.top});
        y = end;
    }
    if (!updates.empty()) SDL_UpdateWindowSurfaceRects(window, updates.data(), static_cast<int>(updates.size()));
}

bool WindowSurfaceOutput::RowChanged(const PixelView& frame, int y) const
{
    return std::memcmp(frame.Row(y), shown_.data() + static_cast<size_t>(y) * frame.width,
                       static_cast<size_t>(frame.width) * sizeof(WORD)) != 0;
}

void WindowSurfaceOutput::KeepFrame(const PixelView& frame)
{
    if (frame.pixels == shown_.data()) return;  // the kept frame shown again
    shown_.resize(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(shown_.data() + static_cast<size_t>(y) * frame.width, frame.Row(y),
                    static_cast<size_t>(frame.width) * sizeof(WORD));
}

}  // namespace platform::display
