#include "platform/win32_message_box.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_backends.h"
#include "dialogs/gtk_handles.h"
#include "dialogs/gtk_on_screen.h"
#include "dialogs/modal_run.h"
#include "platform/headless.h"
#include "text/cp1251.h"
#include "window/x11_desktop.h"

namespace {

struct Button {
    int id;
    const char* label;   // with its GTK mnemonic
    const char* answer;  // the scripted answer that picks it
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "_OK", "ok"}, {IDCANCEL, "_Cancel", "cancel"}};
    case MB_YESNOCANCEL: return {{IDYES, "_Yes", "yes"}, {IDNO, "_No", "no"}, {IDCANCEL, "_Cancel", "cancel"}};
    case MB_YESNO: return {{IDYES, "_Yes", "yes"}, {IDNO, "_No", "no"}};
    default: return {{IDOK, "_OK", "ok"}};
    }
}

// The last button whose answer word it is; null when none is.
const Button* ButtonOfAnswer(const std::vector<Button>& buttons, const std::string& answer)
{
    const Button* chosen = nullptr;
    for (const Button& b : buttons)
        if (answer == b.answer) chosen = &b;
    return chosen;
}

int ScriptedAnswer(const std::string& caption, const std::string& text, const std::vector<Button>& buttons)
{
    std::fprintf(stderr, "MessageBox \"%s\": %s\n", caption.c_str(), text.c_str());
    const std::optional<std::string> answer = platform::NextScriptedAnswer();
    const Button* chosen = answer ? ButtonOfAnswer(buttons, *answer) : &buttons.front();
    if (!chosen) {
        std::fprintf(stderr, "MessageBox: answer \"%s\" fits no button; taking the first\n", answer->c_str());
        chosen = &buttons.front();
    }
    std::fprintf(stderr, "MessageBox answered: %s\n", chosen->label + 1);
    return chosen->id;
}

GtkMessageType KindOf(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    default: return GTK_MESSAGE_INFO;
    }
}

// The button that closing the box (Escape, the close box) stands for: Cancel, the only button, or No.
int EscapeAnswer(const std::vector<Button>& buttons)
{
    for (const Button& b : buttons)
        if (b.id == IDCANCEL) return b.id;
    for (const Button& b : buttons)
        if (b.id == IDNO) return b.id;
    return buttons.back().id;
}

// ShowGtkBox's answer when GTK cannot open the display.
constexpr int NoGtkDisplay = -1;

// Room that the box keeps beside its text on the screen: its title bar and frame, its margins and its buttons.
constexpr int kRoomBesideTheText = 160;

// A box on the screen and its answer, once it has one.
struct RunningBox {
    GtkDialog* box;
    std::optional<int> response;
};

// The boxes on the screen now, innermost last.
std::vector<RunningBox*> runningBoxes;

void OnResponse(GtkDialog*, gint response, gpointer data) { static_cast<RunningBox*>(data)->response = response; }

// Its window destroyed by another program, the box is answered as by its close box.
gboolean OnTakenAway(GtkWidget*, GdkEvent*, gpointer data)
{
    RunningBox& running = *static_cast<RunningBox*>(data);
    if (running.response) return TRUE;
    std::fprintf(stderr, "MessageBox: its window was taken away; taken as its close\n");
    running.response = GTK_RESPONSE_DELETE_EVENT;
    return TRUE;
}

// The program is to end: every box is closed, as by its close box.
void CloseBoxesForQuit()
{
    for (RunningBox* running : std::vector(runningBoxes)) gtk_dialog_response(running->box, GTK_RESPONSE_DELETE_EVENT);
}

// A text too long for the screen scrolls in a part of the box as high as the work area leaves room for, so that the
// box and its buttons stay on the screen; a word too long for a line is broken.
void FitTextToTheScreen(GtkWidget* box, const RECT& workArea)
{
    GtkWidget* textArea = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GList* parts = gtk_container_get_children(GTK_CONTAINER(textArea));
    GtkWidget* text = parts ? GTK_WIDGET(parts->data) : nullptr;
    g_list_free(parts);
    if (!text || !GTK_IS_LABEL(text)) return;
    gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
    const platform::dialogs::GObjectPtr<GtkWidget> held(GTK_WIDGET(g_object_ref(text)));
    gtk_container_remove(GTK_CONTAINER(textArea), text);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_max_content_height(
        GTK_SCROLLED_WINDOW(scrolled),
        std::max(40, static_cast<int>(workArea.bottom - workArea.top) - kRoomBesideTheText));
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    gtk_box_pack_start(GTK_BOX(textArea), scrolled, TRUE, TRUE, 0);
    gtk_box_reorder_child(GTK_BOX(textArea), scrolled, 0);
    gtk_widget_show(scrolled);
}

platform::ShownOnScreen Placed(GtkWidget* box, const RECT& workArea, const std::vector<Button>& buttons)
{
    using namespace platform::dialogs;
    platform::ShownOnScreen shown{WindowOnScreen(box), FrameOnScreen(box), workArea, {}};
    for (const Button& b : buttons)
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), b.id))
            shown.buttons.push_back(WidgetOnScreen(button, box));
    return shown;
}

// A modal GTK message dialog that fits the work area; NoGtkDisplay when GTK cannot open the display.
int ShowGtkBox(const std::string& title, const std::string& body, UINT type, const std::vector<Button>& buttons)
{
    RECT workArea{};
    if (!platform::dialogs::GtkWorkArea(workArea)) return NoGtkDisplay;
    const platform::dialogs::XErrorsTrapped trapped;  // for the box's whole life
    platform::dialogs::TopLevelWidget owned(
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, KindOf(type), GTK_BUTTONS_NONE, "%s", body.c_str()));
    GtkWidget* box = owned.get();
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    FitTextToTheScreen(box, workArea);
    for (const Button& b : buttons) gtk_dialog_add_button(GTK_DIALOG(box), b.label, b.id);
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons.front().id);
    platform::ListenForQuitSignals();
    platform::AddQuitListener(CloseBoxesForQuit);
    RunningBox running{GTK_DIALOG(box), std::nullopt};
    g_signal_connect(box, "response", G_CALLBACK(OnResponse), &running);
    platform::dialogs::WatchForTakingAway(box, OnTakenAway, &running);
    runningBoxes.push_back(&running);
    {
        const platform::dialogs::ModalRun modal(box);
        gtk_widget_show(box);
        platform::dialogs::WaitUntilPlaced(box);
        platform::dialogs::TakeShot(box);
        platform::dialogs::ReportShown(reinterpret_cast<HWND>(box), Placed(box, workArea, buttons));
        modal.RunUntil([&running] { return running.response.has_value(); });
    }
    std::erase(runningBoxes, &running);
    owned.reset();  // destroyed before the events of its closing are handled
    while (!platform::DialogConnectionLost() && gtk_events_pending()) gtk_main_iteration();
    return *running.response > 0 ? *running.response : EscapeAnswer(buttons);
}

}  // namespace

namespace platform::dialogs {

bool EndMessageBox(HWND handle, INT_PTR result)
{
    for (RunningBox* running : runningBoxes)
        if (reinterpret_cast<HWND>(running->box) == handle) {
            gtk_dialog_response(running->box, static_cast<gint>(result));
            return true;
        }
    return false;
}

}  // namespace platform::dialogs

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::string body = platform::Utf8FromPossibly1251(text ? text : "");
    const std::string title = platform::Utf8FromPossibly1251(caption ? caption : "Error");
    const std::vector<Button> buttons = ButtonsOf(type);
    if (platform::IsHeadless()) return ScriptedAnswer(title, body, buttons);

    const int pressed = ShowGtkBox(title, body, type, buttons);
    return pressed > 0 ? pressed : ScriptedAnswer(title, body, buttons);
}
