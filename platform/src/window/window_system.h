// The windows of the process and their classes. Windows live on the thread that runs the message loop;
// only posting messages is safe from other threads.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ascii_case.h"
#include "platform/win32_window.h"
#include "window/view_transform.h"

namespace platform {

struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    std::string title;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    RECT rect{};  // screen coordinates; the client area has the same size
    LONG_PTR userData = 0;
    bool visible = false;
    bool destroying = false;
    bool inTray = false;    // taken off the screen behind a notification-area icon
    bool takenOff = false;  // an SDL window the program hid (or minimised) after it had been shown
    SDL_Window* sdl = nullptr;
    ViewTransform view;
};

struct ClassRecord {
    std::string name;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HICON icon = nullptr;
};

// Starts the window system on first use: the headless clock and script where a headless run was asked for
// (VEL_HEADLESS=1), else SDL video; without a display that is said, and no window can be made.
void EnsureWindowSystem();

// The window of a handle, nullptr when there is none (or it has been destroyed).
WindowRecord* FindWindowRecord(HWND window);
// The window of an SDL window id; id 0 or an unknown id gives the top window, the id of a lost SDL window none.
WindowRecord* WindowOfSdlId(Uint32 windowID);
// The window that closing the program and input without a window go to: the earliest created visible
// window, else the earliest created window; nullptr when there are none.
WindowRecord* TopWindow();
// Every window, in the order of creation.
std::vector<WindowRecord*> AllWindows();
// Safe from any thread.
bool WindowExists(HWND window);

// Adds the window under a new handle; RemoveWindow forgets it (its SDL window is gone by then).
WindowRecord& AddWindow(WindowRecord record);
void RemoveWindow(HWND window);

// Another program destroyed the window's SDL window: the display lets go of it, and nothing touches it again (SDL
// would wait for ever for its unmap when hiding or destroying it, so it is left to SDL as it is; SDL's events for it
// reach no window). The window gets WM_CLOSE, as from its user.
void LoseSdlWindow(WindowRecord& window);
void ForgetSdlWindowId(Uint32 windowID);

ClassRecord* FindClass(std::string_view name);
bool AddClass(ClassRecord record);
void RemoveClass(std::string_view name);

}  // namespace platform
