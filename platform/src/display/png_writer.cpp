#include <png.h>

#include <cstdio>
#include <vector>

#include "display_state.h"
#include "platform/files.h"
#include "platform/screenshot.h"
#include "platform/unique_file.h"

namespace {

// 8-bit channels from a 16-bit pixel, the top bits repeated into the bottom ones so that white stays white.
void ExpandPixel(std::uint16_t p, const platform::PixelFormat& format, png_byte* out)
{
    out[0] = static_cast<png_byte>(format.Red8(p));
    out[1] = static_cast<png_byte>(format.Green8(p));
    out[2] = static_cast<png_byte>(format.Blue8(p));
}

// The frame's first pixels as 8-bit RGB, row after row.
std::vector<png_byte> RgbOf(const platform::PresentedFrame& frame, std::size_t pixels)
{
    const platform::PixelFormat& format = platform::display::PixelFormatOf(frame.is555);
    std::vector<png_byte> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) ExpandPixel(frame.pixels[i], format, &rgb[i * 3]);
    return rgb;
}

}  // namespace

namespace platform {

// libpng's simplified writer reports a failure by its result, so no long jump crosses this code's objects.
bool WriteFramePng(const std::string& path, const PresentedFrame& frame)
{
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    if (frame.width < 1 || frame.height < 1 || frame.pixels.size() < pixels) return false;
    const std::vector<png_byte> rgb = RgbOf(frame, pixels);
    const UniqueFile file = OpenUniqueFile(path, "wb");
    if (!file) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file.get(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written && std::fflush(file.get()) == 0;
}

}  // namespace platform
