/*
 * Mixes the sound buffers' voices and the added sources into interleaved 16-bit stereo. Render
 * works in chunks. Under the lock it checks for silence, mixes the voices into a float buffer and
 * copies the source list. After the lock is released the sources add their sound, and the chunk is
 * converted. WaitForSound and Close share that lock with SoundStarts, so a render thread waiting
 * for sound wakes when a sound starts or when the mixer closes.
 */
#include "audio/mixer.h"

#include <algorithm>

namespace platform::audio {

void Mixer::AddVoice(Voice* voice) { voices_.push_back(voice); }

// Removes every entry equal to the pointer, so a voice added twice is gone after one call.
void Mixer::RemoveVoice(Voice* voice) { std::erase(voices_, voice); }

void Mixer::AddSource(std::shared_ptr<MixSource> source) { sources_.push_back(std::move(source)); }

void Mixer::RemoveSource(MixSource* source)
{
    // Matched by raw pointer. The shared_ptr may still sit in rendering_, which keeps the source
    // alive until that render clears the list.
    std::erase_if(sources_, [source](const std::shared_ptr<MixSource>& s) { return s.get() == source; });
}

void Mixer::CommitDeferred()
{
    // Pending settings become current for the listener and for every voice at once, so a batch of
    // deferred changes is heard together from the next chunk.
    listener_.Commit();
    for (Voice* voice : voices_) voice->place.Commit();
}

StereoGain Mixer::VoiceGain(const Voice& voice) const
{
    // While voices are inaudible they still advance in MixVoices; only their gain is zero.
    if (!voicesAudible_) return {0.0f, 0.0f};
    const float level = GainFromHundredthsOfDb(voice.volume);
    if (!voice.positional) return {level, level};
    const ListenerPlace& ear = listener_.current;
    const BufferPlace& at = voice.place.current;
    const Placement placed = PlaceSource(at.position, ear.position, ear.front, ear.top);
    // Clamped to maxDistance, so beyond it the distance gain stops falling.
    const float distance = std::min(placed.distance, at.maxDistance);
    const Vector3 toListener{ear.position.x - at.position.x, ear.position.y - at.position.y,
                             ear.position.z - at.position.z};
    const float loudness =
        level * DistanceGain(distance, at.minDistance, ear.rolloffFactor) *
        ConeGain(toListener, at.coneOrientation, at.coneInside, at.coneOutside, at.coneOutsideVolume);
    const StereoGain pan = ConstantPowerPan(placed.lateral);
    return {pan.left * loudness, pan.right * loudness};
}

void Mixer::MixVoices(float* mix, std::size_t frames)
{
    // Zero-filled so that voices and then sources can add into it; frames * 2 floats for left and
    // right.
    std::fill(mix, mix + frames * 2, 0.0f);
    for (Voice* voice : voices_) {
        if (!voice->playing || !voice->samples) continue;
        const SampleStore& store = *voice->samples;
        const ResampleRun run{&store.format, store.bytes.data(), store.FrameCount(), voice->looping};
        const std::size_t made = ResampleAdd(run, voice->position, rate_, VoiceGain(*voice), mix, frames);
        // A short count means a non-looping voice ran out of samples, so it stops and rewinds for
        // its next play.
        if (made < frames) {
            voice->playing = false;
            voice->position = 0.0;
        }
    }
}

bool Mixer::SilentNow()
{
    for (const Voice* voice : voices_)
        if (voice->playing && voice->samples) return false;
    for (const std::shared_ptr<MixSource>& source : sources_)
        if (!source->IsSilent()) return false;
    return true;
}

bool Mixer::Render(std::int16_t* out, std::size_t frames)
{
    constexpr std::size_t chunk = 1024;
    // Stereo floats for one chunk, so a request of 2500 frames is done as 1024, 1024 and 452.
    float mix[chunk * 2];
    bool silent = true;
    while (frames > 0) {
        const std::size_t now = std::min(frames, chunk);
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Once any chunk finds something sounding, silent stays false and SilentNow is no
            // longer called.
            silent = silent && SilentNow();
            MixVoices(mix, now);
            // The copy holds a reference to each source while it renders without the lock, even if
            // RemoveSource runs meanwhile.
            rendering_ = sources_;
        }
        for (const std::shared_ptr<MixSource>& source : rendering_) source->RenderAdd(mix, now);
        rendering_.clear();
        ToSamples16(mix, out, now * 2);
        out += now * 2;
        frames -= now;
    }
    return silent;
}

bool Mixer::WaitForSound()
{
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate is checked before waiting, so the call returns at once when something already
    // sounds or the mixer is closed.
    soundStarts_.wait(hold, [this] { return closed_ || !SilentNow(); });
    return !closed_;
}

void Mixer::Close()
{
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    soundStarts_.notify_all();
}

}  // namespace platform::audio
