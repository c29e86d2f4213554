// SDL's devices: the relative mouse (with the desktop pointer's own motion, window/desktop_pointer.h; its counts
// point or steer, input/pointing_counts.h; held only while they steer where the compositor owns the pointer), and the
// first joystick, opened as a game controller where SDL knows its mapping, else as a plain joystick; pulled out, it is
// let go and the next one plugged in is found.
#include <SDL.h>

#include <climits>

#include "input/input_backend.h"
#include "input/pointing_counts.h"
#include "platform/dinput.h"
#include "window/desktop_pointer.h"
#include "window/message_queue.h"
#include "window/mouse_hold.h"
#include "window/window_system.h"

namespace {

class SdlInputBackend : public platform::input::Backend {
public:
    ~SdlInputBackend() override { Close(); }

    bool HasMouse() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    void CaptureMouse(bool captured) override
    {
        if (!HasMouse()) return;
        captured_ = captured;
        HoldAsTheDesktopLets();
    }

    platform::input::MouseSample TakeMouse() override
    {
        platform::input::MouseSample sample;
        if (!HasMouse()) return sample;
        HoldAsTheDesktopLets();
        const Uint32 buttons = SDL_GetRelativeMouseState(&sample.dx, &sample.dy);
        const POINT ownMotion = platform::TakeDesktopPointerMotion();  // of pointers that report places
        const POINT counts = platform::input::SystemMouseCounts().Take(
            {sample.dx + ownMotion.x, sample.dy + ownMotion.y}, platform::CursorPosition(), CursorArea(),
            platform::MouseCountsPoint());
        sample.dx = static_cast<int>(counts.x);
        sample.dy = static_cast<int>(counts.y);
        sample.buttons[0] = buttons & SDL_BUTTON_LMASK;
        sample.buttons[1] = buttons & SDL_BUTTON_RMASK;
        sample.buttons[2] = buttons & SDL_BUTTON_MMASK;
        return sample;
    }

    bool HasJoystick() override
    {
        if (!StartSubsystem()) return false;
        SDL_JoystickUpdate();
        if (joystick && !SDL_JoystickGetAttached(joystick)) Close();
        if (!joystick) Open();
        return joystick != nullptr;
    }

    std::string JoystickName() override
    {
        const char* name = joystick ? SDL_JoystickName(joystick) : nullptr;
        return name ? name : "Joystick";
    }

    platform::input::JoystickSample ReadJoystick() override
    {
        platform::input::JoystickSample sample;
        if (controller) {
            sample.x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
            sample.y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
            sample.buttons[0] = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A);
            sample.buttons[1] = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_B);
        } else if (joystick) {
            sample.x = SDL_JoystickNumAxes(joystick) > 0 ? SDL_JoystickGetAxis(joystick, 0) : 0;
            sample.y = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
            for (int b = 0; b < 2; ++b)
                sample.buttons[b] = b < SDL_JoystickNumButtons(joystick) && SDL_JoystickGetButton(joystick, b);
        }
        return sample;
    }

private:
    // The captured mouse is held (SDL's relative mode) while its counts steer, and while they point as well but
    // where the compositor owns the pointer (XWayland): there a pointer held and hidden is locked by the
    // compositor at the first warp of anyone's, and the X server's pointer that the counts point with stands
    // still from then on. Pointing needs no hold: the counts follow the pointer (input/pointing_counts.h).
    void HoldAsTheDesktopLets()
    {
        const platform::WindowRecord* top = platform::TopWindow();
        const bool pointsFree = platform::MouseCountsPoint() && top && platform::PointerOwnedByCompositor(top->sdl);
        platform::HoldMouse(captured_ && !pointsFree);  // once the X server can give the hold (window/mouse_hold.h)
    }

    // The client area of the window the system cursor moves over, where the game's cursor stays.
    static RECT CursorArea()
    {
        const platform::WindowRecord* top = platform::TopWindow();
        return top ? top->rect : RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    }

    bool StartSubsystem()
    {
        if (!started && !failed) {
            started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            failed = !started;
        }
        return started;
    }

    void Open()
    {
        if (SDL_NumJoysticks() < 1) return;
        if (SDL_IsGameController(0)) controller = SDL_GameControllerOpen(0);
        joystick = controller ? SDL_GameControllerGetJoystick(controller) : SDL_JoystickOpen(0);
    }

    void Close()
    {
        if (controller)
            SDL_GameControllerClose(controller);
        else if (joystick)
            SDL_JoystickClose(joystick);
        controller = nullptr;
        joystick = nullptr;
    }

    bool captured_ = false;
    bool started = false;
    bool failed = false;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
};

}  // namespace

namespace platform::input {

Backend& SdlBackend()
{
    // Never destroyed: SDL may already be shut down when the program's statics go.
    static auto* backend = new SdlInputBackend;
    return *backend;
}

}  // namespace platform::input
