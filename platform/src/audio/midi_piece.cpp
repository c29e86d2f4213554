#include "audio/midi_piece.h"

#include <algorithm>
#include <cstring>

#include "audio/midi_track.h"

namespace platform::audio {

namespace {

// A chunk of the file: its four-character tag and the bytes of its body.
struct MidiChunk {
    char tag[4];
    ByteReader body;

    static bool Read(ByteReader& file, MidiChunk& chunk)
    {
        std::uint32_t length = 0;
        for (char& c : chunk.tag) {
            std::uint8_t byte = 0;
            if (!file.Byte(byte)) return false;
            c = static_cast<char>(byte);
        }
        return file.BigEndian(4, length) && file.Take(length, chunk.body);
    }
    bool Is(const char (&name)[5]) const { return std::memcmp(tag, name, sizeof tag) == 0; }
};

// The body of the "MThd" chunk; bytes past its first six are not read.
struct MidiHeader {
    static constexpr std::uint32_t LastFormat = 2;          // 0: one track, 1: tracks together, 2: one by one
    static constexpr std::uint32_t SmpteDivision = 0x8000;  // set: the division counts SMPTE frames, not ticks

    std::uint32_t format = 0;
    std::uint32_t trackCount = 0;
    std::uint32_t division = 0;  // ticks a quarter note

    static bool Read(ByteReader body, MidiHeader& header)
    {
        return body.BigEndian(2, header.format) && body.BigEndian(2, header.trackCount) &&
               body.BigEndian(2, header.division) && header.format <= LastFormat && header.division != 0 &&
               !(header.division & SmpteDivision);
    }
};

// The ticks from the track's start to its End-of-Track event (or the end of its chunk); false when damaged.
bool TrackLength(std::span<const std::uint8_t> body, std::uint64_t& ticks)
{
    MidiTrackReader track(body.data(), body.size());
    MidiEvent event;
    ticks = 0;
    for (;;) {
        switch (track.Next(event)) {
        case MidiTrackReader::Step::Event: ticks += event.delta; break;
        case MidiTrackReader::Step::End: return true;
        case MidiTrackReader::Step::Damaged: return false;
        }
    }
}

}  // namespace

std::shared_ptr<const MidiPiece> MidiPiece::Read(std::vector<std::uint8_t> bytes)
{
    std::shared_ptr<MidiPiece> piece(new MidiPiece());
    piece->bytes_ = std::move(bytes);
    const std::vector<std::uint8_t>& file = piece->bytes_;
    ByteReader reader(file.data(), file.size());
    MidiChunk chunk;
    MidiHeader header;
    if (!MidiChunk::Read(reader, chunk) || !chunk.Is("MThd") || !MidiHeader::Read(chunk.body, header)) return nullptr;
    piece->division_ = header.division;
    // Chunks of other kinds among the tracks are skipped, as the format asks of a reader.
    while (piece->tracks_.size() < header.trackCount) {
        if (!MidiChunk::Read(reader, chunk)) return nullptr;
        if (!chunk.Is("MTrk")) continue;
        const std::span<const std::uint8_t> body = chunk.body.Rest();
        std::uint64_t ticks = 0;
        if (!TrackLength(body, ticks)) return nullptr;
        piece->lengthInTicks_ = std::max(piece->lengthInTicks_, ticks);
        piece->tracks_.push_back({static_cast<std::size_t>(body.data() - file.data()), body.size()});
    }
    return piece;
}

}  // namespace platform::audio
