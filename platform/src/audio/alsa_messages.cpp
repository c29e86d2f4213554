// The ALSA library prints its errors (eight lines of them on a machine without a sound card, each time SDL looks
// for one) on standard error unless given a handler of its own. SDL loads the library at run time, so it is
// reached the same way here, by its stable C entry point, without its headers.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/audio_report.h"

namespace platform::audio {

namespace {

using AlsaMessageHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                    ...);
using SetAlsaMessageHandler = int (*)(AlsaMessageHandler handler);
// A handler the library's own code sets for a while on one thread (its device listing sets a silent one); the
// library's printing handler hands every message to it first, and so does ours.
using AlsaLocalHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  va_list arguments);
using SetAlsaLocalHandler = AlsaLocalHandler (*)(AlsaLocalHandler handler);

SetAlsaLocalHandler setLocalHandler = nullptr;

// The library's own layout of a message: "ALSA lib <file>:<line>:(<function>) <text>", and ": <reason>" when it
// gives an error number.
void OnAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (const AlsaLocalHandler local = setLocalHandler ? setLocalHandler(nullptr) : nullptr) {
        setLocalHandler(local);
        local(file, line, function, error, format, arguments);
        va_end(arguments);
        return;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    va_end(arguments);
    std::string message = std::string("ALSA lib ") + (file ? file : "") + ":" + std::to_string(line) + ":(" +
                          (function ? function : "") + ") " + text;
    if (error != 0) message += std::string(": ") + std::strerror(error < 0 ? -error : error);
    ReportAudioProblem(message);
}

}  // namespace

void RouteAlsaMessagesToTheReport()
{
    // Kept loaded for the rest of the run: the library keeps the handler and calls it whenever it complains.
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    static const bool routed = [] {
        if (!library) return false;
        setLocalHandler = reinterpret_cast<SetAlsaLocalHandler>(dlsym(library, "snd_lib_error_set_local"));
        const auto set = reinterpret_cast<SetAlsaMessageHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return set && set(&OnAlsaMessage) == 0;
    }();
    (void)routed;
}

}  // namespace platform::audio
