#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "TempDir.h"
#include "platform/audio_report.h"
#include "platform/dmusic.h"
#include "platform/headless_audio.h"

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
        EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance,
                                   reinterpret_cast<void**>(&performance)),
                  S_OK);
        EXPECT_EQ(performance->Init(&music, ds, nullptr), S_OK);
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
};

constexpr std::size_t Second = platform::HeadlessAudioRate;

// The SoundFont of the tests (tests/support/AudioFixtures.h) as VEL_SOUNDFONT while it lives.
class OwnSoundFont {
public:
    explicit OwnSoundFont(std::uint16_t zoneSample = 0)
    {
        WriteFile(dir_ / "Sine.sf2", SoundFontFile(zoneSample));
        setenv("VEL_SOUNDFONT", (dir_ / "Sine.sf2").c_str(), 1);
    }
    ~OwnSoundFont() { unsetenv("VEL_SOUNDFONT"); }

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

}  // namespace

TEST(DirectMusic, LoaderFindsFilesWithoutRegardToCaseAndRefusesOthers)
{
    Music m;
    IDirectMusicSegment* segment = nullptr;
    ASSERT_EQ(m.Load("CHORD.MID", &segment), S_OK);
    segment->Release();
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

// Empty and damaged pieces, each repeated for ever: a damaged one is refused when it is loaded; the others play,
// those of no length as silence, a piece shorter than a repeated turn once, and two seconds of any of them mix in
// a bounded time.
TEST(DirectMusic, EmptyAndDamagedPiecesAreRefusedOrMixInBoundedTime)
{
    const OwnSoundFont font;
    enum class Heard {
        Refused,
        Silence,
        Once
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
            return first > 1e-3 && last == 0.0 ? 0 : 4;
        });
        // -1: still mixing after 10 s; 1: not refused; 2: not played; 3, 4: not heard as it should be.
        EXPECT_EQ(code, 0) << c.name;
    }
}

// A piece that FluidSynth cannot read (its header is longer than six bytes, as the format allows) is taken by the
// loader; its first turn ends at once, so it is not repeated, and FluidSynth's error is said once.
TEST(DirectMusic, APieceFluidSynthCannotReadIsSaidOnceAndNotRepeated)
{
    const OwnSoundFont font;
    platform::TakeAudioReport();
    const std::string file = MidiChunk("MThd", std::string("\0\0\0\1\0\x60\0\0", 8)) +
                             Track('\0' + NoteOn + MidiNumber(96) + NoteOff + '\0' + MidiEndOfTrack);
    const int code = ResultWithin(10, [file] {
        Music m;
        m.performance->AddPort(nullptr);
        const Played p = PlayForEver(m, file, 2 * Second);
        return p.loaded == S_OK && p.played == S_OK && Rms(p.out, 0, 0, 2 * Second) == 0.0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);  // -1: still mixing after 10 s
    const std::string report = platform::TakeAudioReport();
    std::size_t lines = 0;
    for (std::size_t at = report.find("FluidSynth: "); at != std::string::npos;
         at = report.find("FluidSynth: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << report;
}
