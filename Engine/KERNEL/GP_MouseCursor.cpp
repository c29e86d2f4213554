/*
 * Moves the interface cursor each frame from DirectInput or, without it, from the system cursor,
 * and turns the same input into steering for the player's ship. Update gathers the motion, then
 * the game keys, then the mouse buttons into one Steering value. It passes that value to the
 * player while the level runs, writes the position into the element block and advances the cursor
 * animation. Without DirectInput, the system cursor is kept at the screen centre and its offset
 * from there is the motion.
 */
#include "GP_MouseCursor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "GP_DirectInput.h"
#include "GP_GameObject.h"
#include "GP_InterfaceHost.h"
#include "platform/dinput.h"
#include "platform/win32_window.h"

namespace {

constexpr int CentreX = CGP_MouseCursor::ScreenWidth / 2;
constexpr int CentreY = CGP_MouseCursor::ScreenHeight / 2;
constexpr int SteeringKeyMotion = 640;

enum GP_CursorGameKey {
    KeyLeft = 0,
    KeyRight = 1,
    KeyFire1 = 2,
    KeyFire2 = 3
};
// The extra game keys 4 to 12 ("3" to "9", "0" and "V") choose the special weapons 0 to 8 in turn.
constexpr int FirstWeaponKey = 4;
constexpr void (CGP_GameObject::*WeaponChoices[])() = {
    &CGP_GameObject::Event6,  &CGP_GameObject::Event7,  &CGP_GameObject::Event8,
    &CGP_GameObject::Event9,  &CGP_GameObject::Event10, &CGP_GameObject::Event11,
    &CGP_GameObject::Event12, &CGP_GameObject::Event13, &CGP_GameObject::Event14,
};
constexpr std::uint32_t LeftButtonBit = 1;
constexpr std::uint32_t RightButtonBit = 2;

}  // namespace

CGP_MouseCursor::CGP_MouseCursor(CGP_InterfaceHost* mainFrame, CGP_DirectInput* input, CGP_GameObject* player)
    : CGP_Element(nullptr), mainFrame(mainFrame), joystickBase(std::pow(10.0, 0.00125)), player(player), input(input)
{
    // Without a main frame, Update does nothing.
    if (!mainFrame) return;
    x = mainFrame->pointerX;
    y = mainFrame->pointerY;
}

void CGP_MouseCursor::MoveBy(int dx, int dy)
{
    // Keeps the cursor on screen; steering uses the unclamped motion.
    x = std::clamp(x + dx, 0, ScreenWidth - 1);
    y = std::clamp(y + dy, 0, ScreenHeight - 1);
}

// Needs a main frame; Update returns before anything calls this when there is none.
bool CGP_MouseCursor::Steers() const { return player && !mainFrame->IsLevelSuspended(); }

CGP_MouseCursor::Steering CGP_MouseCursor::MoveByInput()
{
    // In play the mouse's own counts steer the ship; elsewhere the counts keep the cursor where the desktop's
    // pointer points on the scaled picture.
    platform::SetMouseCountsPoint(!Steers());
    input->Poll();
    MoveBy(input->mouseMotionX, input->mouseMotionY);
    Steering steer{input->mouseMotionX, input->mouseMotionY};
    if (!input->joystickPresent) return steer;
    // An exponential curve: small deflections steer finely, full deflection (1000) steers 16 pixels.
    const int j = input->joystickX;
    // Half deflection, 500, gives 10^0.625 - 1, about 3.2, so 3 pixels; -500 gives -3.
    if (j >= 1)
        steer.dx += static_cast<int>(std::pow(joystickBase, j) - 1);
    else
        steer.dx -= static_cast<int>(std::pow(joystickBase, -j) - 1);
    steer.fire1 = input->joystickButtons[0] != 0;
    steer.fire2 = input->joystickButtons[1] != 0;
    return steer;
}

CGP_MouseCursor::Steering CGP_MouseCursor::MoveBySystemCursor()
{
    // A pointer 5 pixels right of the centre gives a dx of 5; the system cursor is then put back
    // at the centre for the next frame.
    Steering steer{mainFrame->pointerX - CentreX, mainFrame->pointerY - CentreY};
    MoveBy(steer.dx, steer.dy);
    SetCursorPos(CentreX, CentreY);
    return steer;
}

void CGP_MouseCursor::ReadKeys(Steering& steer) const
{
    const std::uint8_t* pressed = mainFrame->GameKeys.pressed;
    // The steering keys add a fixed 640 to the motion on each update, whatever the time step.
    if (pressed[KeyLeft]) steer.dx -= SteeringKeyMotion;
    if (pressed[KeyRight]) steer.dx += SteeringKeyMotion;
    steer.fire1 = steer.fire1 || pressed[KeyFire1];
    steer.fire2 = steer.fire2 || pressed[KeyFire2];
}

void CGP_MouseCursor::ReadButtons(Steering& steer)
{
    const std::uint32_t buttons = mainFrame->TakePointerButtons();
    // leftPressed is true only on the update where the button goes down.
    const std::uint8_t leftWasDown = leftDown;
    leftDown = (buttons & LeftButtonBit) ? 1 : 0;
    leftPressed = leftDown && !leftWasDown;
    (leftDown ? leftHeld : leftReleased) = GP_CursorPoint{x, y};
    steer.fire1 = steer.fire1 || leftDown;
    rightDown = (buttons & RightButtonBit) ? 1 : 0;
    (rightDown ? rightHeld : rightReleased) = GP_CursorPoint{x, y};
    steer.fire2 = steer.fire2 || rightDown;
}

void CGP_MouseCursor::SteerPlayer(const Steering& steer, float timeStep)
{
    if (!Steers()) return;
    player->Event3(steer.dx, steer.dy, timeStep);
    if (steer.fire1) player->Event4();
    if (steer.fire2) player->Event5();
    const std::uint8_t* pressed = mainFrame->GameKeys.pressed;
    int key = FirstWeaponKey;
    // Keys 4 to 12 call their weapon event on every update for as long as they are held.
    for (const auto choose : WeaponChoices)
        if (pressed[key++]) (player->*choose)();
}

void CGP_MouseCursor::Animate(float timeStep)
{
    elapsed += timeStep;
    // Frames advance only once more than AnimationStep has passed, not on every update.
    if (!frames || elapsed <= AnimationStep) return;
    elapsed = 0;
    frameIndex += frameStep;
    // Going past the last frame wraps to 0; a negative index resets to 0 and steps forward from
    // then on.
    if (frameIndex >= *GetFrameCount()) frameIndex = 0;
    if (frameIndex < 0) {
        frameIndex = 0;
        frameStep = 1;
    }
}

bool CGP_MouseCursor::Update(float timeStep)
{
    if (!mainFrame) return true;
    Steering steer = input ? MoveByInput() : MoveBySystemCursor();
    ReadKeys(steer);
    ReadButtons(steer);
    SteerPlayer(steer, timeStep);
    Block<GP_ElementBlock>()->x = static_cast<float>(x);
    Block<GP_ElementBlock>()->y = static_cast<float>(y);
    Animate(timeStep);
    return true;
}

void CGP_MouseCursor::PutSystemCursorHere(HWND window) const
{
    // Maps the cursor's client position to the screen and moves the system cursor there.
    POINT place{x, y};
    ClientToScreen(window, &place);
    SetCursorPos(place.x, place.y);
}

void CGP_MouseCursor::TakeSystemCursorPlace(HWND window)
{
    POINT place{};
    GetCursorPos(&place);
    ScreenToClient(window, &place);
    x = std::clamp<std::int32_t>(place.x, 0, ScreenWidth - 1);
    y = std::clamp<std::int32_t>(place.y, 0, ScreenHeight - 1);
    // With DirectInput, only a poll is made and the system cursor stays where it is.
    if (input) {
        input->Poll();
        return;
    }
    // Without DirectInput the motion is the system cursor's distance from the centre: it starts there again.
    SetCursorPos(CentreX, CentreY);
    if (!mainFrame) return;
    mainFrame->pointerX = CentreX;
    mainFrame->pointerY = CentreY;
}
