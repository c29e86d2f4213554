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
    // The window lost its picture though SDL told of no event of it (the X server put it in another parent).
    virtual void PictureLost() = 0;
    // Where the window lost its picture (an event of the window, PictureLost), the last one shown is shown again at
    // once: a program that is not active draws no new one, and one at rest shows none that has not changed.
    virtual void ShowAgainWhereLost() = 0;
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
