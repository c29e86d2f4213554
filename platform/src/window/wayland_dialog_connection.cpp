#include "window/wayland_dialog_connection.h"

#include <gdk/gdkwayland.h>
#include <glib.h>
#include <wayland-client.h>

#include <atomic>
#include <cerrno>

#include "platform/win32_base.h"
#include "quit_signals.h"
#include "window/next_definition.h"

namespace {

wl_display* dialogConnection = nullptr;  // GTK's
int dialogDescriptor = -1;
std::atomic<bool> dialogConnectionLost = false;
GPollFunc glibPoll = nullptr;

void NoteLoss()
{
    if (!dialogConnectionLost.exchange(true)) platform::AskToQuit();
}

bool IsDialogConnection(wl_display* display) { return display && display == dialogConnection; }

// Wayland's result of a call on that connection as GTK is to see it: a failure on GTK's connection is noted as the loss
// where lost says it is one, and answered as success; other connections' results are left as they are.
int AnsweredForGtk(wl_display* display, int result, bool lost)
{
    if (result >= 0 || !IsDialogConnection(display)) return result;
    if (lost) NoteLoss();
    return 0;
}

// A hang-up on GTK's connection is noted and kept from GTK, which would end the program on it; the loss ends the
// dialogs' loops, so GTK does not look at the connection again.
gint PollKeepingHangUpsAway(GPollFD* descriptors, guint count, gint timeout)
{
    const gint ready = glibPoll(descriptors, count, timeout);
    for (guint i = 0; i < count; ++i) {
        GPollFD& watched = descriptors[i];
        if (watched.fd != dialogDescriptor || !(watched.revents & (G_IO_ERR | G_IO_HUP | G_IO_NVAL))) continue;
        NoteLoss();
        watched.revents = 0;
    }
    return ready;
}

}  // namespace

// GTK's calls that end the program when they fail. Each goes on to Wayland's own, whose result GTK sees as
// AnsweredForGtk makes it; other connections (SDL's) see Wayland's answer unchanged.
extern "C" {

PLATFORM_API int wl_display_flush(wl_display* display)
{
    static const auto next = platform::NextDefinition(&wl_display_flush, "wl_display_flush");
    const int result = next(display);
    return AnsweredForGtk(display, result, errno != EAGAIN);  // a full buffer is written with a later flush
}

PLATFORM_API int wl_display_read_events(wl_display* display)
{
    static const auto next = platform::NextDefinition(&wl_display_read_events, "wl_display_read_events");
    return AnsweredForGtk(display, next(display), true);
}

PLATFORM_API int wl_display_dispatch_pending(wl_display* display)
{
    static const auto next = platform::NextDefinition(&wl_display_dispatch_pending, "wl_display_dispatch_pending");
    return AnsweredForGtk(display, next(display), true);
}

}  // extern "C"

namespace platform {

void KeepWaylandDialogConnectionGoing()
{
    GdkDisplay* dialogs = gdk_display_get_default();
    if (dialogConnection || !dialogs || !GDK_IS_WAYLAND_DISPLAY(dialogs)) return;
    dialogConnection = gdk_wayland_display_get_wl_display(dialogs);
    dialogDescriptor = wl_display_get_fd(dialogConnection);
    glibPoll = g_main_context_get_poll_func(nullptr);
    g_main_context_set_poll_func(nullptr, PollKeepingHangUpsAway);
}

bool WaylandDialogConnectionLost() { return dialogConnectionLost; }

}  // namespace platform
