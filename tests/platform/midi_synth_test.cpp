#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "DistDir.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "audio/midi_synth.h"

using platform::audio::MidiPiece;
using platform::audio::MidiSynth;
using namespace testsupport;

namespace {

constexpr unsigned Rate = 44100;
constexpr std::size_t Block = 64;

// Renders `frames` by calls of `render(at, count)` in pieces of uneven sizes, as the devices ask (up to the mixer's
// 1,024 frames a call).
template <class Render>
void RenderInPieces(std::size_t frames, Render render)
{
    const std::size_t pieces[] = {512, 882, 37, 64, 1000, 1024, 700};
    for (std::size_t done = 0, i = 0; done < frames; ++i) {
        const std::size_t part = std::min(pieces[i % std::size(pieces)], frames - done);
        render(done, part);
        done += part;
    }
}

std::string InstalledSoundFont()
{
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
        if (std::filesystem::exists(path)) return path;
    return "";
}

// The piece played `plays` times (-1: for ever) by FluidSynth's own player, as the music was played before it had
// a player of its own: the synthesiser set up as ours, rendered as its SDL driver renders it, 2,048 frames a call.
// FluidSynth renders a piece otherwise as the sizes of its calls differ (a mission's tune comes out otherwise in
// calls of 512 frames than of 64). Interleaved stereo.
std::vector<float> PlayedByFluidSynth(const std::string& file, int plays, const std::string& soundFont,
                                      std::size_t frames)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", Rate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, soundFont.c_str(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, file.data(), file.size());
    fluid_player_set_loop(player, plays);
    fluid_player_play(player);
    std::vector<float> left(frames), right(frames), out(frames * 2);
    for (std::size_t done = 0; done < frames; done += MidiSynth::ChunkFrames)
        fluid_synth_write_float(synth, static_cast<int>(std::min(MidiSynth::ChunkFrames, frames - done)),
                                left.data() + done, 0, 1, right.data() + done, 0, 1);
    for (std::size_t i = 0; i < frames; ++i) {
        out[i * 2] = left[i];
        out[i * 2 + 1] = right[i];
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

// The piece played `plays` times by the music's synthesiser, rendered as the devices ask. The synthesiser loads its
// SoundFont at once, or is made empty and loads it on another thread.
std::vector<float> PlayedByOurs(const std::string& file, int plays, std::size_t frames, bool aside = false)
{
    std::unique_ptr<MidiSynth> synth =
        aside ? MidiSynth::CreateEmpty(Rate, InstalledSoundFont()) : MidiSynth::Create(Rate);
    if (aside) std::thread([&synth] { synth->LoadSoundFont(); }).join();
    if (!synth || !synth->Loaded()) return {};
    synth->Play(MidiPiece::Read({file.begin(), file.end()}), plays);
    std::vector<float> out(frames * 2, 0.0f);
    RenderInPieces(frames, [&](std::size_t at, std::size_t count) { synth->RenderAdd(out.data() + at * 2, count); });
    return out;
}

// Where ours first differs from FluidSynth's: the index of the sample in the interleaved frames (their size when
// nowhere).
std::size_t FirstDifference(const std::vector<float>& ours, const std::vector<float>& theirs)
{
    return static_cast<std::size_t>(std::mismatch(ours.begin(), ours.end(), theirs.begin()).first - ours.begin());
}

// Ours sounds as FluidSynth's player: the same samples, bit for bit, up to the moment ours falls silent for good
// once the piece is over and its last voice has ended, where FluidSynth goes on rendering what is left of its
// reverb, always less than half a step of the 16-bit output. Empty when so, else what differs.
std::string SoundsAsFluidSynth(const std::vector<float>& ours, const std::vector<float>& theirs)
{
    if (ours.empty() || ours.size() != theirs.size()) return "not rendered";
    const std::size_t from = FirstDifference(ours, theirs);
    constexpr float HalfAStep = 0.5f / 32768.0f;
    for (std::size_t i = from; i < ours.size(); ++i) {
        if (ours[i] == 0.0f && std::abs(theirs[i]) < HalfAStep) continue;
        char text[160];
        std::snprintf(text, sizeof text, "differs from %.4f s on (ours %.7g, FluidSynth's %.7g)",
                      1.0 * (from / 2) / Rate, ours[from], theirs[from]);
        return text;
    }
    return "";
}

// A track of events at the given ticks (in any order; those of one tick in the order given), ending at `end`.
std::string Track(const std::multimap<std::uint32_t, std::string>& events, std::uint32_t end)
{
    std::string body;
    std::uint32_t at = 0;
    for (const auto& [tick, bytes] : events) {
        body += MidiNumber(tick - at) + bytes;
        at = tick;
    }
    return MidiChunk("MTrk", body + MidiNumber(end - at) + MidiEndOfTrack);
}

std::string SetTempo(std::uint32_t microsecondsPerQuarter)
{
    return std::string("\xFF\x51\x03", 3) + static_cast<char>(microsecondsPerQuarter >> 16) +
           static_cast<char>(microsecondsPerQuarter >> 8 & 0xFF) + static_cast<char>(microsecondsPerQuarter & 0xFF);
}

// A piano note every `apart` ticks from tick 0 to `end`, each held `apart` - 4 ticks but the last, which ends at
// `end` itself, on keys going up and down; with `more` events among them.
std::multimap<std::uint32_t, std::string> Notes(std::uint32_t apart, std::uint32_t end,
                                                std::multimap<std::uint32_t, std::string> more = {})
{
    more.insert({0, std::string("\xC0\x00", 2)});
    for (std::uint32_t tick = 0, i = 0; tick < end; tick += apart, ++i) {
        const char key = static_cast<char>(60 + (i % 8 < 4 ? i % 8 : 8 - i % 8) * 2);
        more.insert({tick, std::string("\x90", 1) + key + '\x64'});
        more.insert({tick + apart >= end ? end : tick + apart - 4, std::string("\x80", 1) + key + '\x40'});
    }
    return more;
}

}  // namespace

// The game's tunes sound the same through the music's own player as through FluidSynth's: the same samples, bit
// for bit, over their first four seconds (drums, chords, a bass and a melody). The title's synthesiser loads its
// SoundFont at once, as at the game's start; the missions' load theirs aside, as at a change of music.
TEST(MidiSynth, TheGamesTunesSoundAsFluidSynthsOwnPlayerPlaysThem)
{
    const std::string soundFont = InstalledSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const ScopedEnvironment useIt("VEL_SOUNDFONT", soundFont);
    constexpr std::size_t Frames = 4 * Rate;
    for (const char* tune : {"Title.mid", "Mission1.mid", "Mission2.mid", "Mission3.mid"}) {
        const std::string file = ReadFile(DistDir() + "/RESOURCE/MUSIC/" + tune);
        ASSERT_FALSE(file.empty()) << tune;
        const std::vector<float> ours = PlayedByOurs(file, 1, Frames, std::string(tune) != "Title.mid");
        const std::vector<float> theirs = PlayedByFluidSynth(file, 1, soundFont, Frames);
        EXPECT_EQ(SoundsAsFluidSynth(ours, theirs), "") << tune;
    }
}

// Tempo and the piece's end as FluidSynth's player has them: a tempo change counts from the step it is met in,
// whether it comes mid-piece, among several, or on a track of its own; at the end of a turn the synthesiser is reset
// and the piece's first events go out in the same step, at the piece's opening tempo again; after the last turn
// what sounds rings out. Pieces made here, of piano notes at a steady pace in ticks.
TEST(MidiSynth, TempoChangesAndTurnsBackSoundAsFluidSynthsOwnPlayerHasThem)
{
    const std::string soundFont = InstalledSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const ScopedEnvironment useIt("VEL_SOUNDFONT", soundFont);
    struct Case {
        const char* what;
        std::string file;
        int plays;
        double seconds;
    };
    const Case cases[] = {
        {"a tempo change mid-piece, off the notes' ticks",
         MidiHeader(0, 1, 96) + Track(Notes(24, 400, {{0, SetTempo(500000)}, {200, SetTempo(250000)}}), 400), 1, 2.5},
        {"several tempo changes on a track of their own, faster and slower",
         MidiHeader(1, 2, 96) +
             Track({{0, SetTempo(600000)},
                    {96, SetTempo(400000)},
                    {150, SetTempo(300000)},
                    {200, SetTempo(700000)},
                    {290, SetTempo(250000)}},
                   384) +
             Track(Notes(16, 384), 384),
         1, 3.5},
        {"the end met with a note's end, and two turns back to the opening tempo",
         MidiHeader(0, 1, 96) + Track(Notes(24, 240, {{96, SetTempo(300000)}}), 240), 3, 4.5},
    };
    for (const Case& c : cases) {
        const auto frames = static_cast<std::size_t>(c.seconds * Rate);
        EXPECT_EQ(SoundsAsFluidSynth(PlayedByOurs(c.file, c.plays, frames),
                                     PlayedByFluidSynth(c.file, c.plays, soundFont, frames)),
                  "")
            << c.what;
    }
}

// Where ours differs by design: a note the piece leaves on at its end is released when the piece is over, as a stop
// releases it, where FluidSynth's player leaves it sounding. Up to the end the two are the same.
TEST(MidiSynth, ANoteLeftOnAtThePiecesEndIsReleasedWhereFluidSynthsPlayerHoldsIt)
{
    const std::string soundFont = InstalledSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const ScopedEnvironment useIt("VEL_SOUNDFONT", soundFont);
    // An organ's note, which sounds as long as it is held, from tick 0 to the end at half a second.
    const std::string file =
        MidiHeader(0, 1, 96) + Track({{0, std::string("\xC0\x13", 2)}, {0, std::string("\x90\x3C\x64", 3)}}, 96);
    constexpr std::size_t Frames = 3 * Rate, End = Rate / 2;
    const std::vector<float> ours = PlayedByOurs(file, 1, Frames);
    const std::vector<float> theirs = PlayedByFluidSynth(file, 1, soundFont, Frames);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_GE(FirstDifference(ours, theirs) / 2, End - 2 * Block);
    const auto level = [](const std::vector<float>& stereo) {
        double sum = 0.0;
        for (std::size_t i = stereo.size() - Rate; i < stereo.size(); ++i) sum += stereo[i] * stereo[i];
        return std::sqrt(sum / Rate);
    };
    EXPECT_LT(level(ours), 1e-5) << "ours, in the last half second";
    EXPECT_GT(level(theirs), 1e-3) << "FluidSynth's player's, in the last half second";
}
