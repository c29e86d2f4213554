#include "window/lost_connection_room.h"

#include <cstdlib>
#include <vector>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace platform {

namespace {

constexpr long kRoom = 16L << 20;  // some 2 million requests

// The buffers the lost connections had: a request merged into the last one made may still point into one. Kept
// reachable for the program's life, as Xlib keeps its own until the display is closed.
std::vector<char*>& FormerBuffers()
{
    static auto* kept = new std::vector<char*>;
    return *kept;
}

}  // namespace

void LeaveRoomOnLostConnection(_XDisplay* display)
{
    if (!display) return;
    if (display->bufmax - display->buffer >= kRoom) {
        display->bufptr = display->buffer;
        return;
    }
    char* room = static_cast<char*>(std::malloc(kRoom));  // Xlib frees the buffer with the display
    if (!room) return;
    FormerBuffers().push_back(display->buffer);
    display->buffer = display->bufptr = room;
    display->bufmax = room + kRoom;
}

}  // namespace platform
