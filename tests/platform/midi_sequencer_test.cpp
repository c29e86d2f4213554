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
        std::size_t budget = MidiSequencer::MaxEventsPerStep;
        sequencer.Step(ms, *this, budget);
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

// Notes due at once are handed over a bounded number a step and the rest in the steps after, none lost: the
// track still waiting goes first at the next step, before what has fallen due since on a track before it (tick 1
// falls due at 3 ms at the default tempo, when track 1 still waits with notes of tick 0).
TEST(MidiSequencer, NotesDueAtOnceAreHandedOverABoundedNumberAStepWholeAndInOrder)
{
    const std::string file = MidiHeader(1, 2, 96) + DenseTrack(0, 50, 10) + DenseTrack(1, 60, 0);
    const auto piece = MidiPiece::Read({file.begin(), file.end()});
    ASSERT_NE(piece, nullptr);
    constexpr std::size_t Bound = MidiSequencer::MaxEventsPerStep;
    constexpr std::size_t StepsForTrack0 = (100 + Bound - 1) / Bound;  // its 100 events of tick 0
    static_assert(StepsForTrack0 * Bound < 220, "track 1 still waits when tick 1 falls due");
    MidiSequencer sequencer;
    sequencer.Start(piece);
    Recorder recorder;
    std::vector<std::size_t> perStep;
    for (std::size_t i = 0; i < StepsForTrack0; ++i) perStep.push_back(recorder.Step(sequencer, 0));
    EXPECT_FALSE(sequencer.Ended());
    for (int i = 0; i < 20 && !sequencer.Ended(); ++i) perStep.push_back(recorder.Step(sequencer, 3));
    EXPECT_TRUE(sequencer.Ended());
    EXPECT_EQ(perStep.front(), Bound);
    for (std::size_t count : perStep) EXPECT_LE(count, Bound);

    std::vector<Heard> expected;
    Expect(expected, 0, 0, 50);
    Expect(expected, 1, 0, 60);
    Expect(expected, 0, 50, 60);
    EXPECT_EQ(recorder.heard, expected);
}
