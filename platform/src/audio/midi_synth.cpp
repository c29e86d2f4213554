#include "audio/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "audio/audio_report.h"
#include "audio/soundfont.h"
#include "platform/music_testing.h"
#include "platform/sanitizers.h"

#if defined(VEL_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::audio {

namespace {

std::atomic<MusicRenderHook> renderHook{nullptr};
std::atomic<SoundFontLoadHook> loadHook{nullptr};

void LogFluidError(int, const char* message, void*) { ReportAudioProblem(std::string("FluidSynth: ") + message); }

// FluidSynth's own chatter stays quiet; its errors go to the audio report.
void QuietFluidLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        fluid_set_log_function(FLUID_ERR, &LogFluidError, nullptr);
    });
}

// Loads the SoundFont into the synthesiser. A damaged one that FluidSynth refuses (a zone naming a sample or an
// instrument the file does not hold) loses the zones FluidSynth had already made: the library keeps no hold on them
// and hands nothing back to be freed. The leak checker of the sanitizer build is therefore told not to count what
// the load allocates on this thread; what the synthesiser holds afterwards is freed with it as ever.
bool LoadSoundFontInto(fluid_synth_t* synth, const std::string& path)
{
#if defined(VEL_ADDRESS_SANITIZER)
    const __lsan::ScopedDisabler lostByFluidSynthWhenRefused;
#endif
    if (const SoundFontLoadHook hook = loadHook.load()) hook();
    return fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED;
}

}  // namespace

MidiSynth::MidiSynth(unsigned rate, const std::string& soundFont)
    : rate_(rate), soundFont_(soundFont), soundFontStamp_(audio::SoundFontStamp(soundFont))
{
}

std::unique_ptr<MidiSynth> MidiSynth::Create(unsigned rate)
{
    const std::string soundFont = FindSoundFont();
    if (soundFont.empty()) {
        ReportAudioProblem(std::string("Music: no General MIDI SoundFont is installed (looked at ") +
                           SoundFontSearchText() + "); install timgm6mb-soundfont. Music stays silent.");
        return nullptr;
    }
    std::unique_ptr<MidiSynth> synth(new MidiSynth(rate, soundFont));
    if (!synth->MakeParts()) return nullptr;
    synth->loaded_ = true;
    return synth;
}

std::unique_ptr<MidiSynth> MidiSynth::CreateEmpty(unsigned rate, const std::string& soundFont)
{
    return std::unique_ptr<MidiSynth>(new MidiSynth(rate, soundFont));
}

void MidiSynth::LoadSoundFont()
{
    if (MakeParts()) loaded_.store(true, std::memory_order_release);
}

bool MidiSynth::MakeParts()
{
    QuietFluidLog();
    settings_.reset(new_fluid_settings());
    if (!settings_) return false;
    fluid_settings_setnum(settings_.get(), "synth.sample-rate", static_cast<double>(rate_));
    fluid_settings_setnum(settings_.get(), "synth.gain", 0.4);
    fluid_settings_setint(settings_.get(), "synth.threadsafe-api", 0);
    synth_.reset(new_fluid_synth(settings_.get()));
    if (!synth_ || !LoadSoundFontInto(synth_.get(), soundFont_)) {
        ReportAudioProblem("Music: the SoundFont " + soundFont_ + " cannot be loaded. Music stays silent.");
        return false;
    }
    event_.reset(new_fluid_midi_event());
    return event_ && MakeClock();
}

// FluidSynth's sequencer timed by the samples FluidSynth renders: a client of ours that it calls back, and the event
// that asks it to.
bool MidiSynth::MakeClock()
{
    constexpr int TimedBySamples = 0;
    clock_.reset(new_fluid_sequencer2(TimedBySamples));
    nextStep_.reset(new_fluid_event());
    if (!clock_ || !nextStep_ || fluid_sequencer_register_fluidsynth(clock_.get(), synth_.get()) == FLUID_FAILED)
        return false;
    player_ = fluid_sequencer_register_client(clock_.get(), "player", &MidiSynth::OnBlock, this);
    if (player_ == FLUID_FAILED) return false;
    fluid_event_set_source(nextStep_.get(), -1);
    fluid_event_set_dest(nextStep_.get(), player_);
    fluid_event_timer(nextStep_.get(), nullptr);
    return true;
}

void MidiSynth::FluidDelete::operator()(_fluid_hashtable_t* settings) const { delete_fluid_settings(settings); }

void MidiSynth::FluidDelete::operator()(_fluid_synth_t* synth) const { delete_fluid_synth(synth); }

void MidiSynth::FluidDelete::operator()(_fluid_midi_event_t* event) const { delete_fluid_midi_event(event); }

void MidiSynth::FluidDelete::operator()(_fluid_sequencer_t* sequencer) const { delete_fluid_sequencer(sequencer); }

void MidiSynth::FluidDelete::operator()(_fluid_event_t* event) const { delete_fluid_event(event); }

// The clock goes first: it calls its clients once more as it goes, while the rest is still whole.
MidiSynth::~MidiSynth() { clock_.reset(); }

void MidiSynth::Post(Command command)
{
    std::lock_guard<std::mutex> hold(commandsLock_);
    commands_.push_back(std::move(command));
    commandsWaiting_ = true;
}

void MidiSynth::Play(std::shared_ptr<const MidiPiece> piece, int plays)
{
    Post({Command::Kind::Play, std::move(piece), plays, 0.0});
}

void MidiSynth::Stop() { Post({Command::Kind::Stop, nullptr, 0, 0.0}); }

void MidiSynth::SetGain(float gain) { Post({Command::Kind::Gain, nullptr, 0, gain}); }

void MidiSynth::SetTempo(double factor) { Post({Command::Kind::Tempo, nullptr, 0, factor}); }

void MidiSynth::TakeCommands()
{
    {
        std::lock_guard<std::mutex> hold(commandsLock_);
        if (!commandsWaiting_) return;
        taken_.swap(commands_);
        commandsWaiting_ = false;
    }
    for (Command& command : taken_) Apply(command);
    taken_.clear();
}

void MidiSynth::Apply(Command& command)
{
    switch (command.kind) {
    case Command::Kind::Play:
        fluid_synth_system_reset(synth_.get());
        piece_ = std::move(command.piece);
        turnsLeft_ = command.plays < 0 ? -1 : command.plays;
        if (turnsLeft_ > 0) --turnsLeft_;
        playing_ = !piece_->IsEmpty();
        if (!playing_) {
            sequencer_.Clear();
            return;
        }
        sequencer_.Start(piece_);
        turnBegun_ = false;
        AskAt(NextBlockMs());
        return;
    case Command::Kind::Stop:
        playing_ = false;
        sequencer_.Clear();
        fluid_synth_all_notes_off(synth_.get(), -1);
        return;
    case Command::Kind::Gain: gain_ = static_cast<float>(command.value); return;
    case Command::Kind::Tempo:
        if (!playing_ || !turnBegun_) {
            sequencer_.SetTempoFactor(command.value, 0);
            return;
        }
        // From the block rendered last, where the step that was asked for every block used to count it from.
        sequencer_.SetTempoFactor(command.value,
                                  static_cast<long>(fluid_sequencer_get_tick(clock_.get()) - turnStartMs_));
        AskForNextStep();
        return;
    }
}

// While its SoundFont loads aside, the synthesiser is silent but not asleep when commands wait: the device renders
// on, and the commands are taken at the first render after the load.
bool MidiSynth::IsSilent()
{
    {
        std::lock_guard<std::mutex> hold(commandsLock_);
        if (commandsWaiting_) return false;
    }
    return !Loaded() || (ahead_ == 0 && !playing_ && fluid_synth_get_active_voice_count(synth_.get()) == 0);
}

void MidiSynth::AskAt(unsigned int at)
{
    fluid_sequencer_t* clock = clock_.get();
    if (stepAsked_) fluid_sequencer_remove_events(clock, -1, player_, FLUID_SEQ_TIMER);
    stepAsked_ = true;
    fluid_sequencer_send_at(clock, nextStep_.get(), at, 1);
}

// Inside a call the sequencer's clock stands at this block: the next tick is the next block's (every block moves it
// on by at least a millisecond at the rates a sound card runs at). Outside one it stands at the last block rendered,
// and its own tick is the next block's.
unsigned int MidiSynth::NextBlockMs() const { return fluid_sequencer_get_tick(clock_.get()) + (inBlockCall_ ? 1 : 0); }

void MidiSynth::AskForNextStep()
{
    // In the turn's milliseconds: the clock's unsigned arithmetic keeps them whole across its wrap after 49 days.
    const auto nextBlock = static_cast<long>(NextBlockMs() - turnStartMs_);
    AskAt(turnStartMs_ + static_cast<unsigned int>(std::max(sequencer_.NextDueMs(), nextBlock)));
}

void MidiSynth::OnBlock(unsigned int, fluid_event_t* event, fluid_sequencer_t* clock, void* self)
{
    if (fluid_event_get_type(event) != FLUID_SEQ_TIMER) return;  // the clock letting its clients go
    auto* synth = static_cast<MidiSynth*>(self);
    synth->stepAsked_ = false;
    synth->inBlockCall_ = true;
    if (synth->playing_) synth->FollowPiece(fluid_sequencer_get_tick(clock));
    synth->inBlockCall_ = false;
}

// What the player sends reaches the voices at the start of the next block, as what FluidSynth's own player sends
// from the same place does.
void MidiSynth::FollowPiece(unsigned int now)
{
    if (!turnBegun_) {
        turnBegun_ = true;
        turnStartMs_ = now;
    }
    auto turnMs = static_cast<long>(now - turnStartMs_);
    std::size_t budget = MidiSequencer::MaxEventsPerStep;
    sequencer_.Step(turnMs, *this, budget);
    if (sequencer_.Ended()) {
        if (turnsLeft_ == 0 || turnMs < static_cast<long>(ShortestRepeatedTurn * 1000.0)) {
            // The last turn, or one too short to repeat: what still sounds rings out, as after FluidSynth's player,
            // but a note the piece left on is released, as a stop releases it.
            playing_ = false;
            fluid_synth_all_notes_off(synth_.get(), -1);
            return;
        }
        // As FluidSynth's player turns back: the synthesiser reset, and the piece's first events sent in the same
        // step, within what is left of the step's bound.
        fluid_synth_system_reset(synth_.get());
        sequencer_.Start(piece_);
        turnStartMs_ = now;
        turnMs = 0;
        if (turnsLeft_ > 0) --turnsLeft_;
        sequencer_.Step(turnMs, *this, budget);
    }
    AskForNextStep();
}

void MidiSynth::ChannelMessage(std::uint8_t status, std::uint8_t first, std::uint8_t second)
{
    constexpr std::uint8_t PitchBend = 0xE0;
    fluid_midi_event_t* event = event_.get();
    fluid_midi_event_set_type(event, status & 0xF0);
    fluid_midi_event_set_channel(event, status & 0x0F);
    fluid_midi_event_set_key(event, first);
    fluid_midi_event_set_velocity(event, second);
    if ((status & 0xF0) == PitchBend) {
        fluid_midi_event_set_pitch(event, (second & 0x7F) << 7 | (first & 0x7F));
        fluid_midi_event_set_velocity(event, 0);
    }
    fluid_synth_handle_midi_event(synth_.get(), event);
}

void MidiSynth::SystemExclusive(const std::uint8_t* bytes, std::size_t size)
{
    fluid_synth_sysex(synth_.get(), reinterpret_cast<const char*>(bytes), static_cast<int>(size), nullptr, nullptr,
                      nullptr, 0);
}

void MidiSynth::RenderAdd(float* out, std::size_t frames)
{
    if (!Loaded()) return;
    TakeCommands();
    while (frames > 0) {
        if (ahead_ == 0 && !RenderAhead()) return;
        const std::size_t now = std::min(frames, ahead_);
        const float* from = music_.data() + (ChunkFrames - ahead_) * 2;
        for (std::size_t i = 0; i < now * 2; ++i) out[i] += gain_ * from[i];
        out += now * 2;
        frames -= now;
        ahead_ -= now;
    }
}

// One call, of the size FluidSynth's own SDL driver asks for: FluidSynth calls the clock at the start of each block
// inside it, and renders the blocks between those that the player sends something at in one go. Each call into it
// enters its thread pool, at a cost of its own, so the music is rendered ahead by as much as FluidSynth's driver
// renders at once, whatever the device's buffer, and the device's buffers take from it.
bool MidiSynth::RenderAhead()
{
    if (!playing_ && fluid_synth_get_active_voice_count(synth_.get()) == 0) return false;
    if (const MusicRenderHook hook = renderHook.load()) hook();
    music_.resize(ChunkFrames * 2);  // FluidSynth writes every frame
    fluid_synth_write_float(synth_.get(), static_cast<int>(ChunkFrames), music_.data(), 0, 2, music_.data(), 1, 2);
    ahead_ = ChunkFrames;
    return true;
}

}  // namespace platform::audio

namespace platform {

void SetMusicRenderHook(MusicRenderHook hook) { audio::renderHook = hook; }

void SetSoundFontLoadHook(SoundFontLoadHook hook) { audio::loadHook = hook; }

}  // namespace platform
