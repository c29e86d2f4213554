// Where shown frames go: the SDL window, or in a headless run the frame store and its screenshots.
#pragma once
#include "display_state.h"

namespace platform::display {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the frame in the window. A frame whose picture has not changed since the last one shown (changed false)
    // is drawn again only where the window lost it: an unchanged picture costs nothing.
    virtual void Show(const PixelView& frame, HWND window, bool changed) = 0;
    virtual void SetFullScreen(HWND window, bool fullScreen) = 0;
    virtual void WaitVerticalBlank() = 0;
    // How often a second the screen shows a new picture: the rate at which frames are due.
    virtual int RefreshRate() = 0;
};

// The headless presenter in a headless run, else the SDL one.
Presenter& ActivePresenter();
Presenter& HeadlessPresenterInstance();
Presenter& SdlPresenterInstance();

// Counts the frame presented and, when its picture changed, keeps a copy of it as the last one shown.
void StoreFrame(const PixelView& frame, bool changed);

}  // namespace platform::display
