// A Standard MIDI File read through once before it is played: the header, every track chunk and every event
// checked to lie whole inside the file, and the piece's length in ticks taken. Only a piece read this way reaches
// the synthesiser, so a damaged file is refused when it is loaded, and the player knows beforehand whether the
// piece has any length at all. The piece keeps the file's bytes and where each track lies in them; its player reads
// the events from there as they become due (midi_sequencer.h).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/win32_base.h"

namespace platform::audio {

class MidiPiece {
public:
    // The piece, or nullptr when the bytes are not a whole Standard MIDI File: no "MThd" header, a format other
    // than 0, 1 and 2, a division in SMPTE frames or of 0, fewer track chunks than the header counts, a chunk or an
    // event cut off by the end of its file or track, a length number of more than 4 bytes, a data byte without a
    // status before it, a byte of 0x80 or more where a channel message puts a data byte (a status byte in its
    // place), a status byte of the wire's system messages.
    PLATFORM_API static std::shared_ptr<const MidiPiece> Read(std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // The end of the longest track in ticks (its End-of-Track event, or the end of its chunk).
    std::uint64_t LengthInTicks() const { return lengthInTicks_; }
    // No tracks, or nothing after the first tick: there is nothing to hear, and nothing to repeat.
    bool IsEmpty() const { return lengthInTicks_ == 0; }
    // Ticks a quarter note.
    std::uint32_t Division() const { return division_; }
    std::size_t TrackCount() const { return tracks_.size(); }
    // The body of track `index` (its "MTrk" chunk without tag and length), events whole.
    std::span<const std::uint8_t> Track(std::size_t index) const
    {
        return {bytes_.data() + tracks_[index].offset, tracks_[index].size};
    }

private:
    struct TrackPlace {
        std::size_t offset;
        std::size_t size;
    };

    MidiPiece() = default;

    std::vector<std::uint8_t> bytes_;
    std::vector<TrackPlace> tracks_;
    std::uint64_t lengthInTicks_ = 0;
    std::uint32_t division_ = 0;
};

}  // namespace platform::audio
