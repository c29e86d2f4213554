// The player of a piece: asked at the blocks the synthesiser renders, it hands over the events that have become due
// by then, and says when the next will be. It keeps FluidSynth's own player's reckoning of time, so a piece sounds as it did when that
// player played it: the milliseconds since the start, turned into ticks at the tempo of the last Set Tempo event
// (500,000 us a quarter note until one comes) and the tempo factor, with every tempo change counted from the
// step it was met in; the tracks are visited in their order, each handing over all its events due.
//
// Its work is bounded whatever the piece: a step hands over at most MaxEventsPerStep events, and the rest wait
// for the next steps (the first track still waiting goes first then). A piece of thousands of notes due at once
// thus plays them over a few seconds instead of holding the render that meets them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/midi_piece.h"
#include "audio/midi_track.h"

namespace platform::audio {

class MidiSequencer {
public:
    // Events handed over in one step at most. FluidSynth takes an event in a few microseconds even when all its
    // voices sound and one must be taken from another note, so a step's events cost a small part of the 1.45 ms a
    // block of 64 frames lasts at 44.1 kHz, and a render call of 1,024 frames a few milliseconds whatever the
    // piece. Real pieces stay under the bound: the densest moment of the game's tunes is a dozen events, a chord
    // with drums on several channels some twenty; a longer burst (a setup of every channel's controllers) waits a
    // block or two, a few milliseconds.
    static constexpr std::size_t MaxEventsPerStep = 32;

    class Receiver {
    public:
        virtual ~Receiver() = default;
        virtual void ChannelMessage(std::uint8_t status, std::uint8_t first, std::uint8_t second) = 0;
        // A system-exclusive message: its bytes after 0xF0, without the closing 0xF7.
        virtual void SystemExclusive(const std::uint8_t* bytes, std::size_t size) = 0;
    };

    // Plays `piece` (never null) from its start; the first step is at 0 ms.
    void Start(std::shared_ptr<const MidiPiece> piece);
    void Clear();
    // The tempo factor (1: as written), changed from `milliseconds` after the start on (no earlier than the last
    // step).
    void SetTempoFactor(double factor, long milliseconds);

    // Hands over to `receiver` the events due `milliseconds` after the start, at most `budget` of them (what it
    // hands over is taken from `budget`); those left over are due at the next step.
    void Step(long milliseconds, Receiver& receiver, std::size_t& budget);
    // Every track has handed over its last event (true also when nothing was started).
    bool Ended() const { return tracksLeft_ == 0; }
    // The first time, in milliseconds after the start, at which a step will have something to hand over at the
    // tempo now (that of the last step when events still wait from it); a step before then would hand over
    // nothing. Far ahead it says a time nearer, where a step finds nothing and asks again.
    long NextDueMs() const;

private:
    struct Track {
        MidiTrackReader reader;
        MidiEvent next;
        std::uint64_t nextTick = 0;  // of `next`
        bool ended = false;
    };

    // The tick reached `milliseconds` after the start, at the tempo now.
    std::uint64_t TickAt(long milliseconds) const;
    void ReadNext(Track& track);
    // Hands over the events of `track` due now, as long as `budget` lasts; false when it ran out.
    bool HandOver(Track& track, std::size_t& budget, Receiver& receiver);
    void Send(const MidiEvent& event, Receiver& receiver);
    void UpdateTempo();

    std::shared_ptr<const MidiPiece> piece_;
    std::vector<Track> tracks_;
    std::size_t tracksLeft_ = 0;
    std::size_t firstWaiting_ = 0;   // the track to start the next step with
    std::uint64_t earliestDue_ = 0;  // no track has an event due before this tick

    // FluidSynth's player's clock: the tick reached at `startMs`, and milliseconds a tick since then.
    std::uint32_t microsecondsPerQuarter_ = 500000;
    double factor_ = 1.0;
    float msPerTick_ = 0.0f;
    long startMs_ = 0;
    std::uint64_t startTick_ = 0;
    long nowMs_ = 0;
    std::uint64_t nowTick_ = 0;
};

}  // namespace platform::audio
