// Waits that end with a connection to the X server. SDL waits for the X server's word that a window it shows or hides
// was mapped or unmapped, reading events until that word comes; once Xlib has given the connection up (the server ended
// or broke it off) no event comes any more, and the wait turns for ever. So the word is put in the lost connection's
// queue for each of the program's windows, and a wait under way when the connection ends ends with it.
#pragma once

#include <vector>

struct _XDisplay;  // Xlib's Display

namespace platform {

// For an exit handler of Xlib's (XSetIOErrorExitHandler): a map and an unmap of each window, at the queue's end.
void EndWindowWaitsOnLostConnection(_XDisplay* display, const std::vector<unsigned long>& windows);

}  // namespace platform
