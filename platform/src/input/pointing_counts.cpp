/*
 * Holds the mode that SetMouseCountsPoint sets, pointing by default. It also holds the single
 * PointingCounts of the system mouse, whose Take moves one remembered, clamped place.
 */
#include "input/pointing_counts.h"

#include <algorithm>

#include "platform/dinput.h"

namespace {

bool countsPoint = true;

POINT KeptWithin(POINT point, const RECT& area)
{
    // Right and bottom lie outside, so the area {0,0,640,480} keeps (700,-5) at (639,0). std::max
    // keeps each upper bound at or above the lower one, as std::clamp requires.
    return {std::clamp(point.x, area.left, std::max(area.left, area.right - 1)),
            std::clamp(point.y, area.top, std::max(area.top, area.bottom - 1))};
}

}  // namespace

namespace platform {

void SetMouseCountsPoint(bool point) { countsPoint = point; }
bool MouseCountsPoint() { return countsPoint; }

}  // namespace platform

namespace platform::input {

POINT PointingCounts::Take(POINT own, POINT systemCursor, const RECT& area, bool pointing)
{
    const POINT from = reached.value_or(KeptWithin(systemCursor, area));
    if (pointing) {
        reached = KeptWithin(systemCursor, area);
        return {reached->x - from.x, reached->y - from.y};
    }
    reached = KeptWithin({from.x + own.x, from.y + own.y}, area);
    return own;
}

void PointingCounts::PutAt(POINT systemCursor) { reached = systemCursor; }

PointingCounts& SystemMouseCounts()
{
    static PointingCounts counts;
    return counts;
}

}  // namespace platform::input
