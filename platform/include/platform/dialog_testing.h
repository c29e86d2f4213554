// What tests see of a running dialog or message box: once it is on the screen, the hook gets its handle and where
// it is there, in screen pixels (in a headless run, where the dialog's own rectangle puts it on a screen of
// 1024 x 768; a headless message box is not shown). The hook may end it: EndDialog ends a message box too, with the
// button id given.
#pragma once
#include <vector>

#include "platform/win32_base.h"

namespace platform {

struct ShownOnScreen {
    RECT window{};              // the window, without the frame a window manager may add
    RECT frame{};               // the window with that frame (the window itself where there is none)
    RECT workArea{};            // the part of the screen that windows may take: the screen less the desktop's panels
    std::vector<RECT> buttons;  // every push button
};

using DialogShownHook = void (*)(HWND dialog, const ShownOnScreen& shown);
// nullptr: no hook.
PLATFORM_API void SetDialogShownHook(DialogShownHook hook);

}  // namespace platform
