#include "dialogs/modal_run.h"

#include <gdk/gdkx.h>

#include <vector>

#include "dialogs/dialog_backends.h"
#include "dialogs/gtk_on_screen.h"
#include "instance/peer_windows.h"
#include "platform/single_instance.h"
#include "quit_signals.h"
#include "window/x11_desktop.h"

namespace platform::dialogs {

namespace {

// The windows of the running dialogs and message boxes, innermost last.
std::vector<GtkWidget*> running;
guint requestWatch = 0;

gboolean ServeRequests(gint, GIOCondition, gpointer)
{
    ServeInstanceRequests();
    return G_SOURCE_CONTINUE;
}

}  // namespace

// Later copies are answered while the dialog runs too, else a second start would find the program silent until it
// ends: their show brings the dialog forward.
ModalRun::ModalRun(GtkWidget* window)
{
    running.push_back(window);
    if (running.size() == 1 && InstanceListener() >= 0)
        requestWatch = g_unix_fd_add(InstanceListener(), G_IO_IN, ServeRequests, nullptr);
}

ModalRun::~ModalRun()
{
    running.pop_back();
    if (running.empty() && requestWatch) {
        g_source_remove(requestWatch);
        requestWatch = 0;
    }
}

void ModalRun::RunUntil(const std::function<bool()>& over) const
{
    while (!over() && !DialogConnectionLost()) gtk_main_iteration();
    if (!over()) ServeQuitSignal();
}

bool BringFrontDialogForward()
{
    if (running.empty()) return false;
    GdkWindow* shown = gtk_widget_get_window(running.back());
    if (DialogConnectionLost() || !shown || !GDK_IS_X11_WINDOW(shown) || gdk_window_is_destroyed(shown)) return true;
    // Its errors are trapped for the dialog's whole life (XErrorsTrapped).
    BringX11WindowForward(gdk_x11_display_get_xdisplay(gdk_window_get_display(shown)), gdk_x11_window_get_xid(shown));
    return true;
}

namespace {

// A window taken away lets go of the modal grab it has held since it was shown, at once: GTK would otherwise give it
// every key and click of the program's other windows until its owner destroys it, and its owner may be busy for a
// while yet (waiting for it to be placed, say).
gboolean LetGoOfInput(GtkWidget* window, GdkEvent*, gpointer)
{
    gtk_grab_remove(window);
    return FALSE;  // the owner's handler comes next
}

}  // namespace

void WatchForTakingAway(GtkWidget* window, TakenAwayHandler taken, gpointer data)
{
    g_signal_connect(window, "destroy-event", G_CALLBACK(LetGoOfInput), nullptr);
    g_signal_connect(window, "destroy-event", G_CALLBACK(taken), data);
}

}  // namespace platform::dialogs
