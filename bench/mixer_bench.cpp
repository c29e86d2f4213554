// The mixer's cost: eight positioned voices and the music synthesiser for one second of audio (the counter
// "share_of_realtime" is the time taken divided by the second of audio made), a render call of 1,024 frames
// (23 ms of audio) of a merely dense piece of music: 100,000 notes due at once; and what the game's thread spends
// on a change of music (a new performance with its port, the piece loaded and started) and on loading a piece of
// the largest size taken; and the share of a core that the title music alone takes to synthesise, the floor of what
// the game costs at rest while it plays, beside what FluidSynth's own player takes for it.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/soundfont.h"
#include "platform/dmusic.h"
#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/headless_audio.h"
#include "platform/music_testing.h"

namespace {

// The game's SDL device's buffer, a call of its mixer; and what FluidSynth's own SDL driver renders a call (its
// fluidsynth program asks SDL for buffers of that size whatever its period size).
constexpr std::size_t DeviceFrames = 512;
constexpr std::size_t FluidSynthDriverFrames = 2048;
constexpr std::size_t SecondFrames = platform::HeadlessAudioRate;

std::vector<char> ChordMidi()
{
    // Format 0, 96 ticks a quarter: a three-note chord held for eight beats, then the end of the track.
    const unsigned char track[] = {0x00, 0xC0, 0x00, 0x00, 0x90, 60,   100,  0x00, 0x90, 64,   100,
                                   0x00, 0x90, 67,   100,  0x86, 0x00, 0x80, 60,   64,   0x00, 0x80,
                                   64,   64,   0x00, 0x80, 67,   64,   0x00, 0xFF, 0x2F, 0x00};
    std::vector<char> file = {'M', 'T', 'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                              1,   0,   0x60, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<char>(sizeof track)};
    for (const unsigned char byte : track) file.push_back(static_cast<char>(byte));
    return file;
}

// Format 0, at 1 us a quarter note and 0x7FFF ticks a quarter: `pairs` notes switched on and off at once, `apart`
// ticks (0 or 1) after the one before, on the channels but the drums' in turn, and the end a tick later.
std::vector<char> DenseMidi(std::size_t pairs, char apart = 0)
{
    std::vector<char> track = {0x00, static_cast<char>(0xFF), 0x51, 0x03, 0x00, 0x00, 0x01};
    for (std::size_t i = 0; i < pairs; ++i) {
        const char channel = static_cast<char>(i % 15 < 9 ? i % 15 : i % 15 + 1);
        const char key = static_cast<char>(24 + i % 96);
        track.insert(track.end(), {i == 0 ? '\0' : apart, static_cast<char>(0x90 | channel), key, 100, 0x00,
                                   static_cast<char>(0x80 | channel), key, 0x00});
    }
    track.insert(track.end(), {0x01, static_cast<char>(0xFF), 0x2F, 0x00});
    std::vector<char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x7F, static_cast<char>(0xFF),
                              'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>((track.size() >> shift) & 0xFF));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A sound device of the headless run, whose mix the benchmarks call for.
LPDIRECTSOUND HeadlessDirectSound()
{
    platform::HeadlessSettings headless;
    headless.headless = true;
    platform::SetHeadlessSettings(headless);
    LPDIRECTSOUND ds = nullptr;
    DirectSoundCreate(nullptr, &ds, nullptr);
    return ds;
}

IDirectMusicPerformance* NewPerformance(LPDIRECTSOUND ds)
{
    IDirectMusicPerformance* performance = nullptr;
    CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance,
                     reinterpret_cast<void**>(&performance));
    performance->Init(nullptr, ds, nullptr);
    return performance;
}

IDirectMusicLoader* NewLoader()
{
    IDirectMusicLoader* loader = nullptr;
    CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader,
                     reinterpret_cast<void**>(&loader));
    return loader;
}

DMUS_OBJECTDESC FileDescription(const char* path)
{
    DMUS_OBJECTDESC object{};
    object.dwSize = sizeof object;
    object.dwValidData = DMUS_OBJ_FILENAME | DMUS_OBJ_FULLPATH;
    for (std::size_t i = 0; path[i]; ++i) object.wszFileName[i] = static_cast<WCHAR>(path[i]);
    return object;
}

// The file loaded as a segment through a file of its own, or nullptr.
IDirectMusicSegment* LoadSegment(const std::vector<char>& midi)
{
    char path[] = "/tmp/vel-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return nullptr;
    (void)!write(fd, midi.data(), midi.size());
    close(fd);
    IDirectMusicLoader* loader = NewLoader();
    DMUS_OBJECTDESC object = FileDescription(path);
    IDirectMusicSegment* segment = nullptr;
    loader->GetObject(&object, IID_IDirectMusicSegment, reinterpret_cast<void**>(&segment));
    loader->Release();
    unlink(path);
    return segment;
}

void EightVoicesAndMusic(benchmark::State& state)
{
    LPDIRECTSOUND ds = HeadlessDirectSound();
    DSBUFFERDESC primaryDesc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr};
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ds->CreateSoundBuffer(&primaryDesc, &primary, nullptr);
    primary->Play(0, 0, DSBPLAY_LOOPING);

    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 44100, 0, &format};
    std::vector<LPDIRECTSOUNDBUFFER> voices(8);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        ds->CreateSoundBuffer(&desc, &voices[i], nullptr);
        LPVOID p1, p2;
        DWORD b1, b2;
        voices[i]->Lock(0, 0, &p1, &b1, &p2, &b2, DSBLOCK_ENTIREBUFFER);
        auto* samples = static_cast<std::int16_t*>(p1);
        for (DWORD s = 0; s < b1 / 2; ++s) samples[s] = static_cast<std::int16_t>(8000 * std::sin(s * 0.05 * (i + 1)));
        voices[i]->Unlock(p1, b1, p2, b2);
        LPDIRECTSOUND3DBUFFER b3d = nullptr;
        voices[i]->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3d));
        b3d->SetPosition(80.0f * i, -240.0f, 0.0f, DS3D_IMMEDIATE);
        b3d->Release();
        voices[i]->Play(0, 0, DSBPLAY_LOOPING);
    }

    IDirectMusicPerformance* performance = NewPerformance(ds);
    const bool music = performance->AddPort(nullptr) == S_OK;
    IDirectMusicSegment* segment = music ? LoadSegment(ChordMidi()) : nullptr;
    if (segment) {
        segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
        performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
    }
    if (!segment) state.SetLabel("no SoundFont: voices only");

    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(platform::MixHeadlessAudio(platform::HeadlessAudioRate));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["share_of_realtime"] = seconds / static_cast<double>(state.iterations());

    if (segment) segment->Release();
    performance->CloseDown();
    performance->Release();
    for (LPDIRECTSOUNDBUFFER voice : voices) voice->Release();
    primary->Release();
    ds->Release();
}

// Each iteration starts the dense piece and makes the render call that meets its 100,000 notes; the counter
// "longest_after_cpu_ms" is the most CPU time one of the 20 render calls that follow took.
void DensePieceRenderCall(benchmark::State& state)
{
    LPDIRECTSOUND ds = HeadlessDirectSound();
    IDirectMusicPerformance* performance = NewPerformance(ds);
    IDirectMusicSegment* segment = performance->AddPort(nullptr) == S_OK ? LoadSegment(DenseMidi(100000)) : nullptr;
    if (!segment) state.SkipWithError("no SoundFont");
    double longestAfter = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
        performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(platform::MixHeadlessAudio(1024));
        state.PauseTiming();
        for (int i = 0; i < 20; ++i) {
            const double start = ThreadCpuMilliseconds();
            benchmark::DoNotOptimize(platform::MixHeadlessAudio(1024));
            longestAfter = std::max(longestAfter, ThreadCpuMilliseconds() - start);
        }
        state.ResumeTiming();
    }
    state.counters["longest_after_cpu_ms"] = longestAfter;
    if (segment) segment->Release();
    performance->CloseDown();
    performance->Release();
    ds->Release();
}

// The game's change of music, as it makes it at each mission start: a new performance on the device, its port, the
// piece loaded and played, the performance closed down. The counter "first_change_ms" is the first change of the
// run, which loads the SoundFont; each iteration is a change after it, timed on the game's thread (the SoundFont it
// loads aside is waited for outside the timing).
void MusicChange(benchmark::State& state)
{
    LPDIRECTSOUND ds = HeadlessDirectSound();
    const std::vector<char> chord = ChordMidi();
    const auto change = [&] {
        IDirectMusicPerformance* performance = NewPerformance(ds);
        const bool port = performance->AddPort(nullptr) == S_OK;
        if (IDirectMusicSegment* segment = port ? LoadSegment(chord) : nullptr) {
            segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
            performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
            segment->Release();
        }
        performance->CloseDown();
        performance->Release();
        return port;
    };
    const auto start = std::chrono::steady_clock::now();
    if (!change()) state.SkipWithError("no SoundFont");
    state.counters["first_change_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(change());
        state.PauseTiming();
        while (platform::SoundFontLoadsUnderWay() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
    ds->Release();
}

// Loading a piece of nearly 1 MiB, the largest the loader takes (131,067 notes a tick apart), from a file written
// once.
void LargestPieceLoad(benchmark::State& state)
{
    const std::vector<char> piece = DenseMidi(131067, 1);
    char path[] = "/tmp/vel-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
        state.SkipWithError("cannot write the piece");
    if (fd >= 0) close(fd);
    IDirectMusicLoader* loader = NewLoader();
    DMUS_OBJECTDESC object = FileDescription(path);
    for (auto _ : state) {
        IDirectMusicSegment* segment = nullptr;
        if (FAILED(loader->GetObject(&object, IID_IDirectMusicSegment, reinterpret_cast<void**>(&segment))))
            state.SkipWithError("the piece was refused");
        if (segment) segment->Release();
    }
    state.counters["bytes"] = static_cast<double>(piece.size());
    loader->Release();
    unlink(path);
}

// The yardstick: the title music played over and over by FluidSynth's own player, on a synthesiser set up as the
// game's (its SoundFont, rate, gain and single-threaded use), rendered as FluidSynth's SDL driver renders it for the
// fluidsynth program (-a sdl2 -z 512): a call of fluid_synth_write_s16 a device buffer of its own, 2,048 frames,
// into the device's interleaved 16-bit frames, as the game's path ends in them too. Its API rather than the program: the same work on
// a thread like the device's, without a device or a shell around it, so that the ratio is what the game's path
// adds or saves on the way from the piece to the device's samples (scripts/idle-cpu.sh sets the whole game beside
// the whole program).
class FluidSynthsOwnPlayer {
public:
    FluidSynthsOwnPlayer(const std::vector<char>& file, const std::string& soundFont)
    {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_settings_setnum(settings_, "synth.sample-rate", platform::HeadlessAudioRate);
        fluid_settings_setnum(settings_, "synth.gain", 0.4);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
        synth_ = new_fluid_synth(settings_);
        loaded_ = fluid_synth_sfload(synth_, soundFont.c_str(), 1) != FLUID_FAILED;
        player_ = new_fluid_player(synth_);
        fluid_player_add_mem(player_, file.data(), file.size());
        fluid_player_set_loop(player_, -1);
        fluid_player_play(player_);
    }
    ~FluidSynthsOwnPlayer()
    {
        delete_fluid_player(player_);
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    bool Loaded() const { return loaded_; }
    void Render(std::size_t frames)
    {
        fluid_synth_write_s16(synth_, static_cast<int>(frames), out_.data(), 0, 2, out_.data(), 1, 2);
    }

private:
    fluid_settings_t* settings_ = new_fluid_settings();
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    bool loaded_ = false;
    std::vector<std::int16_t> out_ = std::vector<std::int16_t>(FluidSynthDriverFrames * 2);
};

// One second of audio made twice, by `ours(frames)` and by `theirs(frames)` in turns of FluidSynth's driver's
// buffer each, on a thread of its own as on a sound device's: the thread that loaded a SoundFont keeps the thread
// pool that FluidSynth's loading started, and renders otherwise than the device's thread. Adds the processor time
// each took to `oursMs` and `theirsMs`: in turns so close that the machine's load weighs on both alike, each going
// first every other turn, so that neither always finds the caches as the other left them.
template <class Ours, class Theirs>
void SecondOfAudioInTurns(Ours ours, Theirs theirs, double& oursMs, double& theirsMs)
{
    std::thread([&] {
        bool oursFirst = true;
        for (std::size_t done = 0; done < SecondFrames; done += FluidSynthDriverFrames, oursFirst = !oursFirst) {
            const std::size_t frames = std::min(FluidSynthDriverFrames, SecondFrames - done);
            const double start = ThreadCpuMilliseconds();
            if (oursFirst)
                ours(frames);
            else
                theirs(frames);
            const double between = ThreadCpuMilliseconds();
            if (oursFirst)
                theirs(frames);
            else
                ours(frames);
            const double end = ThreadCpuMilliseconds();
            oursMs += oursFirst ? between - start : end - between;
            theirsMs += oursFirst ? end - between : between - start;
        }
    }).join();
}

// The title music alone, as the main menu plays it, through the game's own path (DirectMusic's performance and
// segment, the mixer, the 16-bit output, in the game's device buffers) and by FluidSynth's own player, one second of
// audio each an iteration, in turns on a thread of their own. The counters: "share_of_core" is the processor time
// the game's path took divided by the seconds of audio it made, "fluidsynth_share_of_core" the same for FluidSynth's
// player, and "ratio" the game's processor time over FluidSynth's.
void TitleMusicAlone(benchmark::State& state)
{
    std::ifstream file(VEL_BENCH_DIST_DIR "/RESOURCE/MUSIC/Title.mid", std::ios::binary);
    const std::vector<char> title{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LPDIRECTSOUND ds = HeadlessDirectSound();
    IDirectMusicPerformance* performance = NewPerformance(ds);
    IDirectMusicSegment* segment = performance->AddPort(nullptr) == S_OK ? LoadSegment(title) : nullptr;
    FluidSynthsOwnPlayer theirs(title, platform::audio::FindSoundFont());
    if (!segment || !theirs.Loaded()) state.SkipWithError("no SoundFont or no title music");
    if (segment) {
        segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
        performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
    }
    double oursMs = 0.0, theirsMs = 0.0;
    for (auto _ : state)
        SecondOfAudioInTurns(
            [](std::size_t frames) {
                for (std::size_t done = 0; done < frames; done += DeviceFrames)
                    benchmark::DoNotOptimize(platform::MixHeadlessAudio(std::min(DeviceFrames, frames - done)));
            },
            [&theirs](std::size_t frames) { theirs.Render(frames); }, oursMs, theirsMs);
    const auto seconds = static_cast<double>(state.iterations());
    state.counters["share_of_core"] = oursMs / 1000.0 / seconds;
    state.counters["fluidsynth_share_of_core"] = theirsMs / 1000.0 / seconds;
    state.counters["ratio"] = theirsMs > 0.0 ? oursMs / theirsMs : 0.0;
    if (segment) segment->Release();
    performance->CloseDown();
    performance->Release();
    ds->Release();
}

}  // namespace

BENCHMARK(EightVoicesAndMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(DensePieceRenderCall)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MusicChange)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPieceLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(TitleMusicAlone)->Unit(benchmark::kMillisecond)->Iterations(30);
