/*
 * Measures, pictures and destroys GTK top-level windows for the dialogs and message boxes.
 * WaitUntilPlaced pumps GTK's loop and polls FrameOnScreen until the frame holds still, so
 * rectangles read and shots taken afterwards show where the window manager left it. The wait, the
 * destroy and the shots check DialogConnectionLost first, so nothing more is asked of X once GTK's
 * connection is gone.
 */
#include "dialogs/gtk_on_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/gtk_handles.h"
#include "platform/headless.h"
#include "window/x11_desktop.h"

namespace platform::dialogs {

namespace {

// Reads the window's whole drawn area into a pixbuf; a missing window, an empty shot path or a
// failed write each leave only a line on stderr naming the directory and the file.
void Save(GdkWindow* drawn, const std::string& name)
{
    const GObjectPtr<GdkPixbuf> picture(
        drawn ? gdk_pixbuf_get_from_window(drawn, 0, 0, gdk_window_get_width(drawn), gdk_window_get_height(drawn))
              : nullptr);
    const std::string path = ShotPath(name);
    if (!picture || path.empty() || !gdk_pixbuf_save(picture.get(), path.c_str(), "png", nullptr, nullptr))
        std::fprintf(stderr, "Dialog: cannot write %s/%s\n", GetHeadlessSettings().shotsDir.c_str(), name.c_str());
    else
        std::fprintf(stderr, "Dialog: screenshot %s\n", path.c_str());
}

// A window that exists but is withdrawn is not yet mapped by the X server.
bool Mapped(GtkWidget* window)
{
    GdkWindow* shown = gtk_widget_get_window(window);
    return shown && !(gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN);
}

// Swallows every message it is installed for.
void Drop(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

bool TakenAway(GtkWidget* window)
{
    GdkWindow* shown = gtk_widget_get_window(window);
    return shown && gdk_window_is_destroyed(shown);
}

void DestroyTopLevel(GtkWidget* window)
{
    if (DialogConnectionLost()) return;
    if (!TakenAway(window)) {
        gtk_widget_destroy(window);
        return;
    }
    // Only critical and warning messages of these two domains are dropped, and only while this one
    // destroy runs.
    constexpr auto kNoise = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING);
    const guint objects = g_log_set_handler("GLib-GObject", kNoise, Drop, nullptr);
    const guint gdk = g_log_set_handler("Gdk", kNoise, Drop, nullptr);
    gtk_widget_destroy(window);
    g_log_remove_handler("Gdk", gdk);
    g_log_remove_handler("GLib-GObject", objects);
}

void WaitUntilPlaced(GtkWidget* window)
{
    // The frame must keep the same place for an eighth of a second (125000 microseconds) to count
    // as placed.
    constexpr gint64 kSettled = G_USEC_PER_SEC / 8;
    const gint64 until = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    RECT last{};
    gint64 placedAt = 0;
    for (gint64 now = g_get_monotonic_time(); now < until && !DialogConnectionLost(); now = g_get_monotonic_time()) {
        // With nothing pending, sleeps 2 ms rather than spin.
        if (!gtk_main_iteration_do(FALSE)) g_usleep(2000);
        if (TakenAway(window)) break;  // it will not be placed: its owner is to hear of it at once
        if (!Mapped(window)) continue;
        const RECT place = FrameOnScreen(window);
        // placedAt of zero means no mapped frame seen yet; any move restarts the settling clock.
        if (placedAt == 0 || std::memcmp(&place, &last, sizeof place) != 0) {
            last = place;
            placedAt = now;
        } else if (now - placedAt >= kSettled) {
            break;
        }
    }
    while (!DialogConnectionLost() && gtk_events_pending()) gtk_main_iteration();
}

RECT WindowOnScreen(GtkWidget* window)
{
    GdkWindow* shown = gtk_widget_get_window(window);
    if (!shown) return RECT{};
    gint x = 0, y = 0;
    gdk_window_get_origin(shown, &x, &y);
    return RECT{x, y, x + gdk_window_get_width(shown), y + gdk_window_get_height(shown)};
}

RECT FrameOnScreen(GtkWidget* window)
{
    GdkWindow* shown = gtk_widget_get_window(window);
    if (!shown) return RECT{};
    GdkRectangle frame{};
    gdk_window_get_frame_extents(shown, &frame);
    return RECT{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
}

RECT WidgetOnScreen(GtkWidget* widget, GtkWidget* window)
{
    const RECT inside = WindowOnScreen(window);
    gint x = 0, y = 0;
    // The widget's corner within the window, made absolute by adding the window's own origin on
    // the screen.
    gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y);
    x += inside.left;
    y += inside.top;
    return RECT{x, y, x + gtk_widget_get_allocated_width(widget), y + gtk_widget_get_allocated_height(widget)};
}

}  // namespace platform::dialogs

namespace platform::dialogs {

void TakeShot(GtkWidget* window)
{
    if (GetHeadlessSettings().shotsDir.empty() || DialogConnectionLost()) return;
    // One counter for dialogs and message boxes alike, so each window's two pictures share a
    // number.
    static int shots = 0;
    const std::string number = std::to_string(++shots);
    Save(gtk_widget_get_window(window), "dialog-" + number + ".png");
    Save(gdk_screen_get_root_window(gtk_widget_get_screen(window)), "screen-" + number + ".png");
}

}  // namespace platform::dialogs
