// Owners of GTK objects: a reference to a GObject is dropped, and a top-level widget destroyed, when its owner
// goes; the trap a dialog keeps on X errors while its window lives; and the watch a modal loop keeps on the desktop's
// quit signals while it runs.
#pragma once
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <memory>

#include "dialogs/gtk_on_screen.h"
#include "quit_signals.h"

namespace platform::dialogs {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GtkWidgetDestroy {
    void operator()(GtkWidget* widget) const { DestroyTopLevel(widget); }
};
using TopLevelWidget = std::unique_ptr<GtkWidget, GtkWidgetDestroy>;

// While it lives, an X error on GTK's connection does not end the program, as GDK has it do for an error outside its
// own traps: another program may destroy a dialog's window at any moment, and GTK's requests on it under way fail.
class XErrorsTrapped {
public:
    XErrorsTrapped()
    {
        if (display_ && GDK_IS_X11_DISPLAY(display_))
            gdk_x11_display_error_trap_push(display_);
        else
            display_ = nullptr;
    }
    ~XErrorsTrapped()
    {
        if (display_) gdk_x11_display_error_trap_pop_ignored(display_);
    }
    XErrorsTrapped(const XErrorsTrapped&) = delete;
    XErrorsTrapped& operator=(const XErrorsTrapped&) = delete;

private:
    GdkDisplay* display_ = gdk_display_get_default();
};

// While it lives, a quit signal wakes GTK's loop at once and is served there (ServeQuitSignal).
class QuitSignalWatch {
public:
    QuitSignalWatch()
    {
        if (QuitSignalDescriptor() >= 0) source_ = g_unix_fd_add(QuitSignalDescriptor(), G_IO_IN, Serve, nullptr);
    }
    ~QuitSignalWatch()
    {
        if (source_) g_source_remove(source_);
    }
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    static gboolean Serve(gint, GIOCondition, gpointer)
    {
        ServeQuitSignal();
        return G_SOURCE_CONTINUE;
    }

    guint source_ = 0;
};

}  // namespace platform::dialogs
