/*
 * Keeps a copy of the last presented frame behind a mutex, so that LastPresentedFrame returns a
 * whole copy while StoreFrame updates it. Each present raises the count, and pixels are copied
 * only when they change.
 */
#include <mutex>

#include "blit_ops.h"
#include "platform/screenshot.h"
#include "presenter.h"

namespace {

std::mutex storeLock;
platform::PresentedFrame lastFrame;

}  // namespace

namespace platform::display {

void StoreFrame(const PixelView& frame, bool changed)
{
    std::lock_guard<std::mutex> hold(storeLock);
    ++lastFrame.count;
    // A change of size forces a copy even when changed is false.
    if (!changed && lastFrame.width == frame.width && lastFrame.height == frame.height) return;
    lastFrame.width = frame.width;
    lastFrame.height = frame.height;
    lastFrame.is555 = frame.is555;
    lastFrame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    const PixelView store{lastFrame.pixels.data(), static_cast<LONG>(frame.width * sizeof(WORD)), frame.width,
                          frame.height, frame.is555};
    CopyPixels(store, 0, 0, frame, Rect::OfSize(frame.width, frame.height), nullptr);
}

}  // namespace platform::display

namespace platform {

PresentedFrame LastPresentedFrame()
{
    std::lock_guard<std::mutex> hold(storeLock);
    return lastFrame;
}

}  // namespace platform
