// A Standard MIDI File read through once before it is played: the header, every track chunk and every event
// checked to lie whole inside the file, and the piece's length in ticks taken. Only a piece read this way reaches
// the synthesiser, so a damaged file is refused when it is loaded, and the player knows beforehand whether the
// piece has any length at all.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32_base.h"

namespace platform::audio {

class MidiPiece {
public:
    // The piece, or nullptr when the bytes are not a whole Standard MIDI File: no "MThd" header, a format other
    // than 0, 1 and 2, a division in SMPTE frames or of 0, fewer track chunks than the header counts, a chunk or an
    // event cut off by the end of its file or track, a length number of more than 4 bytes, a data byte without a
    // status before it, a status byte of the wire's system messages.
    PLATFORM_API static std::shared_ptr<const MidiPiece> Read(std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // The end of the longest track in ticks (its End-of-Track event, or the end of its chunk).
    std::uint64_t LengthInTicks() const { return lengthInTicks_; }
    // No tracks, or nothing after the first tick: there is nothing to hear, and nothing to repeat.
    bool IsEmpty() const { return lengthInTicks_ == 0; }

private:
    MidiPiece(std::vector<std::uint8_t> bytes, std::uint64_t lengthInTicks)
        : bytes_(std::move(bytes)), lengthInTicks_(lengthInTicks)
    {
    }

    std::vector<std::uint8_t> bytes_;
    std::uint64_t lengthInTicks_;
};

}  // namespace platform::audio
