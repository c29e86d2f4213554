#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "audio/midi_sequencer.h"

using namespace testsupport;
using platform::audio::MidiPiece;
using platform::audio::MidiSequencer;

namespace {

struct Heard {
    int channel;
    int key;
    bool operator==(const Heard&) const = default;
};

struct Recorder : MidiSequencer::Receiver {
    std::vector<Heard> heard;
    void ChannelMessage(std::uint8_t status, std::uint8_t first, std::uint8_t) override
    {
        heard.push_back({status & 0x0F, first});
    }
    void SystemExclusive(const std::uint8_t*, std::size_t) override {}

    std::size_t Step(MidiSequencer& sequencer, long ms)
    {
        const std::size_t before = heard.size();
        sequencer.Step(ms, *this);
        return heard.size() - before;
    }
};

// Notes on `channel` switched on and off at once: keys 0 to `atOnce` - 1 at tick 0, then `later` more at tick 1.
std::string DenseTrack(int channel, int atOnce, int later)
{
    std::string events;
    for (int key = 0; key < atOnce + later; ++key) {
        events += MidiNumber(key == atOnce ? 1 : 0);
        events += {static_cast<char>(0x90 | channel), static_cast<char>(key), 100};
        events += {'\0', static_cast<char>(0x80 | channel), static_cast<char>(key), 0};
    }
    return MidiChunk("MTrk", events + '\0' + MidiEndOfTrack);
}

void Expect(std::vector<Heard>& expected, int channel, int fromKey, int toKey)
{
    for (int key = fromKey; key < toKey; ++key) expected.insert(expected.end(), 2, {channel, key});
}

}  // namespace

// Notes due at once are handed over a bounded number a step and the rest in the steps after, none lost: while
// the clock stands still the steps empty what is due and stop; the track still waiting goes first at the next
// step, before what has fallen due since on a track before it (tick 1 falls due at 3 ms at the default tempo).
TEST(MidiSequencer, NotesDueAtOnceAreHandedOverABoundedNumberAStepWholeAndInOrder)
{
    const std::string file = MidiHeader(1, 2, 96) + DenseTrack(0, 50, 10) + DenseTrack(1, 60, 0);
    const auto piece = MidiPiece::Read({file.begin(), file.end()});
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(MidiSequencer::MaxEventsPerStep, 64u);
    MidiSequencer sequencer;
    sequencer.Start(piece);
    Recorder recorder;
    // 100 events of track 0 and 120 of track 1 at tick 0; track 1 still has 92 to go after two steps.
    EXPECT_EQ(recorder.Step(sequencer, 0), 64u);
    EXPECT_EQ(recorder.Step(sequencer, 0), 64u);
    EXPECT_EQ(recorder.Step(sequencer, 2), 64u);
    // Tick 1 is due now: track 1's last 28, then track 0's 20 of tick 1.
    EXPECT_FALSE(sequencer.Ended());
    EXPECT_EQ(recorder.Step(sequencer, 3), 48u);
    EXPECT_TRUE(sequencer.Ended());

    std::vector<Heard> expected;
    Expect(expected, 0, 0, 50);
    Expect(expected, 1, 0, 60);
    Expect(expected, 0, 50, 60);
    EXPECT_EQ(recorder.heard, expected);
}
