#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/audio_report.h"
#include "audio/sdl_device.h"

namespace {

// A sound device that cannot be opened (the ALSA driver asked for a device that does not exist, as on a machine
// without a sound card) says why in the audio report, with what the sound system said, and nothing on the
// terminal; what was taken is not taken again.
TEST(AudioReport, ASoundDeviceThatCannotBeOpenedIsReportedAndNothingIsPrinted)
{
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "velmorine_no_such_device", 1);
    platform::TakeAudioReport();
    testing::internal::CaptureStderr();
    const auto device = platform::audio::OpenSdlDevice();
    const std::string printed = testing::internal::GetCapturedStderr();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("AUDIODEV");
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(printed, "");
    const std::string report = platform::TakeAudioReport();
    EXPECT_NE(report.find("Sound device: "), std::string::npos) << report;
    if (report.find("SDL audio init failed") == std::string::npos) {  // the ALSA library is there and complained
        EXPECT_NE(report.find("ALSA lib "), std::string::npos) << report;
    }
    EXPECT_EQ(platform::TakeAudioReport(), "");
}

TEST(AudioReport, ANoisyDeviceFillsTheReportOnlyUpToItsBound)
{
    platform::TakeAudioReport();
    for (std::size_t i = 0; i < platform::audio::kMaxReportLines + 10; ++i)
        platform::audio::ReportAudioProblem("underrun " + std::to_string(i));
    const std::string report = platform::TakeAudioReport();
    EXPECT_NE(report.find("underrun 0\n"), std::string::npos);
    EXPECT_NE(report.find("underrun " + std::to_string(platform::audio::kMaxReportLines - 1) + "\n"),
              std::string::npos);
    EXPECT_EQ(report.find("underrun " + std::to_string(platform::audio::kMaxReportLines) + "\n"), std::string::npos);
}

}  // namespace
