// SDL video for the windows of a run with a display.
#pragma once
#include <string>

namespace platform {

// Starts SDL video with the screen saver kept off; false when there is no display, which is then said on stderr.
bool StartSdlVideo();
// Why no display could be opened, naming the display looked for: "the display ":99" (DISPLAY) does not answer", or
// "DISPLAY is not set".
std::string WhyNoDisplay();

}  // namespace platform
