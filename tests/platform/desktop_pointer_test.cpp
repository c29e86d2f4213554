// A look at SDL's counted motion beside the desktop pointer's place, over a scripted X server: a pointer that
// reports places (XTest's absolute motion, as SDL's relative mode reads it, reports each place as its counts) and
// a mouse's counts.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "window/desktop_pointer.h"

namespace {

SDL_Event Counted(POINT counts)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = counts.x;
    event.motion.yrel = counts.y;
    return event;
}

// The server: the reports it has sent and not yet read, where its pointer is, and reports that come while the
// first look asks where the pointer is (each moving the pointer to its counts when the pointer reports places).
struct ScriptedServer {
    std::deque<SDL_Event> unread;
    POINT pointer{0, 0};
    std::vector<POINT> comingDuringTheLook;
    bool places = true;

    platform::PointerLook Look()
    {
        return {[this](SDL_Event& event) {
                    if (unread.empty()) return false;
                    event = unread.front();
                    unread.pop_front();
                    return true;
                },
                [this] {
                    for (POINT report : std::exchange(comingDuringTheLook, {})) {
                        unread.push_back(Counted(report));
                        pointer = places ? report : POINT{pointer.x + report.x, pointer.y + report.y};
                    }
                    return std::optional(platform::DesktopPlace{pointer, false});
                }};
    }
};

POINT MotionOf(const std::vector<SDL_Event>& events)
{
    POINT sum{0, 0};
    for (const SDL_Event& event : events)
        if (event.type == SDL_MOUSEMOTION) sum = {sum.x + event.motion.xrel, sum.y + event.motion.yrel};
    return sum;
}

TEST(DesktopPointer, ALooksMotionIsThePointersMoveWhenItReportsPlacesAndTheCountsWhenItIsAMouse)
{
    const struct {
        std::string name;
        bool places;
        POINT before;
        std::vector<POINT> read;    // reports read before the look
        std::vector<POINT> coming;  // reports that come while the look asks where the pointer is
        POINT pointerAtRead;
        POINT motion;
    } cases[] = {
        // A tablet's run of places from (1484, 306) to (690, 281), a frame ending inside it.
        {"every place read", true, {1484, 306}, {{1286, 300}, {1087, 294}}, {}, {1087, 294}, {-397, -12}},
        {"a place that comes during the look",
         true,
         {1484, 306},
         {{1286, 300}},
         {{1087, 294}},
         {1286, 300},
         {-397, -12}},
        {"places that come during the look",
         true,
         {1484, 306},
         {{1286, 300}},
         {{1087, 294}, {888, 287}, {690, 281}},
         {1286, 300},
         {-794, -25}},
        // A mouse's counts stand, the desktop's acceleration aside, and so do counts that come during the look.
        {"a mouse's counts", false, {500, 500}, {{3, 1}, {4, 2}}, {}, {514, 506}, {7, 3}},
        {"a mouse's counts that come during the look", false, {500, 500}, {{3, 1}}, {{4, 2}}, {506, 502}, {7, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        server.places = c.places;
        server.pointer = c.pointerAtRead;
        server.comingDuringTheLook = c.coming;
        std::vector<SDL_Event> events;
        POINT sdlCounted{0, 0};
        for (POINT report : c.read) events.push_back(Counted(report));
        for (POINT report : c.read) sdlCounted = {sdlCounted.x + report.x, sdlCounted.y + report.y};
        for (POINT report : c.coming) sdlCounted = {sdlCounted.x + report.x, sdlCounted.y + report.y};

        POINT untaken{0, 0};
        const std::optional<POINT> now = platform::FollowCountedMotion(c.before, events, server.Look(), untaken);

        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->x, server.pointer.x);
        EXPECT_EQ(now->y, server.pointer.y);
        EXPECT_EQ(events.size(), c.read.size() + c.coming.size());
        const POINT motion = MotionOf(events);
        EXPECT_EQ(motion.x, c.motion.x);
        EXPECT_EQ(motion.y, c.motion.y);
        // The DirectInput mouse reads SDL's counts of every report and adds what is untaken.
        EXPECT_EQ(sdlCounted.x + untaken.x, c.motion.x);
        EXPECT_EQ(sdlCounted.y + untaken.y, c.motion.y);
    }
}

}  // namespace
