// The picture of one session frame: the window tree and the software cursor drawn into the session's back buffer,
// the cells drawn in this copy or the one before copied into the host's buffer (when it can take them) and then
// restored from the background.
#pragma once
#include <vector>

#include "platform/rect.h"

class ArcadeState;
class HostBuffer;

// The update rectangles of that copy, in the host's pixels.
const std::vector<platform::Rect>& DrawSessionPicture(ArcadeState& state, HostBuffer& host);
