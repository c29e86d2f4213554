/*
 * Builds dialogs from templates and holds their working state: a template's dialog units become
 * pixels through base units scaled so the dialog fits the work area, and each item becomes a
 * control with its text and rectangle relative to the dialog. Running dialogs sit on a stack that
 * handle lookups and the quit path search, so a dialog is only found by handle between PushRunning
 * and its PopRunning. User actions such as clicks and closing are turned into messages for the
 * dialog procedure. Combo box messages and range checks are applied to the model, and the view is
 * told of every control that changes.
 */
#include "dialogs/dialog_model.h"

#include <algorithm>
#include <cstring>

#include "platform/win32_messages.h"

namespace platform::dialogs {

namespace {

// Stack of the dialogs now running, the innermost last; each PushRunning needs one PopRunning.
std::vector<Dialog*> running;

// Dialog units to pixels: the base units of a font of this size (an average character 6 pixels wide and
// 13 high at 8 points, in proportion otherwise), times the dialog's scale.
struct BaseUnits {
    // Pixel width of an average character times the scale; four horizontal dialog units span it.
    double x;
    // Pixel height of a character times the scale; eight vertical dialog units span it.
    double y;
};

BaseUnits UnitsOf(int points, double scale)
{
    // At 8 points: (4608 + 180) / 360 = 13 high, then (78 + 6) / 13 = 6 wide, giving the 6 by 13
    // of the note above; at 10 points it is 16 high and 7 wide.
    const int y = std::max(8, (points * 96 * 6 + 36 * 5) / (72 * 5));  // 1.2 times the size in pixels, rounded
    return {std::max(4, (y * 6 + 6) / 13) * scale, y * scale};
}

// Truncates toward zero, so 200 units across at 6 pixels give 300, and 100 units down at 13 give
// 162 rather than 162.5.
LONG Across(const BaseUnits& units, int x) { return static_cast<LONG>(x * units.x / 4); }
LONG Down(const BaseUnits& units, int y) { return static_cast<LONG>(y * units.y / 8); }

RECT ToPixels(const BaseUnits& units, int x, int y, int width, int height)
{
    const LONG left = Across(units, x);
    const LONG top = Down(units, y);
    // Width and height are converted on their own rather than as right and bottom edges, so a
    // control's size does not change with its position.
    return {left, top, left + Across(units, width), top + Down(units, height)};
}

// 1, or the measure below it that makes a template of these units fit the work area with room for a frame.
double ScaleToFit(const DialogTemplate& dialogTemplate, const RECT& workArea)
{
    const BaseUnits units = UnitsOf(dialogTemplate.fontPoints, 1);
    const double width = Across(units, dialogTemplate.width);
    const double height = Down(units, dialogTemplate.height);
    // At least 1 pixel of room, so the ratios below stay positive even for a work area smaller
    // than the frame.
    const double roomAcross = std::max<LONG>(1, workArea.right - workArea.left - kFrameRoomAcross);
    const double roomDown = std::max<LONG>(1, workArea.bottom - workArea.top - kFrameRoomDown);
    double scale = 1;
    // For example 300 pixels wide in 240 of room gives 0.8; the smaller of the two ratios is kept
    // so both directions fit.
    if (width > roomAcross) scale = roomAcross / width;
    if (height > roomDown) scale = std::min(scale, roomDown / height);
    return scale;
}

// The automatic radio buttons that go with the one at index: the run of radio buttons around it in tab order.
void CheckInGroup(Dialog& dialog, std::size_t index)
{
    auto isRadio = [&](std::size_t i) { return dialog.controls[i]->item.kind == DialogItemKind::RadioButton; };
    // Walks back to the start of the run, then forward to its end, so only adjacent radio buttons
    // belong to the group.
    std::size_t first = index;
    while (first > 0 && isRadio(first - 1)) --first;
    for (std::size_t i = first; i < dialog.controls.size() && isRadio(i); ++i) {
        Control& control = *dialog.controls[i];
        const bool checked = i == index;
        // Only controls whose check really changes are passed to the view.
        if (control.checked == checked) continue;
        control.checked = checked;
        if (dialog.view) dialog.view->Changed(dialog, &control);
    }
}

// The control of the dialog with that handle; null when it has none.
Control* ControlOfHandle(Dialog& dialog, HWND handle)
{
    for (auto& control : dialog.controls)
        if (control->Handle() == handle) return control.get();
    return nullptr;
}

}  // namespace

bool IsPushButton(const Control& control)
{
    return control.item.kind == DialogItemKind::PushButton || control.item.kind == DialogItemKind::DefaultPushButton;
}

Control* Dialog::Find(int id)
{
    for (auto& control : controls)
        if (control->item.id == id) return control.get();
    return nullptr;
}

std::unique_ptr<Dialog> MakeDialog(const DialogTemplate& dialogTemplate, DLGPROC procedure, HWND owner,
                                   const RECT& workArea)
{
    auto dialog = std::make_unique<Dialog>();
    dialog->procedure = procedure;
    dialog->owner = owner;
    dialog->caption = dialogTemplate.caption;
    dialog->fontName = dialogTemplate.fontName;
    dialog->fontPoints = dialogTemplate.fontPoints;
    dialog->scale = ScaleToFit(dialogTemplate, workArea);
    dialog->workArea = workArea;
    const BaseUnits units = UnitsOf(dialogTemplate.fontPoints, dialog->scale);
    const RECT size = ToPixels(units, 0, 0, dialogTemplate.width, dialogTemplate.height);
    // The dialog starts at the work area's top-left corner; control rectangles stay relative to
    // the dialog's.
    dialog->rect = {workArea.left, workArea.top, workArea.left + size.right, workArea.top + size.bottom};
    for (const DialogItem& item : dialogTemplate.items) {
        auto control = std::make_unique<Control>();
        control->item = item;
        control->text = item.text;
        control->rect = ToPixels(units, item.x, item.y, item.width, item.height);
        dialog->controls.push_back(std::move(control));
    }
    return dialog;
}

void KeepWithin(const RECT& area, RECT& rect)
{
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    // std::max is applied last, so a rectangle wider than the area is pinned to its left edge; in
    // an area 0 to 800, a 200-wide rect at 700 moves to 600.
    const LONG left = std::max(area.left, std::min(rect.left, area.right - width));
    const LONG top = std::max(area.top, std::min(rect.top, area.bottom - height));
    rect = {left, top, left + width, top + height};
}

void PushRunning(Dialog& dialog) { running.push_back(&dialog); }
void PopRunning() { running.pop_back(); }
Dialog* TopRunning() { return running.empty() ? nullptr : running.back(); }

void EndRunningDialogsForQuit()
{
    // Only marks the dialogs; each running loop sees ended and returns DialogEndedForQuit.
    for (Dialog* dialog : running) {
        dialog->ended = true;
        dialog->result = DialogEndedForQuit;
    }
}

Dialog* FindDialog(HWND handle)
{
    for (Dialog* dialog : running)
        if (dialog->Handle() == handle) return dialog;
    return nullptr;
}

Control* FindControl(HWND handle, Dialog** owner)
{
    // Searches from the oldest running dialog; owner is written only when a control is found.
    for (Dialog* dialog : running) {
        Control* control = ControlOfHandle(*dialog, handle);
        if (!control) continue;
        if (owner) *owner = dialog;
        return control;
    }
    return nullptr;
}

INT_PTR Send(Dialog& dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a procedure every message counts as unhandled and returns 0.
    return dialog.procedure ? dialog.procedure(dialog.Handle(), message, wParam, lParam) : 0;
}

void Click(Dialog& dialog, Control& control)
{
    // The group's checks are updated before the procedure hears of the click, so it reads the new
    // state.
    if (control.item.kind == DialogItemKind::RadioButton) {
        for (std::size_t i = 0; i < dialog.controls.size(); ++i)
            if (dialog.controls[i].get() == &control) CheckInGroup(dialog, i);
    }
    Send(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.item.id), BN_CLICKED),
         reinterpret_cast<LPARAM>(control.Handle()));
}

void Close(Dialog& dialog)
{
    // A nonzero return means the procedure handled the close box itself; otherwise the default
    // acts as a click on IDCANCEL, sent even when no such control exists.
    if (Send(dialog, WM_SYSCOMMAND, SC_CLOSE, 0) != 0 || dialog.ended) return;
    Control* cancel = dialog.Find(IDCANCEL);
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
         reinterpret_cast<LPARAM>(cancel ? cancel->Handle() : nullptr));
}

// True only when the dialog procedure ended the dialog; otherwise the dialog is ended here with
// IDCANCEL.
bool CloseForGood(Dialog& dialog)
{
    Close(dialog);
    if (dialog.ended) return true;
    dialog.ended = true;
    dialog.result = IDCANCEL;
    return false;
}

namespace {

LRESULT AddItem(Control& control, const char* text)
{
    std::vector<std::string>& items = control.items;
    const std::string item = text ? text : "";
    auto place = items.end();
    // upper_bound puts a duplicate after the equal items already present; unsorted lists append.
    if (control.item.options & kDialogSorted) place = std::upper_bound(items.begin(), items.end(), item);
    const auto index = place - items.begin();
    items.insert(place, item);
    // Keeps the same item selected: with "a", "c" and "c" selected at 1, a sorted "b" goes in at 1
    // and the selection moves to 2.
    if (control.selected >= index) ++control.selected;
    return index;
}

// WPARAM is unsigned, so an index of -1 wraps to a huge value and fails this test.
bool ValidIndex(const Control& control, WPARAM index) { return index < control.items.size(); }

}  // namespace

LRESULT ListMessage(Dialog& dialog, Control& control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (control.item.kind != DialogItemKind::ComboBox) return CB_ERR;
    switch (message) {
    case CB_ADDSTRING: {
        const LRESULT index = AddItem(control, reinterpret_cast<const char*>(lParam));
        if (dialog.view) dialog.view->Changed(dialog, &control);
        return index;
    }
    case CB_GETCOUNT: return static_cast<LRESULT>(control.items.size());
    case CB_GETCURSEL: return control.selected;
    case CB_SETCURSEL:
        // An out-of-range index clears the selection, and the -1 returned equals CB_ERR.
        control.selected = ValidIndex(control, wParam) ? static_cast<int>(wParam) : -1;
        if (dialog.view) dialog.view->Changed(dialog, &control);
        return control.selected;
    case CB_GETLBTEXTLEN:
        return ValidIndex(control, wParam) ? static_cast<LRESULT>(control.items[wParam].size()) : CB_ERR;
    case CB_GETLBTEXT:
        if (!ValidIndex(control, wParam) || !lParam) return CB_ERR;
        // The caller's buffer must hold the text and its terminator; the return leaves the
        // terminator out.
        std::memcpy(reinterpret_cast<char*>(lParam), control.items[wParam].c_str(), control.items[wParam].size() + 1);
        return static_cast<LRESULT>(control.items[wParam].size());
    default: return CB_ERR;
    }
}

void CheckInRange(Dialog& dialog, int first, int last, int check)
{
    for (auto& control : dialog.controls) {
        const int id = control->item.id;
        if (id < first || id > last) continue;
        // A check value outside first to last clears every control in the range.
        const bool checked = id == check;
        if (control->checked == checked) continue;
        control->checked = checked;
        if (dialog.view) dialog.view->Changed(dialog, control.get());
    }
}

}  // namespace platform::dialogs
