/*
 * Checks the music wrapper, which turns an ID into a file name through the pack's names and plays
 * that file with a music segment. The tests cover the global enable flag, a name absent from the
 * folder, repeating play and Stop, and a WAV render that holds both an effect and the music.
 * MusicPack adds DirectMusic on the pack's device, searching a folder that holds one MIDI file.
 * GlobalMusicEnabled is shared by all tests, so the test that clears it sets it back to 1 before
 * ending.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GP_DirectMusic.h"
#include "GP_Music.h"
#include "GP_MusicSegment.h"
#include "GP_SoundPlayer.h"
#include "SoundPackFixture.h"
#include "TempDir.h"
#include "platform/headless_audio.h"

using soundtest::SoundPack;
using testsupport::Rms;

namespace {

constexpr std::size_t FramesPerSecond = platform::HeadlessAudioRate;
// Theme names the pack's MIDI file; Gone names a file the folder does not hold, so loading it
// fails.
constexpr std::uint32_t Theme = GP_MakeID(3, 0);
constexpr std::uint32_t Gone = GP_MakeID(3, 1);

// The pack's names, the device, and DirectMusic searching a folder that holds "Theme.mid" only.
struct MusicPack : SoundPack {
    CGP_DirectMusic directMusic;
    MusicPack()
    {
        // The extension is in capitals, yet Load(Theme) still finds the file, as
        // PlaysTheFileNamedByTheId shows.
        testsupport::WriteFile(log.Dir() / "MUSIC/theme.MID", testsupport::ChordMidiFile(96));
        EXPECT_TRUE(directMusic.Create(device.directSound.get()));
        directMusic.SetSearchDirectory((log.Dir() / "MUSIC").c_str());
    }
};

}  // namespace

TEST(Music, WithMusicDisabledNothingIsMadeLoadedOrPlayed)
{
    MusicPack pack;
    // While disabled, Create makes no segment, and Load, Play, SetVolume and Stop do nothing.
    GlobalMusicEnabled = 0;
    CGP_Music music(nullptr, &pack.names, &pack.directMusic, &pack.device);
    music.Create();
    EXPECT_EQ(music.segment, nullptr);
    music.Load(Theme);
    music.Play(0);
    music.SetVolume(-500);
    music.Stop();
    GlobalMusicEnabled = 1;
    // Once enabled, Create makes the segment; clearing the flag again still stops Load, so the
    // flag is checked at each load, not only at Create.
    music.Create();
    ASSERT_NE(music.segment, nullptr);
    GlobalMusicEnabled = 0;
    music.Load(Theme);
    EXPECT_EQ(music.segment->segment, nullptr);
    music.Stop();  // always allowed
    GlobalMusicEnabled = 1;
    // The disabled paths write nothing to the log.
    EXPECT_EQ(pack.log.Text().find("Error"), std::string::npos);
}

TEST(Music, AFileNotInTheMusicFolderIsLoggedAndPlaysNothing)
{
    MusicPack pack;
    CGP_Music music(nullptr, &pack.names, &pack.directMusic, &pack.device);
    music.Create();
    music.Load(Gone);
    EXPECT_TRUE(pack.log.Contains("Error load DirectMusic segment\n"));
    music.Play(0);
    // Exactly zero, since nothing was loaded to mix.
    EXPECT_EQ(Rms(platform::MixHeadlessAudio(FramesPerSecond / 2), 0, 0, FramesPerSecond / 2), 0.0);
    // Release drops the segment; a later Play must still do nothing and not fail.
    music.Release();
    EXPECT_EQ(music.segment, nullptr);
    music.Play(0);
}

TEST(Music, PlaysTheFileNamedByTheId)
{
    MusicPack pack;
    CGP_Music music(nullptr, &pack.names, &pack.directMusic, &pack.device);
    music.Create();
    if (!music.segment->performance) GTEST_SKIP() << "no General MIDI SoundFont installed";
    music.Load(Theme);
    music.SetVolume(0);
    // (DWORD)-1 repeats without end: a single play of the file is quiet by seconds 2 to 3 (see
    // music_segment_test), but this one is still loud then.
    music.Play(static_cast<DWORD>(-1));
    const auto out = platform::MixHeadlessAudio(3 * FramesPerSecond);
    EXPECT_GT(Rms(out, 0, 2 * FramesPerSecond, 3 * FramesPerSecond), 0.01);  // still repeating
    music.Stop();
    // The first second after Stop is left for any tail; the second must be quiet.
    EXPECT_LT(Rms(platform::MixHeadlessAudio(2 * FramesPerSecond), 0, FramesPerSecond, 2 * FramesPerSecond), 1e-4);
    EXPECT_EQ(pack.log.Text().find("Error"), std::string::npos);
}

TEST(Music, AnEffectOnTheRightAndThePieceAreInTheRenderedWavFile)
{
    testsupport::TempDir dir;
    const std::string path = dir / "render.wav";
    // The headless mixer writes everything it mixes to the file named by VEL_WAV; the size check
    // below counts every mixed frame.
    setenv("VEL_WAV", path.c_str(), 1);
    // A tenth of a second of effect frames.
    constexpr std::size_t Effect = FramesPerSecond / 10;
    bool music = false;
    {
        // The pack, player and piece end with this scope, so the file is read only after all of
        // them are gone.
        MusicPack pack;
        GP_EffectsVolume = 0;
        CGP_SoundPlayer player(nullptr, &pack.device, pack.servers.get());
        soundtest::Object listener, enemy;
        // Listener box at 300,300, 40 wide; the enemy at x 600 lies to its right, so the effect
        // should sound mostly on channel 1.
        listener.x = listener.y = 300;
        listener.width = listener.height = 40;
        enemy.x = 600;
        enemy.y = 320;
        player.SetListener(&listener);
        player.Play(&enemy, SoundPack::Sound(0), false, true, false);
        player.Update();
        platform::MixHeadlessAudio(Effect);
        player.StopAll();
        GP_EffectsVolume = -1000;

        CGP_Music piece(nullptr, &pack.names, &pack.directMusic, &pack.device);
        piece.Create();
        // Noted here so the effect checks run even when the music part is skipped for lack of a
        // SoundFont.
        music = piece.segment->performance != nullptr;
        piece.Load(Theme);
        piece.SetVolume(0);
        piece.Play(0);
        platform::MixHeadlessAudio(FramesPerSecond);
    }
    unsetenv("VEL_WAV");

    const std::string wav = testsupport::ReadFile(path);
    // A 44-byte header, then 4 bytes a frame (two 16-bit channels) for the effect's frames plus
    // one second of music.
    ASSERT_EQ(wav.size(), 44 + (Effect + FramesPerSecond) * 4);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    std::vector<std::int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    EXPECT_GT(Rms(samples, 1, 0, Effect), 0.05);
    // The right channel at least four times the left places the effect on the right.
    EXPECT_GT(Rms(samples, 1, 0, Effect), 4 * Rms(samples, 0, 0, Effect));
    if (!music) GTEST_SKIP() << "no General MIDI SoundFont installed";
    // Both channels carry the piece in the half second after the effect.
    for (int channel : {0, 1}) EXPECT_GT(Rms(samples, channel, Effect, Effect + FramesPerSecond / 2), 0.01) << channel;
}
