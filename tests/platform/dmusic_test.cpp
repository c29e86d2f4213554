#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "HeldSoundFontLoads.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "platform/audio_report.h"
#include "platform/dmusic.h"
#include "platform/dsound.h"
#include "platform/headless_audio.h"
#include "platform/music_testing.h"
#include "platform/win32_time.h"

using namespace testsupport;

namespace {

void SetFileName(DMUS_OBJECTDESC& desc, const std::string& name)
{
    std::size_t i = 0;
    for (; i < name.size() && i + 1 < MAX_PATH; ++i) desc.wszFileName[i] = static_cast<WCHAR>(name[i]);
    desc.wszFileName[i] = 0;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A device, the DirectMusic objects on it, and a folder with "Chord.mid" in it.
struct Music {
    testsupport::TempDir dir;
    LPDIRECTSOUND ds = nullptr;
    IDirectMusic* music = nullptr;
    IDirectMusicLoader* loader = nullptr;
    IDirectMusicPerformance* performance = nullptr;

    Music()
    {
        testsupport::WriteFile(dir / "Chord.mid", testsupport::ChordMidiFile(96));
        testsupport::WriteFile(dir / "broken.mid", "MThd but not really");
        EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                   reinterpret_cast<void**>(&music)),
                  S_OK);
        EXPECT_EQ(music->SetDirectSound(ds, nullptr), S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader,
                                   reinterpret_cast<void**>(&loader)),
                  S_OK);
        EXPECT_EQ(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, Wide(dir.path().string()).c_str(), TRUE), S_OK);
        MakePerformance();
    }
    ~Music()
    {
        performance->CloseDown();
        performance->Release();
        loader->Release();
        music->Release();
        ds->Release();
    }

    HRESULT Load(const std::string& name, IDirectMusicSegment** segment)
    {
        DMUS_OBJECTDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_FILENAME;
        desc.guidClass = CLSID_DirectMusicSegment;
        SetFileName(desc, name);
        return loader->GetObject(&desc, IID_IDirectMusicSegment, reinterpret_cast<void**>(segment));
    }

    bool PortOrSkip() { return performance->AddPort(nullptr) == S_OK; }

    // A performance on the device, as the game makes one at each change of music, in place of the one before.
    void MakePerformance()
    {
        if (performance) {
            performance->CloseDown();
            performance->Release();
            performance = nullptr;
        }
        EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance,
                                   reinterpret_cast<void**>(&performance)),
                  S_OK);
        EXPECT_EQ(performance->Init(&music, ds, nullptr), S_OK);
    }
};

constexpr std::size_t Second = platform::HeadlessAudioRate;

// The SoundFont of the tests (tests/support/AudioFixtures.h) as VEL_SOUNDFONT while it lives.
class OwnSoundFont {
public:
    explicit OwnSoundFont(std::uint16_t zoneSample = 0)
    {
        Replace(zoneSample);
        setenv("VEL_SOUNDFONT", (dir_ / "Sine.sf2").c_str(), 1);
    }
    ~OwnSoundFont() { unsetenv("VEL_SOUNDFONT"); }
    // Another file in its place, as a package upgrade puts one.
    void Replace(std::uint16_t zoneSample)
    {
        WriteFile(dir_ / "next.sf2", SoundFontFile(zoneSample));
        std::filesystem::rename(dir_ / "next.sf2", dir_ / "Sine.sf2");
    }

private:
    testsupport::TempDir dir_;
};

// Runs `body` on a thread of its own and gives what it returns, or -1 when it has not returned within `seconds`:
// a render that never returns then fails the test instead of holding up the suite. Such a thread cannot be
// stopped; it is left running with everything it made.
int ResultWithin(int seconds, std::function<int()> body)
{
    std::packaged_task<int()> task(std::move(body));
    std::future<int> result = task.get_future();
    std::thread(std::move(task)).detach();
    return result.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready ? result.get() : -1;
}

struct Played {
    HRESULT loaded = E_FAIL;
    HRESULT played = E_FAIL;
    std::vector<std::int16_t> out;
};

// Loads the file as "Piece.mid", plays it with endless repeats and mixes `frames` of it.
Played PlayForEver(Music& m, const std::string& file, std::size_t frames)
{
    WriteFile(m.dir / "Piece.mid", file);
    IDirectMusicSegment* segment = nullptr;
    Played p;
    p.loaded = m.Load("Piece.mid", &segment);
    if (FAILED(p.loaded)) return p;
    segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    p.played = m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
    p.out = platform::MixHeadlessAudio(frames);
    segment->Release();
    return p;
}

std::string Track(const std::string& events) { return MidiChunk("MTrk", events); }

const std::string NoteOn("\x90\x3C\x64", 3);
const std::string NoteOff("\x80\x3C\x40", 3);

// The most notes a tick apart the loader takes in a piece (DenseMidiFile: 8 bytes a note and 33 besides), 7 bytes
// short of 1 MiB; one note more is a piece too large.
constexpr std::size_t LargestPieceNotes = 131067;

}  // namespace

// A piece larger than 1 MiB is refused: reading and checking it would hold the game's thread.
TEST(DirectMusic, LoaderFindsFilesWithoutRegardToCaseAndRefusesOthers)
{
    Music m;
    WriteFile(m.dir / "largest.mid", DenseMidiFile(LargestPieceNotes, 1));
    WriteFile(m.dir / "too large.mid", DenseMidiFile(LargestPieceNotes + 1, 1));
    IDirectMusicSegment* segment = nullptr;
    for (const char* taken : {"CHORD.MID", "largest.mid"}) {
        ASSERT_EQ(m.Load(taken, &segment), S_OK) << taken;
        segment->Release();
    }
    EXPECT_EQ(m.Load("too large.mid", &segment), DMUS_E_LOADER_FAILEDOPEN);
    EXPECT_EQ(m.Load("missing.mid", &segment), DMUS_E_LOADER_FAILEDOPEN);
    EXPECT_EQ(m.Load("broken.mid", &segment), DMUS_E_UNSUPPORTED_STREAM);
    EXPECT_EQ(segment, nullptr);
    EXPECT_EQ(m.loader->SetSearchDirectory(GUID_DirectMusicAllTypes, u"/no/such/folder", TRUE), DMUS_E_LOADER_BADPATH);
}

TEST(DirectMusic, PlaysOnceThenFallsSilentAndRepeatsWhenAsked)
{
    Music m;
    if (!m.PortOrSkip()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    IDirectMusicSegment* segment = nullptr;
    ASSERT_EQ(m.Load("Chord.mid", &segment), S_OK);
    ASSERT_EQ(m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr), S_OK);
    const auto once = platform::MixHeadlessAudio(4 * Second);
    EXPECT_GT(Rms(once, 0, 0, Second / 2), 0.01);           // the chord sounds for half a second
    EXPECT_LT(Rms(once, 0, 3 * Second, 4 * Second), 1e-4);  // and has died away well before the fourth

    segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    ASSERT_EQ(m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr), S_OK);
    const auto looped = platform::MixHeadlessAudio(4 * Second);
    EXPECT_GT(Rms(looped, 0, 3 * Second, 4 * Second), 0.01);
    m.performance->Stop(segment, nullptr, 0, DMUS_SEGF_BEAT);
    const auto stopped = platform::MixHeadlessAudio(3 * Second);
    EXPECT_LT(Rms(stopped, 0, 2 * Second, 3 * Second), 1e-4);
    segment->Release();
}

TEST(DirectMusic, MasterVolumeAndTempo)
{
    Music m;
    if (!m.PortOrSkip()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    IDirectMusicSegment* segment = nullptr;
    ASSERT_EQ(m.Load("Chord.mid", &segment), S_OK);
    double previous = 0.0;
    for (LONG volume : {-3000L, -1500L, 0L, 1000L}) {
        ASSERT_EQ(m.performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume), S_OK);
        m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
        const double level = Rms(platform::MixHeadlessAudio(Second / 4), 0, 0, Second / 4);
        EXPECT_GT(level, previous) << volume;
        previous = level;
    }
    // At double tempo the half-second chord is over within a quarter of a second.
    float tempo = 2.0f;
    ASSERT_EQ(m.performance->SetGlobalParam(GUID_PerfMasterTempo, &tempo, sizeof tempo), S_OK);
    m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
    const auto fast = platform::MixHeadlessAudio(Second);
    EXPECT_LT(Rms(fast, 0, Second / 2, Second), 0.5 * Rms(fast, 0, 0, Second / 4));
    tempo = 0.0f;
    EXPECT_EQ(m.performance->SetGlobalParam(GUID_PerfMasterTempo, &tempo, sizeof tempo), E_INVALIDARG);
    segment->Release();
}

// A SoundFont of ours plays; the same with its instrument's zone naming a sample the file does not hold is refused
// by FluidSynth: the port is not made and the report says so. What FluidSynth loses of the refused file is no leak
// of ours (the sanitizer build checks the leaks at the end of the run).
TEST(DirectMusic, ASoundFontFluidSynthRefusesLeavesThePortUnmadeAndIsSaid)
{
    for (const std::uint16_t zoneSample : {0, 5}) {
        const OwnSoundFont font(zoneSample);
        platform::TakeAudioReport();
        Music m;
        const HRESULT port = m.performance->AddPort(nullptr);
        const bool said = platform::TakeAudioReport().find("Sine.sf2 cannot be loaded") != std::string::npos;
        if (zoneSample != 0) {
            EXPECT_EQ(port, DMUS_E_NO_SOUNDFONT);
            EXPECT_TRUE(said);
            continue;
        }
        ASSERT_EQ(port, S_OK);
        EXPECT_FALSE(said);
        IDirectMusicSegment* segment = nullptr;
        ASSERT_EQ(m.Load("Chord.mid", &segment), S_OK);
        m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
        EXPECT_GT(Rms(platform::MixHeadlessAudio(Second / 4), 0, 0, Second / 4), 0.01);
        segment->Release();
    }
}

TEST(DirectMusic, WithoutASoundFontThePortFails)
{
    setenv("VEL_SOUNDFONT", "/no/such/font.sf2", 1);
    Music m;
    EXPECT_EQ(m.performance->AddPort(nullptr), DMUS_E_NO_SOUNDFONT);
    unsetenv("VEL_SOUNDFONT");
    IDirectMusicSegment* segment = nullptr;
    ASSERT_EQ(m.Load("Chord.mid", &segment), S_OK);
    EXPECT_EQ(m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr), DMUS_E_NOT_INIT);
    segment->Release();
}

// A performance after the first on a device (the game makes one at every change of music) loads its SoundFont on a
// thread of its own: its port, the piece's load and PlaySegment return while that load is held, and the music is
// silent meanwhile. Once the SoundFont is in, the piece sounds as it did through the first performance, sample for
// sample, though that one was cut off in the middle of its chord at another tempo and volume. A SoundFont gone,
// refused or replaced since is loaded at once and said as at the start.
TEST(DirectMusic, APerformanceAfterTheFirstLoadsItsSoundFontAsideAndSoundsTheSame)
{
    OwnSoundFont font;
    testsupport::HeldSoundFontLoads loads;
    Music m;
    ASSERT_EQ(m.performance->AddPort(nullptr), S_OK);
    EXPECT_EQ(loads.OnTestThread(), 1);
    IDirectMusicSegment* segment = nullptr;
    ASSERT_EQ(m.Load("Chord.mid", &segment), S_OK);
    ASSERT_EQ(m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr), S_OK);
    const std::vector<std::int16_t> first = platform::MixHeadlessAudio(Second / 4);
    ASSERT_GT(Rms(first, 0, 0, Second / 4), 0.01);
    LONG volume = -600;
    float tempo = 2.0f;
    m.performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume);
    m.performance->SetGlobalParam(GUID_PerfMasterTempo, &tempo, sizeof tempo);
    m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr);
    platform::MixHeadlessAudio(1001);
    segment->Release();

    m.MakePerformance();
    ASSERT_EQ(m.performance->AddPort(nullptr), S_OK);
    ASSERT_EQ(m.Load("Chord.mid", &segment), S_OK);
    ASSERT_EQ(m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr), S_OK);
    EXPECT_TRUE(loads.Held()) << "the port loaded its SoundFont on the game's thread";
    EXPECT_EQ(loads.OnTestThread(), 1);
    EXPECT_EQ(Rms(platform::MixHeadlessAudio(Second / 4), 0, 0, Second / 4), 0.0);
    loads.LetGo();
    ASSERT_TRUE(loads.WaitForLoadsAside());
    EXPECT_EQ(platform::MixHeadlessAudio(Second / 4), first);
    segment->Release();

    struct Change {
        const char* name;
        const char* soundFont;  // nullptr: the test's own
        std::uint16_t zoneSample;
        const char* said;
    };
    const Change changes[] = {
        {"gone", "/no/such/font.sf2", 0, "no General MIDI SoundFont is installed"},
        {"refused", nullptr, 5, "Sine.sf2 cannot be loaded"},
        {"replaced by a good one", nullptr, 0, nullptr},
    };
    for (const Change& change : changes) {
        const testsupport::ScopedEnvironment soundFont(
            "VEL_SOUNDFONT", change.soundFont ? change.soundFont : std::getenv("VEL_SOUNDFONT"));
        if (!change.soundFont) font.Replace(change.zoneSample);
        platform::TakeAudioReport();
        m.MakePerformance();
        const int before = loads.OnTestThread();
        EXPECT_EQ(m.performance->AddPort(nullptr), change.said ? DMUS_E_NO_SOUNDFONT : S_OK) << change.name;
        EXPECT_EQ(loads.OnTestThread(), before + (change.soundFont ? 0 : 1)) << change.name;
        if (change.said) {
            EXPECT_NE(platform::TakeAudioReport().find(change.said), std::string::npos) << change.name;
        }
    }
}

// Empty, damaged and unusual pieces, each repeated for ever: a damaged one is refused when it is loaded; the others
// play, those of no length as silence, a piece shorter than a repeated turn once, the others over and over, and
// two seconds of any of them mix in a bounded time.
TEST(DirectMusic, EmptyAndDamagedPiecesAreRefusedOrMixInBoundedTime)
{
    const OwnSoundFont font;
    enum class Heard {
        Refused,
        Silence,
        Once,
        Again
    };
    struct Case {
        const char* name;
        std::string file;
        Heard heard;
    };
    const std::string tempo0("\0\xFF\x51\x03\0\0\0", 7);
    const std::vector<Case> cases = {
        {"the empty piece", EmptyMidiFile(), Heard::Silence},
        {"no tracks", MidiHeader(0, 0, 96), Heard::Silence},
        {"notes at tick 0 only", MidiHeader(0, 1, 96) + Track('\0' + NoteOn + '\0' + MidiEndOfTrack), Heard::Silence},
        {"one tick", MidiHeader(0, 1, 96) + Track('\0' + NoteOn + MidiNumber(1) + NoteOff + '\0' + MidiEndOfTrack),
         Heard::Once},
        {"a huge delta time", MidiHeader(0, 1, 96) + Track(MidiNumber(0x0FFFFFFF) + NoteOn + '\0' + MidiEndOfTrack),
         Heard::Silence},
        {"tempo 0",
         MidiHeader(0, 1, 96) + Track(tempo0 + '\0' + NoteOn + MidiNumber(96) + NoteOff + '\0' + MidiEndOfTrack),
         Heard::Once},
        {"a header longer than six bytes, as the format allows",
         MidiChunk("MThd", std::string("\0\0\0\1\0\x60\0\0", 8)) +
             Track('\0' + NoteOn + MidiNumber(96) + NoteOff + '\0' + MidiEndOfTrack),
         Heard::Again},
        {"a track cut off", EmptyMidiFile().substr(0, 24), Heard::Refused},
        {"SMPTE timing", MidiHeader(0, 1, 0xE728) + Track('\0' + NoteOn + MidiNumber(96) + MidiEndOfTrack),
         Heard::Refused},
        {"fewer tracks than counted", MidiHeader(1, 3, 96) + Track('\0' + MidiEndOfTrack), Heard::Refused},
        {"a meta event longer than its track", MidiHeader(0, 1, 96) + Track(std::string("\0\xFF\x01\x7F", 4)),
         Heard::Refused},
    };
    for (const Case& c : cases) {
        const int code = ResultWithin(10, [c] {
            Music m;
            m.performance->AddPort(nullptr);
            const Played p = PlayForEver(m, c.file, 2 * Second);
            if (c.heard == Heard::Refused) return p.loaded == DMUS_E_UNSUPPORTED_STREAM ? 0 : 1;
            if (p.loaded != S_OK || p.played != S_OK) return 2;
            const double first = Rms(p.out, 0, 0, Second / 4), last = Rms(p.out, 0, 3 * Second / 2, 2 * Second);
            if (c.heard == Heard::Silence) return first == 0.0 && last == 0.0 ? 0 : 3;
            if (c.heard == Heard::Again) return first > 1e-3 && last > 1e-3 ? 0 : 5;
            return first > 1e-3 && last == 0.0 ? 0 : 4;
        });
        // -1: still mixing after 10 s; 1: not refused; 2: not played; 3, 4, 5: not heard as it should be.
        EXPECT_EQ(code, 0) << c.name;
    }
}

namespace {

// The clock as a test found it (fake and where, or real) comes back when the test ends.
class ClockAsFound {
public:
    ~ClockAsFound()
    {
        if (wasFake_)
            platform::UseFakeClock(was_);
        else
            platform::UseRealClock();
    }

private:
    bool wasFake_ = platform::IsFakeClock();
    DWORD was_ = timeGetTime();
};

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A listener on the device, as the sound player of the game commits it every frame.
struct FrameListener {
    LPDIRECTSOUNDBUFFER primary = nullptr;
    LPDIRECTSOUND3DLISTENER listener = nullptr;

    explicit FrameListener(LPDIRECTSOUND ds)
    {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr};
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
        EXPECT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), S_OK);
    }
    ~FrameListener()
    {
        listener->Release();
        primary->Release();
    }
};

}  // namespace

// The game's first frames while its title music starts, headless: each frame moves the fake clock on by 20 ms and
// commits the listener, which mixes the audio up to the clock, so a frame carries the render of its 20 ms of audio.
// A piece of 100,000 notes due at once, and the largest taken (1 MiB) of notes a tick apart, start without holding a
// frame past 50 ms: the synthesiser plays a bounded number of them a block and the rest in the blocks after. A
// frame's work is taken as this thread's CPU time, which a loaded machine does not stretch; the sanitizer build
// takes about three times as long as the others.
TEST(DirectMusic, ADensePieceAsTheTitleMusicHoldsNoFrame)
{
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"100,000 notes due at once", DenseMidiFile(100000)},
        {"1 MiB of notes a tick apart", DenseMidiFile(LargestPieceNotes, 1)},
    };
    for (const Case& c : cases) {
        Music m;
        if (!m.PortOrSkip()) GTEST_SKIP() << "no General MIDI SoundFont installed";
        WriteFile(m.dir / "Title.mid", c.file);
        IDirectMusicSegment* segment = nullptr;
        ASSERT_EQ(m.Load("Title.mid", &segment), S_OK) << c.name;
        segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
        const FrameListener frame(m.ds);
        const ClockAsFound clock;
        platform::UseFakeClock(1000);
        frame.listener->CommitDeferredSettings();  // the null device's clock starts here
        ASSERT_EQ(m.performance->PlaySegment(segment, DMUS_SEGF_BEAT, 0, nullptr), S_OK);
        double longest = 0.0;
        for (int i = 0; i < 50; ++i) {
            const double start = ThreadCpuMilliseconds();
            platform::AdvanceFakeClock(20);
            frame.listener->CommitDeferredSettings();
            longest = std::max(longest, ThreadCpuMilliseconds() - start);
        }
        EXPECT_LT(longest, 50.0) << c.name;
        EXPECT_GT(Rms(platform::MixHeadlessAudio(Second / 10), 0, 0, Second / 10), 1e-3) << c.name << " is not heard";
        segment->Release();
    }
}

namespace {

// Holds the first render of the music that reaches the synthesiser until it is let go, or for three seconds at
// most (a render that the calls below wait for is let go that way).
struct HeldRender {
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline bool inside = false;
    static inline bool letGo = false;

    static void Hook()
    {
        std::unique_lock<std::mutex> hold(lock);
        if (letGo) return;
        inside = true;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::seconds(3), [] { return letGo; });
        letGo = true;
    }
    static bool WaitInside()
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), [] { return inside; });
    }
    static bool StillInside()
    {
        std::lock_guard<std::mutex> hold(lock);
        return !letGo;
    }
    static void LetGo()
    {
        std::lock_guard<std::mutex> hold(lock);
        letGo = true;
        changed.notify_all();
    }
};

}  // namespace

// While a render of the dense piece is held inside the synthesiser on a thread of its own, the game's music and
// sound calls return at once: none waits for the render, not even closing the performance down (the render lets
// the synthesiser go when it ends). A loaded machine may take the thread away in the middle
// of a call, so each call is made five times and its fastest time counts; a call that waits for the render waits
// for the three seconds the render is held.
TEST(DirectMusic, TheGamesCallsDoNotWaitForARenderInTheSynthesiser)
{
    Music m;
    if (!m.PortOrSkip()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const ClockAsFound clock;
    platform::UseRealClock();  // so that the calls made here mix nothing themselves
    WriteFile(m.dir / "Dense.mid", DenseMidiFile(100000));
    IDirectMusicSegment* dense = nullptr;
    IDirectMusicSegment* chord = nullptr;
    ASSERT_EQ(m.Load("Dense.mid", &dense), S_OK);
    ASSERT_EQ(m.Load("Chord.mid", &chord), S_OK);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 4410, 0, &format};
    LPDIRECTSOUNDBUFFER sound = nullptr;
    ASSERT_EQ(m.ds->CreateSoundBuffer(&desc, &sound, nullptr), DS_OK);
    const FrameListener frame(m.ds);

    ASSERT_EQ(m.performance->PlaySegment(dense, DMUS_SEGF_BEAT, 0, nullptr), S_OK);
    platform::SetMusicRenderHook(&HeldRender::Hook);
    std::thread render([] { platform::MixHeadlessAudio(1024); });
    ASSERT_TRUE(HeldRender::WaitInside());
    LONG volume = -500;
    float tempo = 1.0f;
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"PlaySegment", [&] { return m.performance->PlaySegment(chord, DMUS_SEGF_BEAT, 0, nullptr); }},
        {"Stop", [&] { return m.performance->Stop(chord, nullptr, 0, DMUS_SEGF_BEAT); }},
        {"master volume", [&] { return m.performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume); }},
        {"master tempo", [&] { return m.performance->SetGlobalParam(GUID_PerfMasterTempo, &tempo, sizeof tempo); }},
        {"a sound's Play", [&] { return sound->Play(0, 0, 0); }},
        {"a sound's SetVolume", [&] { return sound->SetVolume(-300); }},
        {"a sound's Stop", [&] { return sound->Stop(); }},
        {"the listener's commit", [&] { return frame.listener->CommitDeferredSettings(); }},
        {"the performance's CloseDown", [&] { return m.performance->CloseDown(); }},  // the render keeps the synth
    };
    for (const auto& [name, call] : calls) {
        double fastest = 1e9;
        for (int i = 0; i < 5 && HeldRender::StillInside(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(SUCCEEDED(call())) << name;
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        EXPECT_LT(fastest, 5.0) << name << " waited for the render";
    }
    EXPECT_TRUE(HeldRender::StillInside()) << "the render was let go before the calls were done";
    HeldRender::LetGo();
    render.join();
    platform::SetMusicRenderHook(nullptr);
    sound->Release();
    chord->Release();
    dense->Release();
}
