// The game's icon: the player's ship as the game draws it (the upright frame of its sprite sheet), on a transparent
// square where the sheet has its colour key.
//   make_icons png <folder> <name> <size>...  writes <folder>/<size>x<size>/apps/<name>.png for each size, as the
//                                             hicolor icon theme lays them out;
//   make_icons pixels <file> <size>           writes the RGBA bytes of one size as a C++ initialiser list, which the
//                                             platform compiles in as its windows' icon.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlayPictures.h"

namespace {

using contentkit::Picture;
using contentkit::Rgb;

// The player's sprite sheet: five frames of 32 x 28 leaning left to right; the middle one flies upright.
constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 28;
constexpr int kUprightFrame = 2;
// Samples per pixel side when a target pixel covers part of several sprite pixels.
constexpr int kSamples = 4;

struct Rgba {
    std::uint8_t r, g, b, a;
};

const Picture* FindPicture(const std::vector<campaignart::NamedPicture>& pictures, const std::string& name)
{
    for (const auto& named : pictures)
        if (named.name == name) return &named.picture;
    return nullptr;
}

bool IsKey(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// The upright frame scaled onto a square of size x size, each pixel the average of its samples (the key clear).
std::vector<Rgba> Icon(const Picture& sheet, int size)
{
    std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size);
    const int top = (kFrameWidth - kFrameHeight) / 2;  // the frame centred on a square of its width
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int u = (x * kSamples + sx) * kFrameWidth / (size * kSamples);
                    const int v = (y * kSamples + sy) * kFrameWidth / (size * kSamples) - top;
                    if (v < 0 || v >= kFrameHeight) continue;
                    const Rgb c = sheet.At(kUprightFrame * kFrameWidth + u, v);
                    if (IsKey(c)) continue;
                    r += c.r, g += c.g, b += c.b, ++covered;
                }
            if (covered == 0) continue;
            pixels[static_cast<std::size_t>(y) * size + x] = {
                static_cast<std::uint8_t>(r / covered), static_cast<std::uint8_t>(g / covered),
                static_cast<std::uint8_t>(b / covered),
                static_cast<std::uint8_t>(covered * 255 / (kSamples * kSamples))};
        }
    return pixels;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WritePng(const std::string& path, const std::vector<Rgba>& pixels, int size)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<std::size_t>(y) * size]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

bool WritePixels(const std::string& path, const std::vector<Rgba>& pixels)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "w"));
    if (!file) return false;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        std::fprintf(file.get(), "%u, %u, %u, %u,%c", pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].a,
                     i % 4 == 3 ? '\n' : ' ');
    return std::fflush(file.get()) == 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: make_icons png <folder> <name> <size>... | make_icons pixels <file> <size>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode != "png" || argc < 5) && (mode != "pixels" || argc != 4)) return Usage();
    const std::vector<campaignart::NamedPicture> pictures = campaignart::PlayPictures();
    const Picture* ship = FindPicture(pictures, "player.bmp");
    if (!ship) {
        std::fprintf(stderr, "make_icons: the campaign draws no player.bmp\n");
        return 1;
    }
    if (mode == "pixels") {
        const int size = std::atoi(argv[3]);
        if (size > 0 && WritePixels(argv[2], Icon(*ship, size))) return 0;
        std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (std::string(argv[3]) + ".png")).string();
        if (size <= 0 || !WritePng(path, Icon(*ship, size), size)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
