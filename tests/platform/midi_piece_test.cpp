/*
 * Checks that MidiPiece::Read either reads a whole MIDI file or refuses it. Each file is built
 * from the shared fixture helpers, and each case gives the tick length of the file's longest
 * track, or Refused when Read must return null. A piece that is read must also report IsEmpty
 * exactly when its length is 0, and hand back its input bytes unchanged. The second test puts a
 * byte of 0x80 or more where channel messages take a data byte and expects a refusal. It then
 * reads the same messages with data bytes at 127, which shows that the bound is exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "audio/midi_piece.h"

using namespace testsupport;
using platform::audio::MidiPiece;

namespace {

// Copies the characters one for one. The strings are built with explicit lengths, so any zero
// bytes inside them reach Read as data.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Wraps the event bytes in an MTrk chunk through MidiChunk, so the cases only spell out delta
// times and events.
std::string Track(const std::string& events) { return MidiChunk("MTrk", events); }

// Three bytes exactly. The cut-off case keeps only the first two with substr(0, 2).
const std::string NoteOn("\x90\x3C\x64", 3);

// A tick length is never negative, so -1 cannot collide with the expected length of a piece that
// is read.
constexpr long Refused = -1;

}  // namespace

TEST(MidiPiece, ReadsTheLongestTracksLengthAndRefusesWhatIsCutOffOrMalformed)
{
    struct Case {
        const char* name;
        std::string file;
        long ticks;  // Refused: not read
    };
    // Expected lengths are sums of delta times, for example: 40 and then 2 gives 42 for the track
    // without End-of-Track; 0 + 10 + 5 + 5 + 0 gives 20 for the running-status case; the tempo
    // meta event adds nothing, so that case ends at 96. 0x0FFFFFFF is the largest delta a
    // four-byte number holds, while five bytes are refused.
    const std::vector<Case> cases = {
        {"the empty piece", EmptyMidiFile(), 0},
        {"no tracks", MidiHeader(0, 0, 96), 0},
        {"notes at tick 0 only", MidiHeader(0, 1, 96) + Track('\0' + NoteOn + '\0' + MidiEndOfTrack), 0},
        {"a chord", ChordMidiFile(300), 300},
        {"the longest of two tracks",
         MidiHeader(1, 2, 96) + Track(MidiNumber(50) + MidiEndOfTrack) + Track(MidiNumber(70) + MidiEndOfTrack), 70},
        {"a track without End-of-Track ends with its chunk",
         MidiHeader(0, 1, 96) + Track(MidiNumber(40) + NoteOn + MidiNumber(2) + std::string("\x3C\0", 2)), 42},
        {"running status, sysex, a one-byte message and another chunk kind",
         MidiHeader(0, 1, 96) + MidiChunk("XFIH", "meta") +
             Track('\0' + NoteOn + MidiNumber(10) + "\x3E\x64" + MidiNumber(5) + "\xF0\x02\x7E\x7F" + MidiNumber(5) +
                   "\xC0\x05" + '\0' + MidiEndOfTrack),
         20},
        {"a header longer than six bytes",
         MidiChunk("MThd", std::string("\0\0\0\1\0\x60\0\0", 8)) + Track(MidiNumber(7) + MidiEndOfTrack), 7},
        {"events after End-of-Track are not read",
         MidiHeader(0, 1, 96) + Track('\0' + MidiEndOfTrack + MidiNumber(500) + "\xFF"), 0},
        {"a huge delta time", MidiHeader(0, 1, 96) + Track(MidiNumber(0x0FFFFFFF) + MidiEndOfTrack), 0x0FFFFFFF},
        {"tempo 0",
         MidiHeader(0, 1, 96) +
             Track(std::string("\0\xFF\x51\x03\0\0\0", 7) + MidiNumber(96) + NoteOn + '\0' + MidiEndOfTrack),
         96},
        {"not a MIDI file", "MThd but not really", Refused},
        {"a header of 4 bytes", MidiChunk("MThd", std::string("\0\0\0\1", 4)), Refused},
        {"format 3", MidiHeader(3, 1, 96) + Track('\0' + MidiEndOfTrack), Refused},
        {"SMPTE timing", MidiHeader(0, 1, 0xE728) + Track('\0' + MidiEndOfTrack), Refused},
        {"division 0", MidiHeader(0, 1, 0) + Track('\0' + MidiEndOfTrack), Refused},
        {"fewer tracks than counted", MidiHeader(1, 2, 96) + Track('\0' + MidiEndOfTrack), Refused},
        {"a track longer than the file", (MidiHeader(0, 1, 96) + Track('\0' + MidiEndOfTrack)).substr(0, 24), Refused},
        {"a message cut off by its track's end", MidiHeader(0, 1, 96) + Track('\0' + NoteOn.substr(0, 2)), Refused},
        {"a meta event longer than its track", MidiHeader(0, 1, 96) + Track(std::string("\0\xFF\x01\x7F", 4) + "ab"),
         Refused},
        {"a sysex longer than its track", MidiHeader(0, 1, 96) + Track(std::string("\0\xF0\x81\x00\x7E", 5)), Refused},
        {"a delta time of 5 bytes", MidiHeader(0, 1, 96) + Track("\x81\x81\x81\x81\x01" + MidiEndOfTrack), Refused},
        {"a data byte before any status", MidiHeader(0, 1, 96) + Track(std::string("\0\x3C\x64", 3)), Refused},
        {"a system real-time byte", MidiHeader(0, 1, 96) + Track(std::string("\0\xF8", 2) + '\0' + MidiEndOfTrack),
         Refused},
    };
    for (const Case& c : cases) {
        const auto piece = MidiPiece::Read(Bytes(c.file));
        // A refused case is checked for null only, since there is no piece to question.
        if (c.ticks == Refused) {
            EXPECT_EQ(piece, nullptr) << c.name;
            continue;
        }
        // ASSERT rather than EXPECT, so a null piece ends the test before piece-> dereferences it.
        ASSERT_NE(piece, nullptr) << c.name;
        EXPECT_EQ(piece->LengthInTicks(), static_cast<std::uint64_t>(c.ticks)) << c.name;
        EXPECT_EQ(piece->IsEmpty(), c.ticks == 0) << c.name;
        // The bytes must come back whole even where the reader skipped them: a longer header, a
        // foreign chunk kind, and events after End-of-Track.
        EXPECT_EQ(piece->Bytes(), Bytes(c.file)) << c.name;
    }
}

// A byte of 0x80 or more where a channel message puts a data byte is a status byte out of place: the piece is
// refused rather than its synthesiser handed a key, a velocity or a value past 127. Each piece would be read whole
// but for that byte, and the same messages with their data bytes at 127 are read.
TEST(MidiPiece, RefusesAStatusByteWhereAChannelMessagePutsADataByte)
{
    struct Case {
        const char* name;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"note-off key", "\x80\xBC\x40"},
        {"note-off velocity", "\x80\x3C\xC0"},
        {"note-on key", "\x90\xFF\x64"},
        {"note-on velocity", "\x90\x3C\x80"},
        {"aftertouch key", "\xA0\x80\x10"},
        {"aftertouch pressure", "\xA0\x3C\x90"},
        {"control number", "\xB0\x87\x40"},
        {"control value", "\xB0\x07\xFF"},
        {"program", "\xC0\x85"},
        {"channel pressure", "\xD0\xF0"},
        {"pitch bend's low byte", "\xE0\x80\x40"},
        {"pitch bend's high byte", std::string("\xE0\0\xFF", 3)},
        {"the second byte under running status", NoteOn + '\0' + "\x3E\xA0"},
    };
    // The message sits between a delta of 0 and a delta of 10 before End-of-Track, so only its
    // out-of-range byte can make Read refuse the file.
    for (const Case& c : cases) {
        const std::string file = MidiHeader(0, 1, 96) + Track('\0' + c.message + MidiNumber(10) + MidiEndOfTrack);
        EXPECT_FALSE(MidiPiece::Read(Bytes(file))) << "read: " << c.name;
    }
    // One message of each channel kind, with every data byte at 127, the highest a data byte may
    // be.
    const std::string highest[] = {"\x80\x7F\x7F", "\x90\x7F\x7F", "\xA0\x7F\x7F", "\xB0\x7F\x7F",
                                   "\xC0\x7F",     "\xD0\x7F",     "\xE0\x7F\x7F"};
    std::string track;
    // Each message gets a delta of 0, so all of them fall at tick 0 and only the final delta
    // counts toward the length.
    for (const std::string& message : highest) track += '\0' + message;
    const auto piece = MidiPiece::Read(Bytes(MidiHeader(0, 1, 96) + Track(track + MidiNumber(10) + MidiEndOfTrack)));
    ASSERT_NE(piece, nullptr);
    // 0 for each message plus the closing 10 gives 10.
    EXPECT_EQ(piece->LengthInTicks(), 10u);
}
