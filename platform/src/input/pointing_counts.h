// The system mouse's counts as a cursor that adds them up sees them: the game's cursor keeps its place by adding
// the counts up and keeping the sum within the window's client area. While the counts point, they are the system
// cursor's moves since the last read, taken from where the counts read so far have brought that cursor, so the two
// stand at one place however the picture is scaled and whatever kind of pointer moves the system cursor. While
// they steer, they are the device's own, and the place they bring the cursor to is followed all the same, so that
// the first counts that point again bring it back to the system cursor.
#pragma once
#include <optional>

#include "platform/win32_base.h"

namespace platform::input {

class PointingCounts {
public:
    // The counts to report for the device's own, the system cursor's place now and the area a cursor that adds
    // them up stays in (screen coordinates, right and bottom outside).
    POINT Take(POINT own, POINT systemCursor, const RECT& area, bool pointing);
    // The program put its cursor where it put the system cursor: the counts go on from there.
    void PutAt(POINT systemCursor);

private:
    std::optional<POINT> reached;  // where the counts read so far have brought the cursor
};

// The system mouse's, read by the SDL devices and told of the program's SetCursorPos.
PointingCounts& SystemMouseCounts();

}  // namespace platform::input
