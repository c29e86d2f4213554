// A registry store whose first key lies deeper than any store may hold, for the readers of the game's settings.
#pragma once
#include <string>

namespace testsupport {

// The text of a store whose first key lies `levels` levels deep under HKEY_CURRENT_USER\Software (one line of twice
// as many bytes) with a value under it, followed by the game's settings key holding the language "40C".
inline std::string StoreWithDeepKeyAndLanguage(int levels)
{
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software";
    text.reserve(text.size() + 2 * static_cast<std::size_t>(levels) + 128);
    for (int level = 0; level < levels; ++level) text += "\\k";
    return text + "]\n\"Lost\"=\"x\"\n\n[HKEY_CURRENT_USER\\Software\\Morvadel\\Velmorine]\n\"Language\"=\"40C\"\n";
}

}  // namespace testsupport
