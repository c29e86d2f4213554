#include "platform/temporary_name.h"

#include <unistd.h>

#include <atomic>

namespace {

// How many temporaries this process has named.
std::atomic<unsigned long> temporariesNamed{0};

}  // namespace

namespace platform {

std::string TemporaryNameBeside(std::string_view file, std::string_view ending)
{
    std::string name(file);
    name += ".tmp.";
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(temporariesNamed++);
    name += ending;
    return name;
}

}  // namespace platform
