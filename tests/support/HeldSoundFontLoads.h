// Holds the SoundFont loads the music makes on threads of its own until a test lets them go (ten seconds at most),
// and counts those made on the test's own thread; while it lives it is the music's load hook. At its end the loads
// held are let go and waited for.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/music_testing.h"

namespace testsupport {

class HeldSoundFontLoads {
public:
    HeldSoundFontLoads()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            testThread = std::this_thread::get_id();
            onTestThread = 0;
            held = letGo = false;
        }
        platform::SetSoundFontLoadHook(&Hook);
    }
    ~HeldSoundFontLoads()
    {
        LetGo();
        WaitForLoadsAside();
        platform::SetSoundFontLoadHook(nullptr);
    }
    HeldSoundFontLoads(const HeldSoundFontLoads&) = delete;
    HeldSoundFontLoads& operator=(const HeldSoundFontLoads&) = delete;

    int OnTestThread() const
    {
        std::lock_guard<std::mutex> hold(lock);
        return onTestThread;
    }
    // A load is held on another thread now (one that began is waited for, ten seconds at most).
    bool Held() const
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), [] { return held; }) && !letGo;
    }
    void LetGo()
    {
        std::lock_guard<std::mutex> hold(lock);
        letGo = true;
        changed.notify_all();
    }
    // Waits until no load is under way on a thread of its own (ten seconds at most).
    static bool WaitForLoadsAside()
    {
        for (int i = 0; i < 1000 && platform::SoundFontLoadsUnderWay() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return platform::SoundFontLoadsUnderWay() == 0;
    }

private:
    static void Hook()
    {
        std::unique_lock<std::mutex> hold(lock);
        if (std::this_thread::get_id() == testThread) {
            ++onTestThread;
            return;
        }
        held = true;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::seconds(10), [] { return letGo; });
    }

    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline std::thread::id testThread;
    static inline int onTestThread = 0;
    static inline bool held = false;
    static inline bool letGo = false;
};

}  // namespace testsupport
