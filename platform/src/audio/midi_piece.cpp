#include "audio/midi_piece.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

// A cursor over bytes that never moves past their end: every read says whether the bytes were there.
class ByteReader {
public:
    ByteReader(const std::uint8_t* at, std::size_t size) : at_(at), end_(at + size) {}

    bool AtEnd() const { return at_ == end_; }
    bool Byte(std::uint8_t& out)
    {
        if (AtEnd()) return false;
        out = *at_++;
        return true;
    }
    bool BigEndian(std::size_t bytes, std::uint32_t& out)
    {
        if (Left() < bytes) return false;
        out = 0;
        for (std::size_t i = 0; i < bytes; ++i) out = out << 8 | *at_++;
        return true;
    }
    // A variable-length number: 7 bits a byte, high bit set on all but the last, at most 4 bytes.
    bool VariableLength(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!Byte(byte)) return false;
            out = out << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) return true;
        }
        return false;
    }
    bool Skip(std::size_t bytes)
    {
        if (Left() < bytes) return false;
        at_ += bytes;
        return true;
    }
    // The next `bytes` bytes as a reader of their own; false when fewer are left.
    bool Take(std::size_t bytes, ByteReader& part)
    {
        if (Left() < bytes) return false;
        part = ByteReader(at_, bytes);
        at_ += bytes;
        return true;
    }

private:
    std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// A chunk of the file: its four-character tag and the bytes of its body.
struct MidiChunk {
    char tag[4];
    ByteReader body{nullptr, 0};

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

constexpr std::uint8_t MetaEvent = 0xFF;
constexpr std::uint8_t EndOfTrack = 0x2F;
constexpr std::uint8_t SysEx = 0xF0;
constexpr std::uint8_t SysExContinued = 0xF7;

// The data bytes a channel message takes after its status byte: one for a program change and channel pressure,
// two for the others.
std::size_t DataBytesOf(std::uint8_t status)
{
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Skips one event after its delta time, keeping `status` as the running status; false when it is cut off or
// not an event. Sets `ended` at End-of-Track.
bool SkipEvent(ByteReader& track, std::uint8_t& status, bool& ended)
{
    std::uint8_t first = 0;
    if (!track.Byte(first)) return false;
    std::uint32_t length = 0;
    if (first == MetaEvent) {
        std::uint8_t type = 0;
        if (!track.Byte(type) || !track.VariableLength(length) || !track.Skip(length)) return false;
        ended = type == EndOfTrack;
        return true;
    }
    if (first == SysEx || first == SysExContinued) return track.VariableLength(length) && track.Skip(length);
    if (first & 0x80) {
        if (first >= 0xF0) return false;  // a system message of the wire, never stored in a file
        status = first;
        return track.Skip(DataBytesOf(status));
    }
    return status != 0 && track.Skip(DataBytesOf(status) - 1);  // running status: `first` was the first data byte
}

// The ticks from the track's start to its End-of-Track event (or the end of its chunk); false when damaged.
bool TrackLength(ByteReader track, std::uint64_t& ticks)
{
    std::uint8_t status = 0;
    bool ended = false;
    ticks = 0;
    while (!ended && !track.AtEnd()) {
        std::uint32_t delta = 0;
        if (!track.VariableLength(delta) || !SkipEvent(track, status, ended)) return false;
        ticks += delta;
    }
    return true;
}

}  // namespace

std::shared_ptr<const MidiPiece> MidiPiece::Read(std::vector<std::uint8_t> bytes)
{
    ByteReader file(bytes.data(), bytes.size());
    MidiChunk chunk;
    MidiHeader header;
    if (!MidiChunk::Read(file, chunk) || !chunk.Is("MThd") || !MidiHeader::Read(chunk.body, header)) return nullptr;
    std::uint64_t length = 0;
    // Chunks of other kinds among the tracks are skipped, as the format asks of a reader.
    for (std::uint32_t tracks = 0; tracks < header.trackCount;) {
        if (!MidiChunk::Read(file, chunk)) return nullptr;
        if (!chunk.Is("MTrk")) continue;
        std::uint64_t ticks = 0;
        if (!TrackLength(chunk.body, ticks)) return nullptr;
        length = std::max(length, ticks);
        ++tracks;
    }
    return std::shared_ptr<const MidiPiece>(new MidiPiece(std::move(bytes), length));
}

}  // namespace platform::audio
