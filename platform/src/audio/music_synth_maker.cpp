/*
 * Makes music synthesisers and runs their slow loading and freeing on one worker thread. Make
 * compares the current SoundFont's stamp with the stamp last loaded at once. On a match it returns
 * an empty synth and queues its load. Otherwise it loads at once and records the new stamp. Jobs
 * run in queue order outside the lock, and the destructor drains the queue before joining.
 */
#include "audio/music_synth_maker.h"

#include <atomic>
#include <system_error>
#include <utility>

#include "audio/soundfont.h"
#include "platform/music_testing.h"

namespace platform::audio {

namespace {
// Loads queued but not yet finished, read by SoundFontLoadsUnderWay.
std::atomic<int> loadsAside{0};
}

MusicSynthMaker::~MusicSynthMaker()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        closing_ = true;
        jobsWaiting_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<MidiSynth> MusicSynthMaker::Make(unsigned rate)
{
    const std::string soundFont = FindSoundFont();
    const std::string stamp = SoundFontStamp(soundFont);
    bool loadedBefore = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // An empty stamp never matches, so a missing file always takes the load-at-once path.
        loadedBefore = !stamp.empty() && stamp == loadedBefore_;
    }
    if (loadedBefore) {
        std::shared_ptr<MidiSynth> synth = MidiSynth::CreateEmpty(rate, soundFont);
        ++loadsAside;
        Aside([synth] {
            synth->LoadSoundFont();
            --loadsAside;
        });
        return synth;
    }
    std::shared_ptr<MidiSynth> synth = MidiSynth::Create(rate);
    std::lock_guard<std::mutex> hold(lock_);
    // A failed create clears the stamp, so the next Make loads at once again.
    loadedBefore_ = synth ? synth->SoundFontStamp() : "";
    return synth;
}

void MusicSynthMaker::LetGo(std::shared_ptr<MidiSynth> synth)
{
    // Runs on the worker after any jobs queued earlier, such as the same synth's pending load.
    if (synth) Aside([synth = std::move(synth)]() mutable { synth.reset(); });
}

void MusicSynthMaker::Aside(Job job)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread(&MusicSynthMaker::Work, this);
        } catch (const std::system_error&) {
            // With no thread to start, the job runs on the caller's thread with the lock released.
            hold.unlock();
            job();
            return;
        }
    }
    jobs_.push_back(std::move(job));
    jobsWaiting_.notify_one();
}

void MusicSynthMaker::Work()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        jobsWaiting_.wait(hold, [this] { return closing_ || !jobs_.empty(); });
        // Once closing is set, the worker still takes jobs until the queue is empty, so queued
        // loads and frees finish before the join.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        hold.unlock();
        job();
        // The job and whatever it captured are destroyed before the lock is taken again.
        job = nullptr;
        hold.lock();
    }
}

}  // namespace platform::audio

namespace platform {

int SoundFontLoadsUnderWay() { return audio::loadsAside; }

}  // namespace platform
