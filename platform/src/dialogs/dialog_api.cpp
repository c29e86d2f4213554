// The Win32 dialog calls over the running dialogs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "dialogs/dialog_backends.h"
#include "platform/dialog_testing.h"
#include "platform/headless.h"
#include "platform/win32_messages.h"
#include "quit_signals.h"

using namespace platform::dialogs;

namespace {

// The test hook that ReportShown calls; when it is null, nothing is called.
platform::DialogShownHook shownHook = nullptr;

std::map<std::string, platform::DialogTemplate>& Templates()
{
    // Made on first use, so registering a template never meets an unbuilt map.
    static std::map<std::string, platform::DialogTemplate> templates;
    return templates;
}

// The key of a resource name: "#<number>" for MAKEINTRESOURCEA(number), else the name in upper case (resource
// names ignore case).
std::string ResourceKey(LPCSTR name)
{
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    // Integer resource ids fit in 16 bits. For example, MAKEINTRESOURCEA(101) gives "#101", while
    // "About" gives "ABOUT".
    if (value <= 0xFFFF) return std::string("#").append(std::to_string(value));
    std::string key(name);
    // Only ASCII letters are folded.
    for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return key;
}

// A headless run's screen, which is all work area.
constexpr RECT kHeadlessScreen{0, 0, 1024, 768};

RECT WorkArea()
{
    RECT area = kHeadlessScreen;
    // GtkWorkArea leaves the area unchanged when there is no display, so the headless screen is
    // kept.
    if (!platform::IsHeadless()) GtkWorkArea(area);
    return area;
}

void ChangedDialog(Dialog& dialog, const Control* control)
{
    // A dialog has a view only while DialogBoxParamA runs it, so changes made outside that span
    // are only stored.
    if (dialog.view) dialog.view->Changed(dialog, control);
}

}  // namespace

namespace platform {

void SetDialogShownHook(DialogShownHook hook) { shownHook = hook; }

namespace dialogs {

void ReportShown(HWND shown, const ShownOnScreen& onScreen)
{
    if (shownHook) shownHook(shown, onScreen);
}

}  // namespace dialogs

void RegisterDialogTemplate(LPCSTR name, const DialogTemplate& dialogTemplate)
{
    Templates()[ResourceKey(name)] = dialogTemplate;
}

}  // namespace platform

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam)
{
    const auto found = Templates().find(ResourceKey(templateName));
    if (found == Templates().end()) {
        std::fprintf(stderr, "Dialog: no dialog template %s\n", ResourceKey(templateName).c_str());
        return DialogBoxFailed;
    }
    platform::ListenForQuitSignals();
    platform::AddQuitListener(EndRunningDialogsForQuit);
    std::unique_ptr<Dialog> dialog = MakeDialog(found->second, procedure, owner, WorkArea());
    std::unique_ptr<DialogView> view = platform::IsHeadless() ? MakeHeadlessView() : MakeGtkView(*dialog);
    if (!view) {
        std::fprintf(stderr, "Dialog \"%s\" cannot be shown\n", dialog->caption.c_str());
        return DialogBoxFailed;
    }
    // Set before WM_INITDIALOG, so text the procedure sets during initialisation reaches the view.
    dialog->view = view.get();
    PushRunning(*dialog);
    HWND focus = nullptr;
    // The first control with a tab stop becomes the suggested focus, passed as wParam.
    for (const auto& control : dialog->controls)
        if (!focus && (control->item.options & platform::kDialogTabStop)) focus = control->Handle();
    Send(*dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
    // A procedure that calls EndDialog during WM_INITDIALOG returns without the dialog being run.
    if (!dialog->ended) view->Run(*dialog);
    PopRunning();
    // Cleared before the view is destroyed on return, so no change reaches a freed view.
    dialog->view = nullptr;
    return dialog->result;
}

BOOL EndDialog(HWND handle, INT_PTR result)
{
    Dialog* dialog = FindDialog(handle);
    // A handle that names no dialog is tried as a message box.
    if (!dialog) return EndMessageBox(handle, result) ? TRUE : FALSE;
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

HWND GetDlgItem(HWND handle, int id)
{
    Dialog* dialog = FindDialog(handle);
    Control* control = dialog ? dialog->Find(id) : nullptr;
    return control ? control->Handle() : nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextA(HWND handle, int id, LPSTR text, int maxCount)
{
    Dialog* dialog = FindDialog(handle);
    Control* control = dialog ? dialog->Find(id) : nullptr;
    // A null or empty buffer gives 0 and writes nothing. An unknown control gives an empty string.
    if (!text || maxCount <= 0) return 0;
    std::string shown = control ? control->text : "";
    // A combo box reports its selected item rather than its text, and "" when none is selected.
    if (control && control->item.kind == platform::DialogItemKind::ComboBox)
        shown = control->selected >= 0 ? control->items[control->selected] : "";
    // Truncated to leave room for the terminator. For example, "Hello" with maxCount 4 copies
    // "Hel" and returns 3.
    const std::size_t length = std::min<std::size_t>(shown.size(), maxCount - 1);
    if (length) std::memcpy(text, shown.data(), length);
    text[length] = '\0';
    return static_cast<UINT>(length);
}

LRESULT SendDlgItemMessageA(HWND handle, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* dialog = FindDialog(handle);
    Control* control = dialog ? dialog->Find(id) : nullptr;
    // An unknown dialog or id answers CB_ERR.
    return control ? ListMessage(*dialog, *control, message, wParam, lParam) : CB_ERR;
}

BOOL CheckRadioButton(HWND handle, int first, int last, int check)
{
    Dialog* dialog = FindDialog(handle);
    if (!dialog) return FALSE;
    CheckInRange(*dialog, first, last, check);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND handle, int id)
{
    Dialog* dialog = FindDialog(handle);
    Control* control = dialog ? dialog->Find(id) : nullptr;
    return control && control->checked ? BST_CHECKED : BST_UNCHECKED;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    const std::string value = text ? text : "";
    // The handle may name a dialog, which changes its caption, or a control, which changes its
    // text.
    if (Dialog* dialog = FindDialog(handle)) {
        dialog->caption = value;
        ChangedDialog(*dialog, nullptr);
        return TRUE;
    }
    Dialog* owner = nullptr;
    if (Control* control = FindControl(handle, &owner)) {
        control->text = value;
        ChangedDialog(*owner, control);
        return TRUE;
    }
    return FALSE;
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    Dialog* dialog = FindDialog(handle);
    if (!dialog || !rect) return FALSE;
    *rect = dialog->rect;
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Dialog* dialog = FindDialog(handle);
    if (!dialog) return FALSE;
    RECT& rect = dialog->rect;
    // The size is set first, then a move keeps that size. For example, x=10, y=20, width=300,
    // height=200 with no flags gives {10, 20, 310, 220} before it is kept within the work area.
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    if (!(flags & SWP_NOMOVE)) {
        rect = {x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    // A dialog that runs off the screen, or under the desktop's panels, cannot be answered.
    KeepWithin(dialog->workArea, rect);
    // Passing no control tells the view to refresh the dialog's title and position.
    ChangedDialog(*dialog, nullptr);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    int width = kHeadlessScreen.right;
    int height = kHeadlessScreen.bottom;
    // Without a display, GtkScreenSize leaves the values untouched, so the sizes fall back to 1024
    // by 768.
    if (!platform::IsHeadless()) GtkScreenSize(width, height);
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    // Any other metric reads as 0.
    default: return 0;
    }
}

HWND GetForegroundWindow()
{
    // The innermost running dialog, or null when none runs.
    Dialog* top = TopRunning();
    return top ? top->Handle() : nullptr;
}
