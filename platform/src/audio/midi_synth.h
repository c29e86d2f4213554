// The General MIDI synthesiser of the music: FluidSynth with a SoundFont, playing one Standard MIDI File at a
// time through a player of our own (midi_sequencer.h). It renders only when the mixer asks, so the player's
// clock is the audio clock itself: FluidSynth's sequencer, timed by the samples rendered, calls the player at the
// start of a block FluidSynth renders, where FluidSynth's own player would be called, with the same milliseconds,
// so what the player sends is heard from the next block on, and a piece sounds exactly as it did with that player
// (rendered in the same calls). The player is called at the blocks where it has something due, not at every one
// (FluidSynth's own player is asked every block, and has nothing to do at most of them). The music is rendered
// ahead in calls into FluidSynth of the size its own SDL driver makes (ChunkFrames), whatever the events in them:
// FluidSynth itself renders the blocks between those the player sends something at in one go, as it does for its
// own player.
//
// The game's thread never waits on a render: Play, Stop, SetGain and SetTempo only leave a command, which the
// rendering thread takes at the start of its next render, so every FluidSynth object is used by that thread alone
// once the synthesiser is made (until then only by the thread that makes it, and afterwards by the one that frees
// it).
// A render's work is bounded whatever the piece: the player hands over a bounded number of events a block, and
// nothing is parsed while playing (the piece was checked when it was loaded, and its events are read as they
// become due).
//
// The repeats are counted here. Each turn plays the piece once; the next starts as FluidSynth's player turns back:
// the synthesiser reset and the piece's first events sent at the step that met the last turn's end. After the last
// turn what sounds rings out, but for notes the piece left on, which are released. A piece of no length is
// silence, and a turn is repeated only after it lasted ShortestRepeatedTurn.
//
// Making one loads the General MIDI SoundFont, a good part of a second. A synthesiser can also be made empty and
// load its SoundFont later on another thread (music_synth_maker.h): it is silent, and keeps the commands it is
// given, until the SoundFont is in.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/midi_piece.h"
#include "audio/midi_sequencer.h"
#include "audio/mixer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_midi_event_t;
struct _fluid_sequencer_t;
struct _fluid_event_t;

namespace platform::audio {

class MidiSynth : public MixSource, private MidiSequencer::Receiver {
public:
    // nullptr when there is no SoundFont or it cannot be loaded (the reason goes to the audio report).
    static std::unique_ptr<MidiSynth> Create(unsigned rate);
    // A synthesiser that has yet to load `soundFont` (found before): silent until LoadSoundFont has.
    static std::unique_ptr<MidiSynth> CreateEmpty(unsigned rate, const std::string& soundFont);
    ~MidiSynth() override;
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Commands, from any thread; they take effect at the start of the next render.
    // Starts the piece (never null) from its beginning, `plays` times in all (-1: for ever); a piece of no length
    // plays as silence.
    void Play(std::shared_ptr<const MidiPiece> piece, int plays);
    // Ends the piece; sounding notes are released.
    void Stop();
    void SetGain(float gain);
    void SetTempo(double factor);
    // Loads the SoundFont of an empty synthesiser, once, on any thread but the rendering one. Should it fail, the
    // reason goes to the audio report and the synthesiser stays silent.
    void LoadSoundFont();
    // The SoundFont is in: the synthesiser can sound. From any thread.
    bool Loaded() const { return loaded_.load(std::memory_order_acquire); }
    // The stamp of its SoundFont file (soundfont.h).
    const std::string& SoundFontStamp() const { return soundFontStamp_; }

    // The rendering thread's side.
    void RenderAdd(float* out, std::size_t frames) override;
    bool IsSilent() override;

    // A turn that ends sooner than this (in seconds of audio) is not repeated: the piece has ended.
    static constexpr double ShortestRepeatedTurn = 0.1;
    // The music is rendered this many frames at a time, as FluidSynth's own SDL driver renders it (46 ms at 44.1 kHz),
    // and heard as the device's buffers take it: the commands are heard from the next of these on.
    static constexpr std::size_t ChunkFrames = 2048;

private:
    struct Command {
        enum class Kind {
            Play,
            Stop,
            Gain,
            Tempo
        } kind;
        std::shared_ptr<const MidiPiece> piece;
        int plays = 0;
        double value = 0.0;
    };

    MidiSynth(unsigned rate, const std::string& soundFont);
    // Makes FluidSynth's parts and loads the SoundFont into them; false, with the reason in the audio report, when
    // it cannot.
    bool MakeParts();
    // Renders the next ChunkFrames frames; false, with nothing rendered, when there is nothing to hear.
    bool RenderAhead();
    bool MakeClock();
    void Post(Command command);
    void TakeCommands();
    void Apply(Command& command);
    // Has the clock call FollowPiece at the start of the first block FluidSynth renders at `at` milliseconds or
    // later, in place of any call asked for before.
    void AskAt(unsigned int at);
    // The clock's milliseconds at the next block FluidSynth renders.
    unsigned int NextBlockMs() const;
    // Asks for the step at the first block where the piece has something due, the next block at the earliest.
    void AskForNextStep();
    static void OnBlock(unsigned int time, _fluid_event_t* event, _fluid_sequencer_t* clock, void* self);
    // The piece's step at the start of the block that the clock reads `now` milliseconds at.
    void FollowPiece(unsigned int now);

    void ChannelMessage(std::uint8_t status, std::uint8_t first, std::uint8_t second) override;
    void SystemExclusive(const std::uint8_t* bytes, std::size_t size) override;

    struct FluidDelete {
        void operator()(_fluid_hashtable_t* settings) const;
        void operator()(_fluid_synth_t* synth) const;
        void operator()(_fluid_midi_event_t* event) const;
        void operator()(_fluid_sequencer_t* sequencer) const;
        void operator()(_fluid_event_t* event) const;
    };

    // Declared in the order they are made, so that they go in the opposite one.
    std::unique_ptr<_fluid_hashtable_t, FluidDelete> settings_;
    std::unique_ptr<_fluid_synth_t, FluidDelete> synth_;
    std::unique_ptr<_fluid_midi_event_t, FluidDelete> event_;  // what the player sends, one at a time
    std::unique_ptr<_fluid_sequencer_t, FluidDelete> clock_;
    std::unique_ptr<_fluid_event_t, FluidDelete> nextStep_;  // the clock's call for the next step
    int player_ = -1;                                        // as the clock's client
    unsigned rate_;
    std::string soundFont_;
    std::string soundFontStamp_;
    std::atomic<bool> loaded_{false};  // set once FluidSynth's parts above are made and hold the SoundFont

    std::mutex commandsLock_;
    std::vector<Command> commands_;  // left by the game's thread
    bool commandsWaiting_ = false;   // under commandsLock_

    // The rendering thread's own.
    std::vector<Command> taken_;
    std::shared_ptr<const MidiPiece> piece_;
    MidiSequencer sequencer_;
    bool playing_ = false;
    bool turnBegun_ = false;  // the turn's time has started (at its first step)
    bool stepAsked_ = false;  // the clock will call for a step
    bool inBlockCall_ = false;
    int turnsLeft_ = 0;             // turns still to start after the one playing; -1: for ever
    unsigned int turnStartMs_ = 0;  // the clock's milliseconds at the first step of the turn playing
    float gain_ = 1.0f;
    std::vector<float> music_;  // interleaved stereo, rendered ahead
    std::size_t ahead_ = 0;     // frames of it still to be heard, at its end
};

}  // namespace platform::audio
