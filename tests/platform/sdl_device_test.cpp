#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "TimesIn.h"
#include "audio/mixer.h"
#include "audio/sdl_device.h"
#include "platform/audio_report.h"

using namespace std::chrono_literals;
using namespace platform::audio;

namespace {

// How often the thread SDL plays the device on ("SDLAudioP<n>") has gone to sleep so far; -1 when there is none.
long DeviceThreadSleeps()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name.rfind("SDLAudioP", 0) != 0) continue;
        std::ifstream status(task.path() / "status");
        const std::string field = "voluntary_ctxt_switches:";
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

// A tenth of a second of a sine, 16-bit mono at `rate`, at full level.
std::shared_ptr<SampleStore> Sine(unsigned rate)
{
    auto store = std::make_shared<SampleStore>();
    store->format = {1, 16, rate};
    for (unsigned i = 0; i < rate / 10; ++i) {
        const auto sample = static_cast<std::int16_t>(std::lround(20000.0 * std::sin(i * 0.0625)));
        store->bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        store->bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    return store;
}

// What the mixer makes of the voice from its start: the frames the device should have been given.
std::vector<std::int16_t> MixedAlone(const Voice& original, unsigned rate)
{
    Mixer mixer(rate);
    Voice voice;
    voice.samples = original.samples;
    voice.playing = true;
    mixer.SetVoicesAudible(true);
    mixer.AddVoice(&voice);
    std::vector<std::int16_t> out(voice.samples->FrameCount() * 2);
    mixer.Render(out.data(), voice.samples->FrameCount());
    return out;
}

// What the report says of a device lost.
constexpr char kLost[] = "was lost while the game ran";

// SDL's notice that a device was removed, queued as its device thread queues it when it loses an open device.
void SayRemoved(SDL_AudioDeviceID id, bool capture)
{
    SDL_Event event{};
    event.adevice.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = id;
    event.adevice.iscapture = capture ? 1 : 0;
    SDL_PushEvent(&event);
}

// The device open and playing now; 0 when there is none.
SDL_AudioDeviceID PlayingDevice()
{
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

// Plays a voice through the device's mixer until it has played out, for at most 5 s; whether it did.
bool PlaysOut(Mixer& mixer)
{
    Voice voice;
    voice.samples = Sine(mixer.Rate());
    {
        std::lock_guard<std::mutex> hold(mixer.Lock());
        mixer.SetVoicesAudible(true);
        mixer.AddVoice(&voice);
        voice.playing = true;
        mixer.SoundStarts();
    }
    bool playing = true;
    for (auto end = std::chrono::steady_clock::now() + 5s; playing && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
        std::lock_guard<std::mutex> hold(mixer.Lock());
        playing = voice.playing;
    }
    std::lock_guard<std::mutex> hold(mixer.Lock());
    mixer.RemoveVoice(&voice);
    return !playing;
}

}  // namespace

// SDL's disk driver writing to /dev/full loses its device at the first write the file refuses, as the pulseaudio
// driver loses it when the sound server ends and the ALSA driver when the card goes: SDL marks the device stopped and
// queues its removal. The loss is reported once, in words that name the driver; the sounds started after it play out
// unheard at the device's pace, so nothing of the game waits on a device that is gone.
TEST(SdlAudioDevice, ADeviceLostWhileItPlaysIsReportedOnceAndSoundsStartedAfterPlayOut)
{
    const testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    const testsupport::ScopedEnvironment file("SDL_DISKAUDIOFILE", "/dev/full");
    platform::TakeAudioReport();
    std::shared_ptr<AudioDevice> device = OpenSdlDevice();
    if (!device) GTEST_SKIP() << "SDL offers no disk audio driver";
    ASSERT_TRUE(PlaysOut(device->GetMixer())) << "a sound was not played out by the device";
    std::string report;
    for (auto end = std::chrono::steady_clock::now() + 5s;
         testsupport::TimesIn(report, kLost) == 0 && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
        report += platform::TakeAudioReport();
    }
    EXPECT_EQ(testsupport::TimesIn(report, kLost), 1u) << report;
    EXPECT_NE(report.find("SDL's disk driver"), std::string::npos) << report;
    EXPECT_TRUE(PlaysOut(device->GetMixer())) << "a sound started after the loss was not played out";
    device.reset();
    EXPECT_EQ(testsupport::TimesIn(platform::TakeAudioReport(), kLost), 0u) << "the loss was reported again";
}

// The removal of the open output device, said once or again and again, is one loss; a removal said of a capture
// device of the same number, or of a device not open, is none.
TEST(SdlAudioDevice, OnlyTheRemovalOfTheOpenDeviceIsReportedAndOnlyOnce)
{
    const testsupport::TempDir dir;
    const testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    const testsupport::ScopedEnvironment file("SDL_DISKAUDIOFILE", dir / "device.raw");
    platform::TakeAudioReport();
    std::shared_ptr<AudioDevice> device = OpenSdlDevice();
    if (!device) GTEST_SKIP() << "SDL offers no disk audio driver";
    const SDL_AudioDeviceID open = PlayingDevice();
    ASSERT_NE(open, 0u);
    SayRemoved(open, true);
    SayRemoved(open + 1, false);
    EXPECT_EQ(testsupport::TimesIn(platform::TakeAudioReport(), kLost), 0u);
    for (int i = 0; i < 3; ++i) SayRemoved(open, false);
    EXPECT_EQ(testsupport::TimesIn(platform::TakeAudioReport(), kLost), 1u);
    SayRemoved(open, false);
    EXPECT_EQ(testsupport::TimesIn(platform::TakeAudioReport(), kLost), 0u);
}

// SDL's disk driver takes what the device is given at the pace of a sound card and writes it to a file. While
// nothing sounds the device's thread sleeps, after a few buffers of silence, instead of waking for every buffer;
// a sound that starts wakes it and is written whole from its first sample, after nothing but silence.
TEST(SdlAudioDevice, WhileNothingSoundsItsThreadSleepsAndASoundStartsWhole)
{
    const testsupport::TempDir dir;
    const testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    const testsupport::ScopedEnvironment file("SDL_DISKAUDIOFILE", dir / "device.raw");
    std::shared_ptr<AudioDevice> device = OpenSdlDevice();
    if (!device) GTEST_SKIP() << "SDL offers no disk audio driver";
    Mixer& mixer = device->GetMixer();
    const unsigned rate = mixer.Rate();
    std::this_thread::sleep_for(300ms);
    const long sleptBefore = DeviceThreadSleeps();
    ASSERT_GE(sleptBefore, 0) << "no thread of SDL's plays the device";
    std::this_thread::sleep_for(500ms);  // some 43 buffers of a device that woke for each
    EXPECT_LE(DeviceThreadSleeps() - sleptBefore, 2) << "the device's thread woke while nothing sounded";

    Voice voice;
    voice.samples = Sine(rate);
    {
        std::lock_guard<std::mutex> hold(mixer.Lock());
        mixer.SetVoicesAudible(true);
        mixer.AddVoice(&voice);
        voice.playing = true;
        mixer.SoundStarts();
    }
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
        std::lock_guard<std::mutex> hold(mixer.Lock());
        if (!voice.playing) break;
    }
    std::this_thread::sleep_for(100ms);
    {
        std::lock_guard<std::mutex> hold(mixer.Lock());
        EXPECT_FALSE(voice.playing) << "the sound was not played out";
        mixer.RemoveVoice(&voice);
    }
    device.reset();

    const std::string written = testsupport::ReadFile(dir / "device.raw");
    std::vector<std::int16_t> frames(written.size() / 2);
    std::memcpy(frames.data(), written.data(), frames.size() * 2);
    const std::vector<std::int16_t> sound = MixedAlone(voice, rate);
    const auto firstHeard = [](const std::vector<std::int16_t>& samples) {
        return static_cast<std::size_t>(
            std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) - samples.begin());
    };
    ASSERT_GE(firstHeard(frames), firstHeard(sound)) << "nothing was written";
    const std::size_t start = firstHeard(frames) - firstHeard(sound);
    ASSERT_GE(frames.size(), start + sound.size()) << "the sound was not written whole";
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), frames.begin() + static_cast<std::ptrdiff_t>(start)))
        << "the sound was not written as it was mixed, from its first sample";
    EXPECT_TRUE(std::all_of(frames.begin() + static_cast<std::ptrdiff_t>(start + sound.size()), frames.end(),
                            [](std::int16_t s) { return s == 0; }))
        << "something else than silence followed the sound";
}
