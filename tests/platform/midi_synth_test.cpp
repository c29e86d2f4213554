#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DistDir.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "audio/midi_synth.h"

using platform::audio::MidiPiece;
using platform::audio::MidiSynth;

namespace {

constexpr unsigned Rate = 44100;
constexpr std::size_t Block = 64;

std::string InstalledSoundFont()
{
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
        if (std::filesystem::exists(path)) return path;
    return "";
}

// The piece played once by FluidSynth's own player, as the music was played before it had a player of its own:
// the synthesiser set up as ours, rendered a block at a time. Interleaved stereo.
std::vector<float> PlayedByFluidSynth(const std::vector<std::uint8_t>& file, const std::string& soundFont,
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
    fluid_player_play(player);
    std::vector<float> left(frames), right(frames), out(frames * 2);
    for (std::size_t done = 0; done < frames; done += Block)
        fluid_synth_write_float(synth, static_cast<int>(std::min(Block, frames - done)), left.data() + done, 0, 1,
                                right.data() + done, 0, 1);
    for (std::size_t i = 0; i < frames; ++i) {
        out[i * 2] = left[i];
        out[i * 2 + 1] = right[i];
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

// The piece played once by the music's synthesiser, rendered in pieces of uneven sizes, as the devices ask. The
// synthesiser loads its SoundFont at once, or is made empty and loads it on another thread.
std::vector<float> PlayedByOurs(const std::vector<std::uint8_t>& file, std::size_t frames, bool aside)
{
    std::unique_ptr<MidiSynth> synth =
        aside ? MidiSynth::CreateEmpty(Rate, InstalledSoundFont()) : MidiSynth::Create(Rate);
    if (aside) std::thread([&synth] { synth->LoadSoundFont(); }).join();
    if (!synth || !synth->Loaded()) return {};
    synth->Play(MidiPiece::Read(file), 1);
    std::vector<float> out(frames * 2, 0.0f);
    const std::size_t pieces[] = {512, 882, 37, 64, 1000, 4096, 700};
    for (std::size_t done = 0, i = 0; done < frames; ++i) {
        const std::size_t part = std::min(pieces[i % std::size(pieces)], frames - done);
        synth->RenderAdd(out.data() + done * 2, part);
        done += part;
    }
    return out;
}

}  // namespace

// The game's tunes sound the same through the music's own player as through FluidSynth's: the same samples, bit
// for bit, over their first four seconds (drums, chords, a bass and a melody, and tempo events among them). The
// title's synthesiser loads its SoundFont at once, as at the game's start; the missions' load theirs aside, as at
// a change of music.
TEST(MidiSynth, TheGamesTunesSoundAsFluidSynthsOwnPlayerPlaysThem)
{
    const std::string soundFont = InstalledSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const testsupport::ScopedEnvironment useIt("VEL_SOUNDFONT", soundFont);
    constexpr std::size_t Frames = 4 * Rate;
    for (const char* tune : {"Title.mid", "Mission1.mid", "Mission2.mid", "Mission3.mid"}) {
        const std::string text = testsupport::ReadFile(testsupport::DistDir() + "/RESOURCE/MUSIC/" + tune);
        const std::vector<std::uint8_t> file(text.begin(), text.end());
        ASSERT_FALSE(file.empty()) << tune;
        const std::vector<float> ours = PlayedByOurs(file, Frames, std::string(tune) != "Title.mid");
        const std::vector<float> theirs = PlayedByFluidSynth(file, soundFont, Frames);
        ASSERT_EQ(ours.size(), theirs.size()) << tune;
        const std::size_t same =
            static_cast<std::size_t>(std::mismatch(ours.begin(), ours.end(), theirs.begin()).first - ours.begin());
        EXPECT_EQ(same, ours.size()) << tune << " differs from sample " << same << " on";
    }
}
