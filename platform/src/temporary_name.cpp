#include "platform/temporary_name.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// How many temporaries this process has named.
std::atomic<unsigned long> temporariesNamed{0};

// What follows the file's name, before the two numbers.
constexpr std::string_view kTemporaryWord = ".tmp";

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

namespace platform {

std::string TemporaryNameBeside(std::string_view file, std::string_view ending)
{
    std::string name(file);
    name += kTemporaryWord;
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(temporariesNamed++);
    name += ending;
    return name;
}

std::optional<std::string_view> FileOfTemporary(std::string_view name, std::string_view ending)
{
    if (!name.ends_with(ending)) return std::nullopt;
    name.remove_suffix(ending.size());
    // The count, then the process's number, each after a ".", read from the end.
    for (int number = 0; number < 2; ++number) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || !AllDigits(name.substr(dot + 1))) return std::nullopt;
        name = name.substr(0, dot);
    }
    if (!name.ends_with(kTemporaryWord) || name.size() == kTemporaryWord.size()) return std::nullopt;
    name.remove_suffix(kTemporaryWord.size());
    return name;
}

}  // namespace platform
