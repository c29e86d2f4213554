// The keeping side of platform/audio_report.h: the back ends report here, the engine takes the lines.
#pragma once
#include <cstddef>
#include <string>

#include "platform/audio_report.h"

namespace platform::audio {

// Keeps one line (given without its line end). Past kMaxReportLines lines waiting, further ones are dropped: a
// device that complains on every buffer must not fill the memory before anyone takes them.
inline constexpr std::size_t kMaxReportLines = 64;
PLATFORM_API void ReportAudioProblem(const std::string& line);

// From now on the ALSA library's messages are reported here instead of printed on standard error by the library
// itself. Nothing happens where the library is not installed; calling it again changes nothing.
PLATFORM_API void RouteAlsaMessagesToTheReport();

}  // namespace platform::audio
