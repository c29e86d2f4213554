#include "audio/midi_sequencer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::audio {

namespace {

constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint8_t EndOfExclusive = 0xF7;

}  // namespace

void MidiSequencer::Start(std::shared_ptr<const MidiPiece> piece)
{
    piece_ = std::move(piece);
    tracks_.assign(piece_->TrackCount(), Track{});
    tracksLeft_ = tracks_.size();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const std::span<const std::uint8_t> body = piece_->Track(i);
        tracks_[i].reader = MidiTrackReader(body.data(), body.size());
        ReadNext(tracks_[i]);
    }
    firstWaiting_ = 0;
    earliestDue_ = 0;
    microsecondsPerQuarter_ = 500000;
    nowMs_ = 0;
    nowTick_ = 0;
    UpdateTempo();
}

void MidiSequencer::Clear()
{
    piece_.reset();
    tracks_.clear();
    tracksLeft_ = 0;
}

void MidiSequencer::SetTempoFactor(double factor, long milliseconds)
{
    factor_ = factor;
    if (!piece_) return;
    if (milliseconds > nowMs_) {
        nowTick_ = TickAt(milliseconds);
        nowMs_ = milliseconds;
    }
    UpdateTempo();
}

// As FluidSynth reckons it: the tempo in milliseconds a tick as a float, divided by the factor, counted from the
// step that is now.
void MidiSequencer::UpdateTempo()
{
    msPerTick_ = static_cast<float>(microsecondsPerQuarter_) / static_cast<float>(piece_->Division()) / 1000.0f;
    msPerTick_ /= static_cast<float>(factor_);
    startMs_ = nowMs_;
    startTick_ = nowTick_;
}

void MidiSequencer::ReadNext(Track& track)
{
    if (track.reader.Next(track.next) == MidiTrackReader::Step::Event) {
        track.nextTick += track.next.delta;
        return;
    }
    track.ended = true;  // its end, or damage the piece's check has already refused
    --tracksLeft_;
}

std::uint64_t MidiSequencer::TickAt(long milliseconds) const
{
    if (msPerTick_ <= 0.0f) return Never;  // a tempo of 0 has every event due at once
    const double ticks = static_cast<double>(milliseconds - startMs_) / msPerTick_ + 0.5;
    return ticks < static_cast<double>(Never - startTick_) ? startTick_ + static_cast<std::uint64_t>(ticks) : Never;
}

long MidiSequencer::NextDueMs() const
{
    constexpr long FarAhead = 60000;
    if (earliestDue_ <= nowTick_) return nowMs_;
    // From the tempo, then made sure of by the reckoning of the steps themselves, which rounds in floats.
    const double ahead = (static_cast<double>(earliestDue_ - startTick_) - 0.5) * msPerTick_;
    if (ahead > static_cast<double>(nowMs_ - startMs_ + FarAhead)) return nowMs_ + FarAhead;
    long due = std::max(nowMs_ + 1, startMs_ + static_cast<long>(std::ceil(ahead)));
    while (due > nowMs_ + 1 && TickAt(due - 1) >= earliestDue_) --due;
    while (TickAt(due) < earliestDue_) ++due;
    return due;
}

void MidiSequencer::Step(long milliseconds, Receiver& receiver, std::size_t& budget)
{
    nowMs_ = milliseconds;
    nowTick_ = TickAt(milliseconds);
    if (tracksLeft_ == 0 || earliestDue_ > nowTick_) return;
    for (std::size_t n = 0; n < tracks_.size(); ++n) {
        const std::size_t index = (firstWaiting_ + n) % tracks_.size();
        if (!HandOver(tracks_[index], budget, receiver)) {
            firstWaiting_ = index;
            earliestDue_ = 0;
            return;
        }
    }
    firstWaiting_ = 0;
    earliestDue_ = Never;
    for (const Track& track : tracks_)
        if (!track.ended) earliestDue_ = std::min(earliestDue_, track.nextTick);
}

bool MidiSequencer::HandOver(Track& track, std::size_t& budget, Receiver& receiver)
{
    while (!track.ended && track.nextTick <= nowTick_) {
        if (budget == 0) return false;
        --budget;
        Send(track.next, receiver);
        ReadNext(track);
    }
    return true;
}

// What FluidSynth's player passes on: channel messages and system-exclusive messages go to the synthesiser, Set
// Tempo changes the clock; the other meta events and escaped bytes mean nothing to it.
void MidiSequencer::Send(const MidiEvent& event, Receiver& receiver)
{
    switch (event.kind) {
    case MidiEvent::Kind::Channel: receiver.ChannelMessage(event.status, event.data[0], event.data[1]); break;
    case MidiEvent::Kind::SystemExclusive: {
        std::size_t size = event.size;
        if (size > 0 && event.bytes[size - 1] == EndOfExclusive) --size;
        if (size > 0) receiver.SystemExclusive(event.bytes, size);
        break;
    }
    case MidiEvent::Kind::Meta:
        if (event.metaType == MidiEvent::SetTempo && event.size == 3) {
            microsecondsPerQuarter_ = event.bytes[0] << 16 | event.bytes[1] << 8 | event.bytes[2];
            UpdateTempo();
        }
        break;
    case MidiEvent::Kind::Escape: break;
    }
}

}  // namespace platform::audio
