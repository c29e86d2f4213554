// The two ways of showing a dialog.
#pragma once
#include <memory>

#include "dialogs/dialog_model.h"
#include "platform/dialog_testing.h"

namespace platform::dialogs {

// Starts GTK once; false (with the reason on stderr) when it cannot open the display.
bool EnsureGtk();

// Prints the dialog and what changes in it to stderr, and plays the scripted answers as the user.
std::unique_ptr<DialogView> MakeHeadlessView();

// A GTK window for the dialog, or nullptr (with the reason on stderr) when GTK cannot open the display.
std::unique_ptr<DialogView> MakeGtkView(Dialog& dialog);

// Once a dialog or message box is on the screen: gives the test hook, if one is set, its handle and place.
void ReportShown(HWND shown, const ShownOnScreen& onScreen);

// The primary monitor's size through GTK; false when GTK cannot open the display.
bool GtkScreenSize(int& width, int& height);
// The primary monitor's work area (the monitor less the desktop's panels) through GTK; false, leaving area as it
// is, when GTK cannot open the display.
bool GtkWorkArea(RECT& area);

// The innermost GTK dialog or message box that runs now brought to the front with the keyboard, as a person's
// second start asks; false when none runs.
bool BringFrontDialogForward();

// Ends the message box on the screen whose handle it is as if its button result had been pressed; false when it is
// none.
bool EndMessageBox(HWND handle, INT_PTR result);

}  // namespace platform::dialogs
