// How many times a text holds some words (overlapping ones counted too).
#pragma once
#include <cstddef>
#include <string>

namespace testsupport {

inline std::size_t TimesIn(const std::string& text, const std::string& words)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++count;
    return count;
}

}  // namespace testsupport
