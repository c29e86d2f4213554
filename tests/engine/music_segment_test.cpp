/*
 * Checks the music segment on a real headless device and DirectMusic, both logging to a temporary
 * session log. A MIDI file found in the search folder sounds and then falls quiet. A missing or
 * damaged file, or a failing setup step, writes its own line to the session log and leaves nothing
 * to play. DirectMusic must be created on the device and given its search folder before the
 * segment's CreatePerformance and Load. Sound is judged by mixing the headless output and taking
 * its RMS over spans of frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioFixtures.h"
#include "GP_DirectMusic.h"
#include "GP_DirectSound.h"
#include "GP_MusicSegment.h"
#include "SessionLogFixture.h"
#include "platform/headless_audio.h"

using namespace testsupport;

namespace {

// Frames of headless output per second, so N * Second frames is N seconds of mix.
constexpr std::size_t Second = platform::HeadlessAudioRate;

// The device and DirectMusic with its search folder holding "Theme.mid", as the main frame sets them up.
struct MusicSetup {
    // Members are built in declaration order, so the log and its folder exist before the
    // constructor body writes the MIDI file into it.
    SessionLogFixture log;
    CGP_DirectSound ds{nullptr};
    CGP_DirectMusic directMusic;
    MusicSetup()
    {
        // Named with a capital T while the first test loads "theme.mid", so that test also shows
        // the search ignores case.
        WriteFile(log.Dir() / "MUSIC/Theme.mid", ChordMidiFile(96));
        EXPECT_TRUE(ds.Create());
        EXPECT_TRUE(directMusic.Create(ds.directSound.get()));
        directMusic.SetSearchDirectory((log.Dir() / "MUSIC").c_str());
    }
};

}  // namespace

TEST(MusicSegment, PlaysAMidiFileFromTheSearchFolder)
{
    MusicSetup setup;
    CGP_MusicSegment segment(&setup.directMusic);
    segment.CreatePerformance(setup.ds.directSound.get());
    // Without a General MIDI SoundFont the performance stays null; the test is skipped, not
    // failed.
    if (!segment.performance) GTEST_SKIP() << "no General MIDI SoundFont installed";
    segment.Load("theme.mid");
    ASSERT_NE(segment.segment, nullptr);
    // Full volume, so a single play clears the 0.01 RMS bar in its first half second.
    segment.SetVolume(0);
    segment.Play(0);
    const auto out = platform::MixHeadlessAudio(3 * Second);
    EXPECT_GT(Rms(out, 0, 0, Second / 2), 0.01);
    // Quiet over seconds 2 to 3 shows that Play(0) sounds the piece once and ends by itself.
    EXPECT_LT(Rms(out, 0, 2 * Second, 3 * Second), 1e-4);
    // The repeating play is silenced by Stop, so the last second of a fresh two-second mix must be
    // quiet.
    segment.Play(static_cast<DWORD>(-1));
    segment.Stop();
    EXPECT_LT(Rms(platform::MixHeadlessAudio(2 * Second), 0, Second, 2 * Second), 1e-4);
    // No step along the way logged a failure.
    EXPECT_EQ(setup.log.Text().find("Error"), std::string::npos);
}

TEST(MusicSegment, AFileThatIsNotThereIsLoggedAndNotPlayed)
{
    MusicSetup setup;
    CGP_MusicSegment segment(&setup.directMusic);
    segment.CreatePerformance(setup.ds.directSound.get());
    segment.Load("Missing.mid");
    EXPECT_TRUE(setup.log.Contains("Error load DirectMusic segment\n"));
    EXPECT_EQ(segment.segment, nullptr);
    // Play and Stop with no segment loaded are allowed, and the mix stays exactly zero.
    segment.Play(0);
    EXPECT_EQ(Rms(platform::MixHeadlessAudio(Second), 0, 0, Second), 0.0);
    segment.Stop();
}

// A damaged piece (here a note whose key is a status byte) is refused as a missing one is: the line in the session
// log, and nothing to play.
TEST(MusicSegment, ADamagedPieceIsLoggedAndNotPlayed)
{
    MusicSetup setup;
    const std::string noteOnWithoutKey("\0\x90\xFF\x64", 4);
    WriteFile(setup.log.Dir() / "MUSIC/Damaged.mid",
              MidiHeader(0, 1, 96) + MidiChunk("MTrk", noteOnWithoutKey + MidiNumber(96) + MidiEndOfTrack));
    // No performance is created: Load alone is enough to refuse the file and log the line.
    CGP_MusicSegment segment(&setup.directMusic);
    segment.Load("Damaged.mid");
    EXPECT_TRUE(setup.log.Contains("Error load DirectMusic segment\n"));
    EXPECT_EQ(segment.segment, nullptr);
}

TEST(MusicSegment, EachFailingStepWritesItsLine)
{
    SessionLogFixture log;
    CGP_DirectMusic noDevice;
    // Create with no device fails and logs; the uncreated object then logs again when given a
    // folder.
    EXPECT_FALSE(noDevice.Create(nullptr));
    EXPECT_TRUE(log.Contains("Error DirectMusic::SetDirectSound\n"));
    noDevice.SetSearchDirectory("RESOURCE\\MUSIC");
    EXPECT_TRUE(log.Contains("Error set search directory\n"));

    CGP_DirectSound ds(nullptr);
    ASSERT_TRUE(ds.Create());
    CGP_DirectMusic directMusic;
    ASSERT_TRUE(directMusic.Create(ds.directSound.get()));
    // Counts every occurrence of the line, resuming one character past each match.
    const auto searchErrors = [&] {
        const std::string text = log.Text(), line = "Error set search directory\n";
        int count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
        return count;
    };
    // Only the uncreated object's line so far; creating on a real device logged nothing.
    ASSERT_EQ(searchErrors(), 1);
    directMusic.SetSearchDirectory("no\\such\\folder");
    EXPECT_EQ(searchErrors(), 2);
    CGP_MusicSegment withoutDevice(&noDevice);
    withoutDevice.CreatePerformance(nullptr);
    EXPECT_TRUE(log.Contains("Error init DirectMusic performance\n"));
    EXPECT_EQ(withoutDevice.performance, nullptr);

    // An empty VEL_SOUNDFONT leaves no SoundFont to load, so adding the port fails. It is unset
    // right after so other tests get the normal lookup.
    setenv("VEL_SOUNDFONT", "", 1);
    CGP_MusicSegment withoutSoundFont(&directMusic);
    withoutSoundFont.CreatePerformance(ds.directSound.get());
    unsetenv("VEL_SOUNDFONT");
    EXPECT_TRUE(log.Contains("Error add port DirectMusic performance\n"));
    EXPECT_EQ(withoutSoundFont.performance, nullptr);
    // Play, SetVolume and Stop without a performance must not fail.
    withoutSoundFont.Play(0);
    withoutSoundFont.SetVolume(-100);
    withoutSoundFont.Stop();
}
