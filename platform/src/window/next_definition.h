// The library's own definition of a call that the program's stands in front of (the program is linked before Xlib,
// XInput 2 and Wayland's client library, so their users' calls come to the program's first): the next one after it.
#pragma once
#include <dlfcn.h>

namespace platform {

template <typename Call>
Call NextDefinition(Call, const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace platform
