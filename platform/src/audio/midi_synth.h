// The General MIDI synthesiser of the music: FluidSynth with a SoundFont, playing one Standard MIDI File at a
// time. It renders only when the mixer asks, so the MIDI player's clock is the audio clock itself.
//
// The repeats are counted here, not by FluidSynth's player: its player plays each turn once, and a new one starts
// the next turn. FluidSynth's own looping starts the next turn within the same render as soon as one ends, so a
// piece of no length, or one it cannot read, would turn for ever inside one render call. Here a piece of no length
// is silence, and a turn is repeated only after it lasted ShortestRepeatedTurn: one render does a bounded amount of
// work whatever the piece, and a piece FluidSynth refuses is refused (and said) once.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/midi_piece.h"
#include "audio/mixer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace platform::audio {

class MidiSynth : public MixSource {
public:
    // nullptr when there is no SoundFont or it cannot be loaded (the reason goes to the audio report).
    static std::unique_ptr<MidiSynth> Create(unsigned rate);
    ~MidiSynth() override;
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // The rest is called with the mixer's lock held.
    // Starts the piece (never null) from its beginning, `plays` times in all (-1: for ever); a piece of no length
    // plays as silence. False when FluidSynth does not take it.
    bool Play(std::shared_ptr<const MidiPiece> piece, int plays);
    // Ends the piece; sounding notes are released.
    void Stop();
    void SetGain(float gain) { gain_ = gain; }
    void SetTempo(double factor);

    void RenderAdd(float* out, std::size_t frames) override;

    // A turn that ends sooner than this (in seconds of audio) is not repeated: the piece has ended.
    static constexpr double ShortestRepeatedTurn = 0.1;

private:
    explicit MidiSynth(unsigned rate) : rate_(rate) {}
    bool StartTurn();
    bool PlayedToTheEnd() const;
    void FollowTurn(std::size_t framesRendered);
    void DropPlayer();

    struct FluidDelete {
        void operator()(_fluid_hashtable_t* settings) const;
        void operator()(_fluid_synth_t* synth) const;
        void operator()(_fluid_player_t* player) const;  // stops it first
    };

    // Declared in the order they are made, so that they go in the opposite one.
    std::unique_ptr<_fluid_hashtable_t, FluidDelete> settings_;
    std::unique_ptr<_fluid_synth_t, FluidDelete> synth_;
    std::unique_ptr<_fluid_player_t, FluidDelete> player_;
    unsigned rate_;
    std::shared_ptr<const MidiPiece> piece_;
    int turnsLeft_ = 0;  // turns still to start after the one playing; -1: for ever
    std::size_t framesInTurn_ = 0;
    float gain_ = 1.0f;
    double tempo_ = 1.0;
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace platform::audio
