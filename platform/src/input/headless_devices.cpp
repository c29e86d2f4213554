// The devices of a headless run: whatever the script or a test set, read back by the DirectInput layer.
#include <mutex>

#include "input/input_backend.h"
#include "platform/dinput.h"

namespace {

// A single set for the process, written by the Headless* functions and read by the backend, with
// every field touched only under lock.
struct HeadlessDevices {
    std::mutex lock;
    platform::input::MouseSample mouse;
    bool joystickAttached = false;
    platform::input::JoystickSample joystick;
};

HeadlessDevices& Devices()
{
    static HeadlessDevices devices;
    return devices;
}

class HeadlessInputBackend : public platform::input::Backend {
public:
    bool HasMouse() override { return true; }
    void CaptureMouse(bool) override {}
    platform::input::MouseSample TakeMouse() override
    {
        HeadlessDevices& d = Devices();
        std::lock_guard<std::mutex> hold(d.lock);
        platform::input::MouseSample sample = d.mouse;
        // Motion adds up until taken. Taking it zeroes dx and dy but keeps the buttons as they
        // are.
        d.mouse.dx = d.mouse.dy = 0;
        return sample;
    }
    bool HasJoystick() override
    {
        std::lock_guard<std::mutex> hold(Devices().lock);
        return Devices().joystickAttached;
    }
    // The name is fixed, whatever is attached.
    std::string JoystickName() override { return "Headless joystick"; }
    platform::input::JoystickSample ReadJoystick() override
    {
        std::lock_guard<std::mutex> hold(Devices().lock);
        return Devices().joystick;
    }
};

}  // namespace

namespace platform {

void HeadlessMouseMotion(int dx, int dy)
{
    std::lock_guard<std::mutex> hold(Devices().lock);
    // Moves add up, so two calls with (3,0) give a TakeMouse dx of 6.
    Devices().mouse.dx += dx;
    Devices().mouse.dy += dy;
}

void HeadlessMouseButton(int button, bool down)
{
    // Only buttons 0 to 2 exist; any other button is ignored.
    if (button < 0 || button > 2) return;
    std::lock_guard<std::mutex> hold(Devices().lock);
    Devices().mouse.buttons[button] = down;
}

void HeadlessJoystickAttached(bool attached)
{
    std::lock_guard<std::mutex> hold(Devices().lock);
    Devices().joystickAttached = attached;
    // A joystick taken away reads as all zeros, with no button down.
    if (!attached) Devices().joystick = {};
}

void HeadlessJoystickAxes(int x, int y)
{
    std::lock_guard<std::mutex> hold(Devices().lock);
    Devices().joystick.x = x;
    Devices().joystick.y = y;
}

void HeadlessJoystickAxis(int axis, int value)
{
    std::lock_guard<std::mutex> hold(Devices().lock);
    // Only axis 0 (x) and axis 1 (y) are kept; any other axis is ignored.
    if (axis == 0) Devices().joystick.x = value;
    if (axis == 1) Devices().joystick.y = value;
}

void HeadlessJoystickButton(int button, bool down)
{
    // Only two joystick buttons, 0 and 1, are kept.
    if (button < 0 || button > 1) return;
    std::lock_guard<std::mutex> hold(Devices().lock);
    Devices().joystick.buttons[button] = down;
}

void ResetHeadlessInput()
{
    {
        std::lock_guard<std::mutex> hold(Devices().lock);
        Devices().mouse = {};
        Devices().joystickAttached = false;
        Devices().joystick = {};
    }
    // Called after the lock is let go. The mouse goes back to counts that point, the state
    // pointing_counts.cpp starts in.
    ClearInputFailures();
    SetMouseCountsPoint(true);
}

}  // namespace platform

namespace platform::input {

Backend& HeadlessBackend()
{
    static HeadlessInputBackend backend;
    return backend;
}

}  // namespace platform::input
