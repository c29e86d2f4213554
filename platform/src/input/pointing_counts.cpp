#include "input/pointing_counts.h"

#include <algorithm>

#include "platform/dinput.h"

namespace {

bool countsPoint = true;

}  // namespace

namespace platform {

void SetMouseCountsPoint(bool point) { countsPoint = point; }
bool MouseCountsPoint() { return countsPoint; }

}  // namespace platform

namespace platform::input {

POINT PointingCounts::Take(POINT own, POINT systemCursor, const RECT& area, bool pointing)
{
    const POINT from = reached.value_or(systemCursor);
    if (pointing) {
        reached = systemCursor;
        return {systemCursor.x - from.x, systemCursor.y - from.y};
    }
    reached = POINT{std::clamp(from.x + own.x, area.left, std::max(area.left, area.right - 1)),
                    std::clamp(from.y + own.y, area.top, std::max(area.top, area.bottom - 1))};
    return own;
}

void PointingCounts::PutAt(POINT systemCursor) { reached = systemCursor; }

PointingCounts& SystemMouseCounts()
{
    static PointingCounts counts;
    return counts;
}

}  // namespace platform::input
