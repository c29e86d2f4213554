#include "audio/midi_track.h"

namespace platform::audio {

namespace {

constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t SystemExclusiveStatus = 0xF0;
constexpr std::uint8_t EscapeStatus = 0xF7;

// The data bytes a channel message takes after its status byte: one for a program change and channel pressure,
// two for the others.
std::size_t DataBytesOf(std::uint8_t status)
{
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// A data byte has its high bit clear; a byte with it set where the format puts a data byte is damage, which a
// synthesiser would be left to make sense of.
bool IsDataByte(std::uint8_t byte) { return !(byte & 0x80); }

}  // namespace

MidiTrackReader::Step MidiTrackReader::Next(MidiEvent& event)
{
    if (ended_ || track_.AtEnd()) return Step::End;
    if (!ReadEvent(event)) return Step::Damaged;
    ended_ = event.kind == MidiEvent::Kind::Meta && event.metaType == MidiEvent::EndOfTrack;
    return Step::Event;
}

bool MidiTrackReader::ReadEvent(MidiEvent& event)
{
    event = MidiEvent{};
    std::uint8_t first = 0;
    if (!track_.VariableLength(event.delta) || !track_.Byte(first)) return false;
    if (first == MetaStatus) {
        event.kind = MidiEvent::Kind::Meta;
        return track_.Byte(event.metaType) && track_.VariableLength(event.size) && track_.Pass(event.size, event.bytes);
    }
    if (first == SystemExclusiveStatus || first == EscapeStatus) {
        event.kind = first == EscapeStatus ? MidiEvent::Kind::Escape : MidiEvent::Kind::SystemExclusive;
        return track_.VariableLength(event.size) && track_.Pass(event.size, event.bytes);
    }
    std::size_t dataLeft = 0;
    if (!IsDataByte(first)) {
        if (first >= 0xF0) return false;  // a system message of the wire, never stored in a file
        runningStatus_ = first;
        dataLeft = DataBytesOf(first);
    } else {
        if (runningStatus_ == 0) return false;  // a data byte without a status before it
        event.data[0] = first;                  // running status: `first` was the first data byte
        dataLeft = DataBytesOf(runningStatus_) - 1;
    }
    event.status = runningStatus_;
    for (std::uint8_t* data = event.data + (IsDataByte(first) ? 1 : 0); dataLeft > 0; --dataLeft, ++data)
        if (!track_.Byte(*data) || !IsDataByte(*data)) return false;
    return true;
}

}  // namespace platform::audio
