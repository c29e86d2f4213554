#include "window/desktop_state.h"

namespace platform {

DesktopActs ActsOn(const DesktopState& acted, const DesktopState& now, bool wanted)
{
    DesktopActs acts;
    const bool moved = now.parent != acted.parent;
    const bool cameOn = now.viewable && !acted.viewable;
    const bool resized =
        acted.screenWidth != 0 && (now.screenWidth != acted.screenWidth || now.screenHeight != acted.screenHeight);
    acts.redraw = moved || cameOn || resized;
    if (!wanted) return acts;
    if (now.managerHolds) {
        acts.fullScreenAgain = moved || now.manager != acted.manager || resized || (now.viewable && !now.fullScreen);
        acts.takeKeyboard = now.viewable && now.keyboardFree && now.keyboardOwn;
        return acts;
    }
    acts.show = !now.viewable;
    // Put in the middle when the screen has just become the program's (the manager gone, the window given back to
    // the root); raised and given the keyboard once it is on the screen (a window that is not viewable can take
    // neither) then, and when it has come on the screen, and the keyboard whenever it is nobody's.
    const bool screenNewlyOwn = acted.managerHolds || moved;
    acts.centre = screenNewlyOwn || resized;
    acts.raise = now.viewable && (screenNewlyOwn || cameOn);
    acts.takeKeyboard = acts.raise || (now.viewable && now.keyboardFree);
    return acts;
}

}  // namespace platform
