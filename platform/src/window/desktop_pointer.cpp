#include "window/desktop_pointer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "window/x11_desktop.h"

namespace platform {

namespace {

// Counts that run further than this many times the pointer's move, and this many counts besides, are places: a
// mouse's counts and its pointer's move differ by the desktop's acceleration, far less than that.
constexpr int kCountsPerPixel = 8;
constexpr int kCountsBesides = 64;
// Looks again at most this many times for reports that came while the pointer was asked where it is.
constexpr int kMostLooksAgain = 8;

std::optional<POINT> lastPlace;     // where the pointer was at the last look while the mouse was held
std::optional<POINT> lastInWindow;  // and where that was in the holding window
POINT untaken{0, 0};
// For this long after a hold began, quiet looks ask all the same: a move of the pointer while the hold is being taken
// (the game active again after its window manager ended) reaches the holding window as no event, and the pointer may
// stand still after it. Later every move comes as an event, and a quiet look asks nothing.
constexpr Uint32 kAskWhileTheHoldIsTakenMs = 1000;
Uint32 holdBegan = 0;

SDL_Window* HoldingWindow() { return SDL_GetRelativeMouseMode() ? SDL_GetKeyboardFocus() : nullptr; }

bool IsCountedMotion(const SDL_Event& event)
{
    return event.type == SDL_MOUSEMOTION && (event.motion.xrel || event.motion.yrel);
}

int Length(POINT p) { return std::abs(p.x) + std::abs(p.y); }
POINT Minus(POINT a, POINT b) { return {a.x - b.x, a.y - b.y}; }

SDL_Event RelativeMotion(SDL_Window* window, POINT moved)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.state = SDL_GetMouseState(nullptr, nullptr);
    motion.motion.xrel = moved.x;
    motion.motion.yrel = moved.y;
    return motion;
}

bool CountsArePlaces(const SDL_Event& lastCounted, POINT counted, const DesktopPlace& after, POINT moved)
{
    if (lastCounted.motion.xrel == after.place.x && lastCounted.motion.yrel == after.place.y) return true;
    return !after.atEdge && Length(counted) > kCountsPerPixel * Length(moved) + kCountsBesides;
}

// The pointer's move takes the place of the counts: the last counted motion carries it, the others nothing, so
// the events between them stay where they happened.
void ReplaceCounts(std::vector<SDL_Event>& events, SDL_Event& lastCounted, POINT moved)
{
    for (SDL_Event& event : events)
        if (IsCountedMotion(event)) event.motion.xrel = event.motion.yrel = 0;
    lastCounted.motion.xrel = moved.x;
    lastCounted.motion.yrel = moved.y;
}

// The pointer's place once the events hold every report the X server had sent before it answered: a pointer that
// reports places keeps reporting as it moves, and one report that came between the last read and the look would
// leave the place ahead of the events, the last of them no longer the place, and the places taken for counts.
std::optional<DesktopPlace> PlaceAfterEvents(std::vector<SDL_Event>& events, const PointerLook& look)
{
    std::optional<DesktopPlace> place = look.place();
    SDL_Event event;
    for (int again = 0; place && again < kMostLooksAgain && look.poll(event); ++again) {
        do events.push_back(event);
        while (look.poll(event));
        place = look.place();
    }
    return place;
}

}  // namespace

std::optional<DesktopPlace> FollowPointer(std::optional<POINT> before, std::vector<SDL_Event>& events,
                                          const PointerLook& look, POINT& uncounted)
{
    const std::optional<DesktopPlace> after = PlaceAfterEvents(events, look);
    if (!after) return after;
    if (!before) {
        events.insert(events.begin(), look.motion({0, 0}));
        return after;
    }
    const POINT moved = Minus(after->place, *before);
    const auto lastCounted = std::find_if(events.rbegin(), events.rend(), IsCountedMotion);
    if (lastCounted == events.rend()) {
        if (!moved.x && !moved.y) return after;
        uncounted = {uncounted.x + moved.x, uncounted.y + moved.y};
        events.insert(events.begin(), look.motion(moved));
        return after;
    }
    POINT counted{0, 0};
    for (const SDL_Event& event : events)
        if (IsCountedMotion(event)) counted = {counted.x + event.motion.xrel, counted.y + event.motion.yrel};
    if (CountsArePlaces(*lastCounted, counted, *after, moved)) {
        uncounted = {uncounted.x + moved.x - counted.x, uncounted.y + moved.y - counted.y};
        ReplaceCounts(events, *lastCounted, moved);
    }
    return after;
}

std::optional<POINT> FollowDesktopPointer(std::vector<SDL_Event>& events, bool (*poll)(SDL_Event&), bool quiet)
{
    SDL_Window* window = HoldingWindow();
    if (!window) {
        lastPlace.reset();
        return std::nullopt;
    }
    if (!lastPlace) holdBegan = SDL_GetTicks();
    if (quiet && lastPlace && events.empty() && SDL_GetTicks() - holdBegan >= kAskWhileTheHoldIsTakenMs)
        return lastInWindow;
    const PointerLook look{poll, [window] { return DesktopPointer(window); },
                           [window](POINT moved) { return RelativeMotion(window, moved); }};
    const std::optional<DesktopPlace> now = FollowPointer(lastPlace, events, look, untaken);
    lastPlace = now ? std::optional(now->place) : std::nullopt;
    lastInWindow = now ? std::optional(now->inWindow) : std::nullopt;
    return lastInWindow;
}

POINT TakeDesktopPointerMotion() { return std::exchange(untaken, POINT{0, 0}); }

}  // namespace platform
