/*
 * Locates the General MIDI SoundFont and stamps it. FindSoundFont prefers the VEL_SOUNDFONT
 * variable and otherwise takes the first regular file from a fixed list. SoundFontStamp joins the
 * path with the file's device, inode, size and modification time, so a replaced or changed file
 * gives a different string.
 */
#include "audio/soundfont.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform::audio {

namespace {

const char* const DebianSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

bool IsFile(const char* path)
{
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string FindSoundFont()
{
    // When the variable is set but empty, or names no regular file, the result is "" with no
    // fallback to the list.
    if (const char* chosen = std::getenv("VEL_SOUNDFONT")) return *chosen && IsFile(chosen) ? chosen : "";
    for (const char* path : DebianSoundFonts)
        if (IsFile(path)) return path;
    return "";
}

std::string SoundFontStamp(const std::string& path)
{
    struct stat info {};
    // Directories and other non-regular files give "" too.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
    return path + "|" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + "|" +
           std::to_string(info.st_size) + "|" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

const char* SoundFontSearchText()
{
    return "VEL_SOUNDFONT, /usr/share/sounds/sf2/default-GM.sf2, TimGM6mb.sf2, FluidR3_GM.sf2, "
           "/usr/share/soundfonts/default.sf2";
}

}  // namespace platform::audio
