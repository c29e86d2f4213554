#include "audio/sdl_device.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <string>

#include "audio/audio_report.h"

namespace platform::audio {

namespace {

constexpr int WantedRate = 44100;
constexpr Uint16 DeviceFrames = 512;  // about 12 ms a buffer at 44.1 kHz
// Buffers of silence given to the device before its thread waits for a sound: enough to fill the device's own
// buffers (SDL keeps two), so a device that runs dry while the thread waits has only silence left to play.
constexpr int SilentBuffersBeforeWaiting = 3;

class SdlDevice : public AudioDevice {
public:
    bool Open()
    {
        RouteAlsaMessagesToTheReport();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail("SDL audio init");
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = WantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = DeviceFrames;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) return Fail("SDL_OpenAudioDevice");
        mixer_ = std::make_unique<Mixer>(static_cast<unsigned>(have.freq));
        const char* driver = SDL_GetCurrentAudioDriver();
        driver_ = driver ? driver : "audio";
        SDL_AddEventWatch(&SdlDevice::WatchForLoss, this);
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) ReportLoss();  // lost before the watch began
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlDevice() override
    {
        if (mixer_) mixer_->Close();  // SDL closes the device only once the callback has returned
        if (device_ != 0) {
            SDL_DelEventWatch(&SdlDevice::WatchForLoss, this);  // waits for the watch running on another thread
            SDL_CloseAudioDevice(device_);
        }
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    // While nothing sounds the device's thread waits here, without waking, until a sound or the music starts;
    // the device plays out what it was given and then has nothing more to play.
    static void Callback(void* self, Uint8* stream, int bytes)
    {
        auto* device = static_cast<SdlDevice*>(self);
        if (device->silentBuffers_ >= SilentBuffersBeforeWaiting && !device->mixer_->WaitForSound()) {
            std::memset(stream, 0, static_cast<std::size_t>(bytes));
            return;
        }
        const bool silent =
            device->mixer_->Render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
        device->silentBuffers_ = silent ? device->silentBuffers_ + 1 : 0;
    }

    // Every way an open device is lost (the sound server ended or killed, the card taken away, a write the driver
    // cannot make) ends in SDL's one notice of it: the device marked stopped and SDL_AUDIODEVICEREMOVED queued, from
    // the device's thread, which then goes on calling the callback on its own clock into no output. The game goes on
    // silent; the loss is reported once, whatever SDL or anyone else queues after it. SDL may call this on any thread.
    static int WatchForLoss(void* self, SDL_Event* event)
    {
        auto* device = static_cast<SdlDevice*>(self);
        const SDL_AudioDeviceEvent& removed = event->adevice;
        if (event->type == SDL_AUDIODEVICEREMOVED && !removed.iscapture && removed.which == device->device_)
            device->ReportLoss();
        return 0;
    }

    void ReportLoss()
    {
        if (lossReported_.exchange(true)) return;
        ReportAudioProblem(
            "Sound device: the sound output (SDL's " + driver_ +
            " driver) was lost while the game ran; the game goes on without sound until its next start.");
    }

    bool Fail(const char* step)
    {
        ReportAudioProblem(std::string("Sound device: ") + step + " failed: " + SDL_GetError());
        return false;
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    std::atomic<bool> lossReported_{false};
    int silentBuffers_ = 0;  // in a row, on the device's thread
};

}  // namespace

std::shared_ptr<AudioDevice> OpenSdlDevice()
{
    auto device = std::make_shared<SdlDevice>();
    if (!device->Open()) return nullptr;
    return device;
}

}  // namespace platform::audio
