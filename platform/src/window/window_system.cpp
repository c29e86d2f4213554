/*
 * Holds the registries behind the Win32-style window calls: window records keyed by handle,
 * registered classes, and the SDL ids of windows let go of. EnsureWindowSystem starts input once,
 * headless or through SDL video, before any window is made. Handles come from a counter that only
 * grows, so walking the map visits windows oldest first, which TopWindow and AllWindows rely on.
 * Only adding, removing and the existence check take the lock; the other lookups read the map
 * without it.
 */
#include "window/window_system.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/headless.h"
#include "platform/win32_time.h"
#include "quit_signals.h"
#include "window/headless_input.h"
#include "window/message_queue.h"
#include "window/sdl_window_access.h"
#include "window/video.h"
#include "window/x11_desktop.h"

namespace {

std::mutex windowsLock;                                    // guards the map against lookups from posting threads
std::map<std::uintptr_t, platform::WindowRecord> windows;  // handles grow, so this is creation order
// Handles go up by one per window from here and are not reused, since only AddWindow moves the
// counter.
std::uintptr_t nextHandle = 0x10010;
std::vector<platform::ClassRecord> classes;
// Filled by ForgetSdlWindowId and never emptied, so an id here finds no record for good.
std::vector<Uint32> lostSdlIds;
bool started = false;

}  // namespace

namespace platform {

void EnsureWindowSystem()
{
    // Set before the work below, so a later call does nothing, even after a failed video start.
    if (started) return;
    started = true;
    // The desktop's quit closes the top window, as a close by its user does.
    ListenForQuitSignals();
    AddQuitListener(CloseTopWindow);
    if (IsHeadless()) {
        if (!IsFakeClock()) UseFakeClock(0);
        StartHeadlessInput();
    } else if (StartSdlVideo()) {
        WatchForDestroyedWindows();
    }
    // Else there is no display, which StartSdlVideo has said: no window can be made, and the program ends for want
    // of one rather than running unseen.
}

WindowRecord* FindWindowRecord(HWND window)
{
    auto found = windows.find(reinterpret_cast<std::uintptr_t>(window));
    return found == windows.end() ? nullptr : &found->second;
}

WindowRecord* WindowOfSdlId(Uint32 windowID)
{
    // A lost id gives null rather than the top window; id 0, or one no record holds, falls to
    // TopWindow.
    if (std::find(lostSdlIds.begin(), lostSdlIds.end(), windowID) != lostSdlIds.end()) return nullptr;
    if (windowID != 0)
        for (auto& [handle, record] : windows)
            if (record.sdl && SDL_GetWindowID(record.sdl) == windowID) return &record;
    return TopWindow();
}

WindowRecord* TopWindow()
{
    // The oldest visible window not being destroyed, else the oldest one not being destroyed, else
    // null.
    for (auto& [handle, record] : windows)
        if (record.visible && !record.destroying) return &record;
    for (auto& [handle, record] : windows)
        if (!record.destroying) return &record;
    return nullptr;
}

std::vector<WindowRecord*> AllWindows()
{
    std::vector<WindowRecord*> all;
    for (auto& [handle, record] : windows) all.push_back(&record);
    return all;
}

bool WindowExists(HWND window)
{
    std::lock_guard<std::mutex> hold(windowsLock);
    return windows.count(reinterpret_cast<std::uintptr_t>(window)) != 0;
}

WindowRecord& AddWindow(WindowRecord record)
{
    std::lock_guard<std::mutex> hold(windowsLock);
    const std::uintptr_t handle = nextHandle++;
    record.handle = reinterpret_cast<HWND>(handle);
    return windows.emplace(handle, std::move(record)).first->second;
}

void RemoveWindow(HWND window)
{
    std::lock_guard<std::mutex> hold(windowsLock);
    windows.erase(reinterpret_cast<std::uintptr_t>(window));
}

void ForgetSdlWindowId(Uint32 windowID) { lostSdlIds.push_back(windowID); }

ClassRecord* FindClass(std::string_view name)
{
    for (ClassRecord& c : classes)
        if (EqualIgnoringCase(c.name, name)) return &c;
    return nullptr;
}

bool AddClass(ClassRecord record)
{
    // Names compare without case, so adding "MAIN" after "Main" fails.
    if (FindClass(record.name)) return false;
    classes.push_back(std::move(record));
    return true;
}

void RemoveClass(std::string_view name)
{
    std::erase_if(classes, [&](const ClassRecord& c) { return EqualIgnoringCase(c.name, name); });
}

SDL_Window* SdlWindowOf(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    return record ? record->sdl : nullptr;
}

void SetWindowView(HWND window, double originX, double originY, double scaleX, double scaleY)
{
    if (WindowRecord* record = FindWindowRecord(window)) {
        record->view.originX = originX;
        record->view.originY = originY;
        record->view.scaleX = scaleX;
        record->view.scaleY = scaleY;
    }
}

}  // namespace platform
