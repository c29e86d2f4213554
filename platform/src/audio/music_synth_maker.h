// Makes the music synthesisers of a sound device, and lets them go. Making one loads the General MIDI SoundFont
// (several megabytes: a good part of a second), letting one go frees it (a few milliseconds), and the game makes
// a new performance, and so a new synthesiser, at every change of music (each mission start, the way back to the
// title). The first synthesiser of the device loads its SoundFont at once, at the game's start, so that a
// SoundFont missing or refused makes the port fail and is said. A later one made with the same SoundFont file,
// unchanged, is made empty and loads it on the maker's own thread, where the synthesisers let go are freed too:
// a change of music holds no frame, and the new piece is heard once its SoundFont is in. A SoundFont file gone,
// replaced or changed since is loaded at once again, and a failure said as at the start.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/midi_synth.h"

namespace platform::audio {

class MusicSynthMaker {
public:
    MusicSynthMaker() = default;
    // Finishes the loads and the freeing left, then ends its thread.
    ~MusicSynthMaker();
    MusicSynthMaker(const MusicSynthMaker&) = delete;
    MusicSynthMaker& operator=(const MusicSynthMaker&) = delete;

    // A synthesiser at `rate` (the device's), as above; nullptr when there is no SoundFont or it cannot be loaded
    // (the reason is in the audio report).
    std::shared_ptr<MidiSynth> Make(unsigned rate);
    // Frees a synthesiser its performance has let go, on the maker's thread (once its load there is over); a render
    // that still has it frees it at its end.
    void LetGo(std::shared_ptr<MidiSynth> synth);

private:
    using Job = std::function<void()>;
    // Runs `job` on the maker's thread after the jobs before it; at once where no thread can be started.
    void Aside(Job job);
    void Work();

    std::mutex lock_;
    std::string loadedBefore_;  // the stamp of the SoundFont file last loaded at once here
    std::condition_variable jobsWaiting_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    std::thread worker_;  // started with the first job
};

}  // namespace platform::audio
