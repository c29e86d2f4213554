#include "window/tray.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/shell_tray.h"
#include "window/mouse_hold.h"
#include "window/x11_desktop.h"

namespace {

std::mutex iconsLock;
std::vector<platform::TrayIcon> icons;

auto FindIcon(HWND window, UINT id)
{
    return std::find_if(icons.begin(), icons.end(),
                        [&](const platform::TrayIcon& icon) { return icon.window == window && icon.id == id; });
}

void Apply(platform::TrayIcon& icon, const NOTIFYICONDATAA& data)
{
    if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) icon.tip.assign(data.szTip, strnlen(data.szTip, sizeof data.szTip - 1));
}

}  // namespace

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data)
{
    if (!data) return FALSE;
    std::lock_guard<std::mutex> hold(iconsLock);
    auto found = FindIcon(data->hWnd, data->uID);
    switch (message) {
    case NIM_ADD:
        if (found != icons.end()) return FALSE;
        icons.push_back({data->hWnd, data->uID, 0, nullptr, {}});
        Apply(icons.back(), *data);
        return TRUE;
    case NIM_MODIFY:
        if (found == icons.end()) return FALSE;
        Apply(*found, *data);
        return TRUE;
    case NIM_DELETE:
        if (found == icons.end()) return FALSE;
        icons.erase(found);
        return TRUE;
    default: return FALSE;
    }
}

namespace platform {

std::vector<TrayIcon> TrayIcons()
{
    std::lock_guard<std::mutex> hold(iconsLock);
    return icons;
}

void TakeOffScreen(WindowRecord& window)
{
    SuspendMouseHold();
    window.takenOff = true;
    window.inTray = !TrayIcons().empty();
    // A window manager iconifies it straight from the screen, where the person can restore it; with none, or with
    // one that cannot iconify (it would leave the window where it is), it is hidden and comes back when the program
    // shows it.
    if (window.inTray && WindowManagerIconifies(window.sdl))
        SDL_MinimizeWindow(window.sdl);
    else
        SDL_HideWindow(window.sdl);
}

void PutOnScreen(WindowRecord& window, bool alreadyShown)
{
    if (window.takenOff || alreadyShown)
        BringWindowBack(window.sdl);
    else
        SDL_ShowWindow(window.sdl);
    window.takenOff = false;
    window.inTray = false;
}

void NoteWindowBack(WindowRecord& window)
{
    // The window manager sends focus and state changes while it iconifies, too: only a window on the screen is back.
    if (!window.inTray || (window.sdl && !WindowOnScreen(window.sdl))) return;
    window.inTray = false;
    for (const TrayIcon& icon : TrayIcons())
        if (icon.callbackMessage) PostMessageA(icon.window, icon.callbackMessage, icon.id, WM_LBUTTONDOWN);
}

}  // namespace platform
