// A look at SDL's counted motion beside the desktop pointer's place, over a scripted X server: a pointer that
// reports places (XTest's absolute motion, as SDL's relative mode reads it, reports each place as its counts) and
// a mouse's counts; and where the look's mouse events happen on the game's picture, scaled to the screen, with
// the counts that keep the game's cursor there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "display/frame_scaler.h"
#include "input/pointing_counts.h"
#include "window/desktop_pointer.h"
#include "window/event_translator.h"

namespace {

SDL_Event Counted(POINT counts)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = counts.x;
    event.motion.yrel = counts.y;
    return event;
}

// The server: the reports it has sent and not yet read, where its pointer is (on the screen; the window's top
// left corner is at windowOrigin), and reports that come while the first look asks where the pointer is (each
// moving the pointer to its counts when the pointer reports places).
struct ScriptedServer {
    std::deque<SDL_Event> unread;
    POINT pointer{0, 0};
    POINT windowOrigin{0, 0};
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
                    const POINT inWindow{pointer.x - windowOrigin.x, pointer.y - windowOrigin.y};
                    return std::optional(platform::DesktopPlace{pointer, false, inWindow});
                },
                [](POINT moved) { return Counted(moved); }};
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
        // A pointer warped by a program reports nothing: its move is the motion, put in front of the events.
        {"a warp", true, {500, 500}, {}, {}, {812, 431}, {312, -69}},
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
        const std::optional<platform::DesktopPlace> now =
            platform::FollowPointer(c.before, events, server.Look(), untaken);

        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->place.x, server.pointer.x);
        EXPECT_EQ(now->place.y, server.pointer.y);
        EXPECT_EQ(events.size(), std::max<std::size_t>(c.read.size() + c.coming.size(), 1));
        const POINT motion = MotionOf(events);
        EXPECT_EQ(motion.x, c.motion.x);
        EXPECT_EQ(motion.y, c.motion.y);
        // The DirectInput mouse reads SDL's counts of every report and adds what is untaken.
        EXPECT_EQ(sdlCounted.x + untaken.x, c.motion.x);
        EXPECT_EQ(sdlCounted.y + untaken.y, c.motion.y);
    }
}

// The game's 640 x 480 picture scaled into a window of that size, its aspect kept, as the display shows it.
platform::ViewTransform PictureIn(int width, int height)
{
    const platform::Rect place = platform::display::FitPicture(640, 480, width, height);
    platform::ViewTransform view;
    view.originX = place.left;
    view.originY = place.top;
    view.scaleX = view.scaleY = static_cast<double>(place.Width()) / 640;
    return view;
}

enum class Pointer {
    MouseCounts,
    XTestPlaces,
    TabletPlaceDuringTheLook,
    Warp
};

// A look in which the pointer goes from one place of the screen to another, as each kind of pointer reports it.
void ScriptMove(ScriptedServer& server, std::vector<SDL_Event>& events, Pointer pointer, POINT to)
{
    const POINT from = server.pointer;
    server.places = pointer != Pointer::MouseCounts;
    switch (pointer) {
    case Pointer::MouseCounts:
        for (POINT at = from; at.x != to.x || at.y != to.y;) {
            const POINT step{std::clamp<LONG>(to.x - at.x, -10, 10), std::clamp<LONG>(to.y - at.y, -10, 10)};
            events.push_back(Counted(step));
            at = {at.x + step.x, at.y + step.y};
        }
        server.pointer = to;
        break;
    case Pointer::XTestPlaces:
        for (int quarter = 1; quarter <= 4; ++quarter)
            events.push_back(Counted({from.x + (to.x - from.x) * quarter / 4, from.y + (to.y - from.y) * quarter / 4}));
        server.pointer = to;
        break;
    case Pointer::TabletPlaceDuringTheLook:
        server.pointer = {(from.x + to.x) / 2, (from.y + to.y) / 2};
        events.push_back(Counted(server.pointer));
        server.comingDuringTheLook = {to};
        break;
    case Pointer::Warp: server.pointer = to; break;
    }
}

// The hold's first look, the pointer moved while the hold was being taken and still since: a motion without counts, so
// that the look's mouse events put the cursor where the pointer is; later looks of the still pointer bring none.
TEST(DesktopPointer, TheHoldsFirstLookPutsTheCursorWhereThePointerIsThoughNothingMovedIt)
{
    ScriptedServer server;
    server.pointer = {812, 431};
    std::vector<SDL_Event> events;
    POINT untaken{0, 0};
    const std::optional<platform::DesktopPlace> first =
        platform::FollowPointer(std::nullopt, events, server.Look(), untaken);
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, SDL_MOUSEMOTION);
    EXPECT_EQ(MotionOf(events).x, 0);
    EXPECT_EQ(MotionOf(events).y, 0);
    std::vector<SDL_Event> later;
    platform::FollowPointer(first->place, later, server.Look(), untaken);
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(untaken.x, 0);
    EXPECT_EQ(untaken.y, 0);
}

TEST(DesktopPointer, AtEveryScreenSizeEveryPointersEventsHappenWhereItPointsOnThePictureAndTheCountsKeepTheCursorThere)
{
    // The game's window on the screen: full screen, or not.
    const struct {
        std::string name;
        RECT window;
    } screens[] = {
        {"640x480", {0, 0, 640, 480}},     {"800x600", {0, 0, 800, 600}},
        {"1280x1024", {0, 0, 1280, 1024}}, {"1920x1080", {0, 0, 1920, 1080}},
        {"3840x2160", {0, 0, 3840, 2160}}, {"a 1000x600 window on a 1920x1080 screen", {200, 100, 1200, 700}},
    };
    const struct {
        std::string name;
        Pointer pointer;
    } pointers[] = {{"a mouse's counts", Pointer::MouseCounts},
                    {"XTest's absolute motion", Pointer::XTestPlaces},
                    {"a tablet whose last place comes during the look", Pointer::TabletPlaceDuringTheLook},
                    {"a warp", Pointer::Warp}};
    // The game's cursor starts in the middle of its main menu, and the desktop's pointer was put there; the
    // pointer goes to the Options button.
    constexpr POINT kCentre{320, 240}, kOptions{320, 197};
    const RECT client{0, 0, 640, 480};
    for (const auto& screen : screens) {
        const platform::ViewTransform view =
            PictureIn(screen.window.right - screen.window.left, screen.window.bottom - screen.window.top);
        const auto onScreen = [&](POINT pixel) {
            int x = 0, y = 0;
            platform::ClientToWindowPoint(view, pixel.x, pixel.y, x, y);
            return POINT{screen.window.left + x, screen.window.top + y};
        };
        for (const auto& kind : pointers) {
            SCOPED_TRACE(screen.name + ", " + kind.name);
            ScriptedServer server;
            server.windowOrigin = {screen.window.left, screen.window.top};
            server.pointer = onScreen(kCentre);
            std::vector<SDL_Event> events;
            ScriptMove(server, events, kind.pointer, onScreen(kOptions));
            // SDL's counts of every report, those that come during the look too.
            POINT sdlCounted = MotionOf(events);
            for (POINT report : server.comingDuringTheLook)
                sdlCounted = {sdlCounted.x + report.x, sdlCounted.y + report.y};
            POINT untaken{0, 0};
            const std::optional<platform::DesktopPlace> now =
                platform::FollowPointer(onScreen(kCentre), events, server.Look(), untaken);
            ASSERT_TRUE(now.has_value());

            // A click there presses the button under the pointer.
            platform::TranslationContext context;
            context.view = view;
            context.relativeMouse = true;
            context.heldPointer = now->inWindow;
            SDL_Event press{};
            press.type = SDL_MOUSEBUTTONDOWN;
            press.button.button = SDL_BUTTON_LEFT;
            const std::vector<platform::TranslatedMessage> messages = platform::TranslateSdlEvent(press, context);
            ASSERT_EQ(messages.size(), 2u);
            const POINT clicked{GET_X_LPARAM(messages[1].lParam), GET_Y_LPARAM(messages[1].lParam)};
            EXPECT_EQ(clicked.x, kOptions.x);
            EXPECT_EQ(clicked.y, kOptions.y);

            // The counts that point bring the game's cursor there; those that steer are the pointer's move in
            // desktop pixels, as before.
            platform::input::PointingCounts counts;
            counts.PutAt(kCentre);
            const POINT own{sdlCounted.x + untaken.x, sdlCounted.y + untaken.y};
            const POINT pointing = counts.Take(own, clicked, client, true);
            EXPECT_EQ(kCentre.x + pointing.x, kOptions.x);
            EXPECT_EQ(kCentre.y + pointing.y, kOptions.y);
            EXPECT_EQ(own.x, onScreen(kOptions).x - onScreen(kCentre).x);
            EXPECT_EQ(own.y, onScreen(kOptions).y - onScreen(kCentre).y);

            // A mouse moves it at the desktop's speed: a count is a desktop pixel.
            if (kind.pointer != Pointer::MouseCounts) continue;
            const int desktopPixels = static_cast<int>(std::lround(100 * view.scaleX));
            std::vector<SDL_Event> more;
            ScriptMove(server, more, Pointer::MouseCounts, {server.pointer.x + desktopPixels, server.pointer.y});
            const std::optional<platform::DesktopPlace> moved =
                platform::FollowPointer(now->place, more, server.Look(), untaken);
            ASSERT_TRUE(moved.has_value());
            int x = 0, y = 0;
            platform::WindowPointToClient(view, moved->inWindow.x, moved->inWindow.y, x, y);
            EXPECT_NEAR(x - kOptions.x, 100, 1);
            EXPECT_EQ(y, kOptions.y);
        }
    }
}

// The game's cursor adds the counts up within its picture: the counts that point keep it at the system cursor
// across steering, the program's own placing of both, and a system cursor off the picture.
TEST(PointingCounts, TheCursorThatAddsThemUpStaysAtTheSystemCursor)
{
    const RECT client{0, 0, 640, 480};
    platform::input::PointingCounts counts;
    POINT cursor{320, 240};
    const auto read = [&](POINT own, POINT systemCursor, bool pointing) {
        const POINT given = counts.Take(own, systemCursor, client, pointing);
        cursor = {std::clamp<LONG>(cursor.x + given.x, 0, 639), std::clamp<LONG>(cursor.y + given.y, 0, 479)};
        return given;
    };
    counts.PutAt({320, 240});
    read({30, 30}, {331, 251}, true);
    EXPECT_EQ(cursor.x, 331);
    EXPECT_EQ(cursor.y, 251);
    // In play the device's own counts steer, pushed far past the edge, while the system cursor stays put.
    const POINT steered = read({900, -20}, {331, 251}, false);
    EXPECT_EQ(steered.x, 900);
    EXPECT_EQ(steered.y, -20);
    EXPECT_EQ(cursor.x, 639);
    read({-100, 0}, {331, 251}, false);
    EXPECT_EQ(cursor.x, 539);
    // Out of play the first counts bring the cursor back to the system cursor.
    read({5, 5}, {12, 400}, true);
    EXPECT_EQ(cursor.x, 12);
    EXPECT_EQ(cursor.y, 400);
    // The program puts both at the centre; the counts go on from there.
    cursor = {320, 240};
    counts.PutAt({320, 240});
    EXPECT_EQ(read({50, 50}, {320, 240}, true).x, 0);
    read({0, 0}, {0, 479}, true);
    EXPECT_EQ(cursor.x, 0);
    EXPECT_EQ(cursor.y, 479);
    // A system cursor put off the area brings the cursor to the area's edge, and on from there.
    read({0, 0}, {700, -5}, true);
    EXPECT_EQ(cursor.x, 639);
    EXPECT_EQ(cursor.y, 0);
    read({0, 0}, {600, 10}, true);
    EXPECT_EQ(cursor.x, 600);
    EXPECT_EQ(cursor.y, 10);
}

}  // namespace
