// A GTK dialog or message box while it runs modally: the desktop's quit and later copies' requests are served from
// GTK's loop, and the innermost one running is the program's front-most window, which a later copy's show brings
// forward; and its window taken away by another program, told to its owner.
#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "dialogs/gtk_handles.h"

namespace platform::dialogs {

class ModalRun {
public:
    explicit ModalRun(GtkWidget* window);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // Runs GTK's loop until the run is over. Without GTK's connection the quit that its loss asked for is served at
    // once, which ends every running dialog and message box, and GTK's loop is run no more.
    void RunUntil(const std::function<bool()>& over) const;

private:
    const QuitSignalWatch quitWatch_;
};

// Another program may destroy a dialog's X window (`xdotool windowclose`): GTK would then destroy the widget under
// its owner. It is left for the owner to destroy instead: the window lets go of its modal grab at once, so that the
// next key or click reaches the window beneath it, and taken(window, event, data) is called and returns TRUE, which
// keeps GTK's hands off the widget.
using TakenAwayHandler = gboolean (*)(GtkWidget* window, GdkEvent* event, gpointer data);
void WatchForTakingAway(GtkWidget* window, TakenAwayHandler taken, gpointer data);

}  // namespace platform::dialogs
