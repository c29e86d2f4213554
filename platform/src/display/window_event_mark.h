// A mark that every event of an SDL window sets: the window may have been shown, exposed, resized or restored, and
// what it showed lost with it. Made while SDL's video runs; its watch of SDL's events lives as long as it does.
#pragma once
#include <SDL.h>

#include <atomic>

namespace platform::display {

class WindowEventMark {
public:
    WindowEventMark() { SDL_AddEventWatch(&WindowEventMark::Watch, this); }
    ~WindowEventMark() { SDL_DelEventWatch(&WindowEventMark::Watch, this); }
    WindowEventMark(const WindowEventMark&) = delete;
    WindowEventMark& operator=(const WindowEventMark&) = delete;

    void Set() { marked_ = true; }
    // Whether the mark was set (it is at first), clearing it.
    bool Take() { return marked_.exchange(false); }

private:
    // SDL may call it on any thread that queues an event.
    static int Watch(void* self, SDL_Event* event)
    {
        if (event->type == SDL_WINDOWEVENT) static_cast<WindowEventMark*>(self)->Set();
        return 0;
    }

    std::atomic<bool> marked_{true};
};

}  // namespace platform::display
