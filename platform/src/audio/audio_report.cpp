#include "audio/audio_report.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

namespace {

std::mutex reportLock;  // the back ends report from the game's thread and from the sound device's
std::vector<std::string> waiting;

}  // namespace

void ReportAudioProblem(const std::string& line)
{
    std::lock_guard<std::mutex> hold(reportLock);
    if (waiting.size() < kMaxReportLines) waiting.push_back(line);
}

}  // namespace platform::audio

namespace platform {

std::string TakeAudioReport()
{
    std::lock_guard<std::mutex> hold(audio::reportLock);
    std::string report;
    for (const std::string& line : audio::waiting) report += line + "\n";
    audio::waiting.clear();
    return report;
}

}  // namespace platform
