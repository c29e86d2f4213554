#include "audio/midi_synth.h"

#include <fluidsynth.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <mutex>
#include <string>

#include "audio/audio_report.h"
#include "audio/soundfont.h"

namespace platform::audio {

namespace {

// FluidSynth renders in blocks of this many frames, and its player's clock moves once a block.
constexpr std::size_t TurnCheckFrames = 64;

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
bool LoadSoundFont(fluid_synth_t* synth, const std::string& path)
{
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler lostByFluidSynthWhenRefused;
#endif
    return fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED;
}

}  // namespace

std::unique_ptr<MidiSynth> MidiSynth::Create(unsigned rate)
{
    const std::string soundFont = FindSoundFont();
    if (soundFont.empty()) {
        ReportAudioProblem(std::string("Music: no General MIDI SoundFont is installed (looked at ") +
                           SoundFontSearchText() + "); install timgm6mb-soundfont. Music stays silent.");
        return nullptr;
    }
    QuietFluidLog();
    std::unique_ptr<MidiSynth> synth(new MidiSynth(rate));
    synth->settings_.reset(new_fluid_settings());
    if (!synth->settings_) return nullptr;
    fluid_settings_setnum(synth->settings_.get(), "synth.sample-rate", static_cast<double>(rate));
    fluid_settings_setnum(synth->settings_.get(), "synth.gain", 0.4);
    fluid_settings_setint(synth->settings_.get(), "synth.threadsafe-api", 0);
    fluid_settings_setstr(synth->settings_.get(), "player.timing-source", "sample");
    synth->synth_.reset(new_fluid_synth(synth->settings_.get()));
    if (!synth->synth_ || !LoadSoundFont(synth->synth_.get(), soundFont)) {
        ReportAudioProblem("Music: the SoundFont " + soundFont + " cannot be loaded. Music stays silent.");
        return nullptr;
    }
    return synth;
}

void MidiSynth::FluidDelete::operator()(_fluid_hashtable_t* settings) const { delete_fluid_settings(settings); }

void MidiSynth::FluidDelete::operator()(_fluid_synth_t* synth) const { delete_fluid_synth(synth); }

void MidiSynth::FluidDelete::operator()(_fluid_player_t* player) const
{
    fluid_player_stop(player);
    delete_fluid_player(player);
}

MidiSynth::~MidiSynth() = default;

void MidiSynth::DropPlayer() { player_.reset(); }

bool MidiSynth::Play(std::shared_ptr<const MidiPiece> piece, int plays)
{
    DropPlayer();
    fluid_synth_system_reset(synth_.get());
    piece_ = std::move(piece);
    turnsLeft_ = plays < 0 ? -1 : plays;
    if (piece_->IsEmpty()) return true;
    return StartTurn();
}

// A player of its own for each turn, which plays the piece once.
bool MidiSynth::StartTurn()
{
    DropPlayer();
    framesInTurn_ = 0;
    player_.reset(new_fluid_player(synth_.get()));
    const std::vector<std::uint8_t>& file = piece_->Bytes();
    if (!player_ || fluid_player_add_mem(player_.get(), file.data(), file.size()) != FLUID_OK) {
        DropPlayer();
        return false;
    }
    fluid_player_set_loop(player_.get(), 1);
    fluid_player_set_tempo(player_.get(), FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
    if (fluid_player_play(player_.get()) != FLUID_OK) {
        DropPlayer();
        return false;
    }
    if (turnsLeft_ > 0) --turnsLeft_;
    return true;
}

// FluidSynth's player has sent the piece's last event. (Its status says done only later on the last turn, once
// the notes have rung out. The length is the piece's own: FluidSynth walks every event to tell its length.)
bool MidiSynth::PlayedToTheEnd() const
{
    const int tick = fluid_player_get_current_tick(player_.get());
    return tick > 0 && static_cast<std::uint64_t>(tick) >= piece_->LengthInTicks();
}

void MidiSynth::FollowTurn(std::size_t framesRendered)
{
    framesInTurn_ += framesRendered;
    const bool done = fluid_player_get_status(player_.get()) == FLUID_PLAYER_DONE;
    if (turnsLeft_ != 0 && (done || PlayedToTheEnd())) {
        if (framesInTurn_ >= ShortestRepeatedTurn * rate_) {
            fluid_synth_system_reset(synth_.get());  // as FluidSynth's player does between its own turns
            if (!StartTurn()) ReportAudioProblem("Music: FluidSynth did not start the piece again; it stops.");
            return;
        }
        turnsLeft_ = 0;  // too short to repeat: this turn is the last one
    }
    if (done) DropPlayer();
}

void MidiSynth::Stop()
{
    DropPlayer();
    fluid_synth_all_notes_off(synth_.get(), -1);
}

void MidiSynth::SetTempo(double factor)
{
    tempo_ = factor;
    if (player_) fluid_player_set_tempo(player_.get(), FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
}

void MidiSynth::RenderAdd(float* out, std::size_t frames)
{
    if (!player_ && fluid_synth_get_active_voice_count(synth_.get()) == 0) return;
    left_.assign(frames, 0.0f);
    right_.assign(frames, 0.0f);
    // Block by block, so that a turn that ends is followed up where it ends.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(frames - done, TurnCheckFrames);
        fluid_synth_write_float(synth_.get(), static_cast<int>(block), left_.data() + done, 0, 1, right_.data() + done,
                                0, 1);
        done += block;
        if (player_) FollowTurn(block);
    }
    for (std::size_t i = 0; i < frames; ++i) {
        out[i * 2] += gain_ * left_[i];
        out[i * 2 + 1] += gain_ * right_[i];
    }
}

}  // namespace platform::audio
