/*
 * Draws one session frame. The window tree is drawn and then the cursor on top of it, the dirty
 * cells are copied into the host frame at the menu's offset, and the surface is then cleared.
 */
#include "front/SessionPicture.h"

#include "frames/DirtyRectFrame.h"
#include "front/ArcadeState.h"
#include "front/HostBuffer.h"
#include "ui/InputState.h"
#include "ui/ScreenWindow.h"

const std::vector<platform::Rect>& DrawSessionPicture(ArcadeState& state, HostBuffer& host)
{
    CDirtyRectFrame& surface = *state.ScreenSurface;
    state.ScreenWindow->DrawToBackBuffer();
    MouseState::Get().Draw(&surface);
    // The update rectangles are built before the clear, which would otherwise discard them.
    const std::vector<platform::Rect>& rects = surface.BuildUpdateRects(host.Frame(), state.OffsetX, state.OffsetY);
    if (host.CanCopy()) surface.CopyDirtyInto(host.Frame(), state.OffsetX, state.OffsetY, host.Blit());
    surface.Clear();
    return rects;
}
