// The events of one track of a Standard MIDI File, read one at a time: each event's delta time, its kind and its
// bytes, with the running status kept. The piece's check when it is loaded (midi_piece.cpp) and its playing
// (midi_sequencer.cpp) both read the tracks through it, so they agree on what a track holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::audio {

// A cursor over bytes that never moves past their end: every read says whether the bytes were there.
class ByteReader {
public:
    ByteReader() = default;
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
    // Passes over the next `bytes` bytes, where `start` is left; false when fewer are left.
    bool Pass(std::size_t bytes, const std::uint8_t*& start)
    {
        if (Left() < bytes) return false;
        start = at_;
        at_ += bytes;
        return true;
    }
    // The next `bytes` bytes as a reader of their own; false when fewer are left.
    bool Take(std::size_t bytes, ByteReader& part)
    {
        const std::uint8_t* start = nullptr;
        if (!Pass(bytes, start)) return false;
        part = ByteReader(start, bytes);
        return true;
    }
    // The bytes not read yet.
    std::span<const std::uint8_t> Rest() const { return {at_, Left()}; }

private:
    std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

struct MidiEvent {
    enum class Kind : std::uint8_t {
        Channel,          // a channel message: `status` and one or two data bytes
        SystemExclusive,  // 0xF0: `bytes` are the message after its status byte
        Escape,           // 0xF7: bytes sent as they are, or the rest of a divided system-exclusive message
        Meta,             // 0xFF: `metaType` and its `bytes`
    };
    static constexpr std::uint8_t EndOfTrack = 0x2F;
    static constexpr std::uint8_t SetTempo = 0x51;

    std::uint32_t delta = 0;
    Kind kind = Kind::Channel;
    std::uint8_t status = 0;        // of a channel message, the running status applied
    std::uint8_t data[2] = {0, 0};  // of a channel message; the second is 0 for those that take one
    std::uint8_t metaType = 0;
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
};

class MidiTrackReader {
public:
    enum class Step {
        Event,    // `event` holds the next event
        End,      // the track ended: its End-of-Track event was read, or its chunk has no more bytes
        Damaged,  // an event cut off by the end of the chunk, or not an event (a data byte of 0x80 or more)
    };

    MidiTrackReader() = default;
    // The body of one "MTrk" chunk.
    MidiTrackReader(const std::uint8_t* body, std::size_t size) : track_(body, size) {}

    Step Next(MidiEvent& event);

private:
    bool ReadEvent(MidiEvent& event);

    ByteReader track_;
    std::uint8_t runningStatus_ = 0;
    bool ended_ = false;
};

}  // namespace platform::audio
