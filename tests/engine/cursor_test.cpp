/*
 * Tests CGP_MouseCursor and CGP_DirectInput against the headless input platform. Input is fed
 * through the fake main frame's pointer and keys or through injected mouse and joystick state, and
 * ShipLog records what reaches a ship. Cases cover motion, clamping, fire and weapon keys,
 * joystick scaling and dead zone, failed polls and set-up steps, animation timing, and exchanges
 * with the system cursor through a real window. SetUp and TearDown reset the headless input, so
 * injected failures and devices never leak between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "GP_Behaviour.h"
#include "GP_DirectInput.h"
#include "GP_GameObject.h"
#include "GP_MouseCursor.h"
#include "InterfaceHostFixture.h"
#include "platform/dinput.h"
#include "platform/input_testing.h"
#include "platform/win32_window.h"

using namespace interfacehost;

namespace {

// Logs the events a ship receives: "m dx dy" for motion, "1" and "2" for the fire events, "wk" for the choice
// of weapon k.
class ShipLog : public CGP_Behaviour {
public:
    // Logs "m dx dy", the motion the ship is given.
    void Event3(CGP_GameObject*, std::int32_t dx, std::int32_t dy, float) override
    {
        log += "m " + std::to_string(dx) + " " + std::to_string(dy) + ";";
    }
    void Event4(CGP_GameObject*) override { log += "1;"; }
    std::int32_t Event5(CGP_GameObject*) override
    {
        log += "2;";
        return 0;
    }
    void Event6(CGP_GameObject*) override { log += "w0;"; }
    void Event8(CGP_GameObject*) override { log += "w2;"; }
    void Event14(CGP_GameObject*) override { log += "w8;"; }
    std::string log;
};

class CursorTest : public ::testing::Test {
protected:
    // Gives the ship its logging behaviour, so cursors built with &ship report into behaviour.log.
    CursorTest() { ship.behaviour = &behaviour; }
    void SetUp() override { platform::ResetHeadlessInput(); }
    void TearDown() override { platform::ResetHeadlessInput(); }

    // Creates input with null handles and a 640 by 480 mouse rectangle.
    std::unique_ptr<CGP_DirectInput> MakeInput()
    {
        auto input = std::make_unique<CGP_DirectInput>();
        EXPECT_EQ(input->Create(nullptr, nullptr), GP_InputOk);
        input->SetMouseRect(0, 0, 640, 480);
        return input;
    }

    FakeMainFrame frame;
    ShipLog behaviour;
    CGP_GameObject ship{nullptr};
};

}  // namespace

TEST_F(CursorTest, WithoutDirectInputThePointerMovesCursorAndShipFromTheCentre)
{
    // Set before construction: the cursor takes this centre as its starting point, so the move
    // below is read as (10,-5).
    frame.pointerX = 320, frame.pointerY = 240;
    CGP_MouseCursor cursor(&frame, nullptr, &ship);
    frame.pointerX = 330, frame.pointerY = 235;
    cursor.Update(20);
    EXPECT_EQ(cursor.x, 330);
    EXPECT_EQ(cursor.y, 235);
    EXPECT_EQ(behaviour.log, "m 10 -5;");
    EXPECT_FLOAT_EQ(cursor.Block<GP_ElementBlock>()->x, 330);
}

TEST_F(CursorTest, TheCursorStaysOnTheScreenHoweverLargeTheMotion)
{
    CGP_MouseCursor cursor(&frame, nullptr, nullptr);
    // Pointer values far off the screen clamp to its corners (639,0) and (0,479).
    for (auto [px, py, x, y] : {std::tuple{100000, -100000, 639, 0}, std::tuple{-100000, 100000, 0, 479}}) {
        frame.pointerX = px, frame.pointerY = py;
        cursor.Update(20);
        EXPECT_EQ(cursor.x, x);
        EXPECT_EQ(cursor.y, y);
    }
}

TEST_F(CursorTest, KeysAndButtonsSteerAndFireUnlessTheLevelIsSuspended)
{
    frame.pointerX = 320, frame.pointerY = 240;
    CGP_MouseCursor cursor(&frame, nullptr, &ship);
    frame.GameKeys.pressed[0] = 1;  // left
    frame.GameKeys.pressed[3] = 1;  // fire 2
    frame.pointerButtons = 1;       // left button: fire 1
    cursor.Update(20);
    // The left key gives dx of -640. Events come in the order motion, fire 1, fire 2.
    EXPECT_EQ(behaviour.log, "m -640 0;1;2;");
    EXPECT_EQ(cursor.leftDown, 1);
    EXPECT_EQ(cursor.leftHeld.x, 320);
    frame.pointerButtons = 0;
    frame.pointerX = 321;
    cursor.Update(20);
    EXPECT_EQ(cursor.leftDown, 0);
    EXPECT_EQ(cursor.leftReleased.x, 321);
    // Releasing records leftReleased and keeps leftHeld at the press position.
    EXPECT_EQ(cursor.leftHeld.x, 320);

    behaviour.log.clear();
    frame.levelSuspended = true;
    cursor.Update(20);
    // A suspended level sends the ship nothing, not even motion.
    EXPECT_EQ(behaviour.log, "");
}

TEST_F(CursorTest, APressReleasedWithinOneFrameStillGivesOneFrameWithTheButtonDown)
{
    frame.pointerX = 320, frame.pointerY = 240;
    CGP_MouseCursor cursor(&frame, nullptr, &ship);
    frame.SetPointerButtons(2);  // right pressed and released between two frames, left held throughout
    frame.SetPointerButtons(0);
    cursor.Update(20);
    EXPECT_EQ(cursor.rightDown, 1);
    // The right press that lasted under a frame still shows down for one frame and fires 2.
    EXPECT_EQ(behaviour.log, "m 0 0;2;");
    cursor.Update(20);
    EXPECT_EQ(cursor.rightDown, 0);
    frame.SetPointerButtons(1);
    cursor.Update(20);
    cursor.Update(20);
    EXPECT_EQ(cursor.leftDown, 1);  // a held button stays down
}

TEST_F(CursorTest, TheExtraKeysThreeToNineZeroAndVChooseTheWeaponsZeroToEight)
{
    frame.pointerX = 320, frame.pointerY = 240;
    CGP_MouseCursor cursor(&frame, nullptr, &ship);
    // Key index 4+k chooses weapon k, up to index 12 for weapon 8. Here that is "3" for weapon 0,
    // "5" for weapon 2 and "V" for weapon 8, while index 13 chooses nothing.
    frame.GameKeys.pressed[4] = 1;   // "3"
    frame.GameKeys.pressed[6] = 1;   // "5"
    frame.GameKeys.pressed[12] = 1;  // "V"
    frame.GameKeys.pressed[13] = 1;  // "E" chooses nothing
    cursor.Update(20);
    EXPECT_EQ(behaviour.log, "m 0 0;w0;w2;w8;");
}

TEST_F(CursorTest, DirectInputMotionMovesTheCursorAndTheJoystickSteers)
{
    // Attached before MakeInput, so Create finds the joystick.
    platform::HeadlessJoystickAttached(true);
    auto input = MakeInput();
    ASSERT_EQ(input->joystickPresent, 1);
    frame.pointerX = 100, frame.pointerY = 100;
    CGP_MouseCursor cursor(&frame, input.get(), &ship);
    struct Step {
        int motionX, motionY, axisX;
        bool button0;
        const char* events;
    };
    const Step steps[] = {
        {5, -2, 0, false, "m 5 -2;"},        // at rest the joystick adds nothing
        {0, 0, 32767, false, "m 16 0;"},     // full deflection adds 16
        {0, 0, -32768, true, "m -16 0;1;"},  // and full left takes 16; button 0 is fire 1
        {0, 0, 2000, false, "m 0 0;"},       // inside the dead zone
    };
    for (const Step& s : steps) {
        behaviour.log.clear();
        platform::HeadlessMouseMotion(s.motionX, s.motionY);
        platform::HeadlessJoystickAxes(s.axisX, 0);
        platform::HeadlessJoystickButton(0, s.button0);
        cursor.Update(20);
        EXPECT_EQ(behaviour.log, s.events);
    }
    // The cursor moved only by the mouse's (5,-2): joystick steering reached the ship, not the
    // cursor's position.
    EXPECT_EQ(cursor.x, 105);
    EXPECT_EQ(cursor.y, 98);
}

// The platform makes the mouse's counts keep the cursor where the desktop's pointer points on the scaled picture,
// except while they steer a ship in play.
TEST_F(CursorTest, TheMouseCountsSteerOnlyWhileAShipInPlayFollowsThem)
{
    auto input = MakeInput();
    CGP_MouseCursor cursor(&frame, input.get(), nullptr);
    cursor.Update(20);
    // Without a ship, the counts keep pointing; with a ship in play they steer; suspending the
    // level makes them point again.
    EXPECT_TRUE(platform::MouseCountsPoint());
    cursor.player = &ship;
    cursor.Update(20);
    EXPECT_FALSE(platform::MouseCountsPoint());
    frame.levelSuspended = true;
    cursor.Update(20);
    EXPECT_TRUE(platform::MouseCountsPoint());
}

TEST_F(CursorTest, AFailedPollReportsNoMotionAndNoButtons)
{
    auto input = MakeInput();
    platform::HeadlessMouseMotion(7, 7);
    platform::HeadlessMouseButton(0, true);
    input->Poll();
    EXPECT_EQ(input->mouseMotionX, 7);
    EXPECT_EQ(input->mousePressed[0], 1);
    platform::HeadlessMouseMotion(7, 7);
    // Makes the next device-state read fail with a lost-input error.
    platform::SetInputFailure(platform::InputCall::GetDeviceState, DIERR_INPUTLOST);
    input->Poll();
    EXPECT_EQ(input->mouseMotionX, 0);
    EXPECT_EQ(input->mouseHeld[0], 0);
    platform::ClearInputFailures();
    input->Poll();
    // The still-held button reads as newly pressed once polling works again.
    EXPECT_EQ(input->mousePressed[0], 1);  // down again after the failed poll
}

TEST_F(CursorTest, EachFailingSetUpStepGivesItsResultCode)
{
    const struct {
        platform::InputCall call;
        GP_InputError result;
    } cases[] = {
        {platform::InputCall::Create, GP_ErrInputCreate},
        {platform::InputCall::EnumDevices, GP_ErrJoystickEnum},
        {platform::InputCall::QueryInterface, GP_ErrJoystickInterface},
        {platform::InputCall::SetProperty, GP_ErrJoystickProperty},
        {platform::InputCall::AcquireJoystick, GP_ErrJoystickAcquire},
    };
    // Each set-up step that fails gives its own result code and leaves no joystick.
    for (const auto& c : cases) {
        platform::ResetHeadlessInput();
        platform::HeadlessJoystickAttached(true);
        platform::SetInputFailure(c.call, E_FAIL);
        CGP_DirectInput input;
        EXPECT_EQ(input.Create(nullptr, nullptr), c.result);
        EXPECT_EQ(input.joystickPresent, 0);
    }
    platform::ResetHeadlessInput();
    platform::SetInputFailure(platform::InputCall::AcquireMouse, E_FAIL);
    CGP_DirectInput input;
    // A mouse that cannot be acquired still gives GP_InputOk, with mousePresent 0 and keptValue
    // 300.
    EXPECT_EQ(input.Create(nullptr, nullptr), GP_InputOk);  // no mouse, no joystick: still set up
    EXPECT_EQ(input.mousePresent, 0);
    EXPECT_EQ(input.keptValue, 300);
}

TEST_F(CursorTest, AJoystickPulledOutReadsAtRestAndOnePluggedInLaterIsFound)
{
    auto input = MakeInput();
    // No joystick at creation; a later Poll finds the one attached afterwards.
    EXPECT_EQ(input->joystickPresent, 0);
    platform::HeadlessJoystickAttached(true);
    platform::HeadlessJoystickAxes(32767, 0);
    input->Poll();
    EXPECT_EQ(input->joystickPresent, 1);
    // Full deflection, 32767, reads as 1000; unplugged, it reads 0.
    EXPECT_EQ(input->joystickX, 1000);
    platform::HeadlessJoystickAttached(false);
    input->Poll();
    EXPECT_EQ(input->joystickX, 0);
    platform::HeadlessJoystickAttached(true);
    platform::HeadlessJoystickAxes(-32768, 0);
    input->Poll();
    input->Poll();
    // After the joystick is plugged in again, two polls give the full-left -1000.
    EXPECT_EQ(input->joystickX, -1000);
}

TEST_F(CursorTest, TheAnimationStepsEvery75MillisecondsAndWraps)
{
    CGP_MouseCursor cursor(&frame, nullptr, nullptr);
    *cursor.GetFrameCount() = 3;
    cursor.frames = std::make_unique<CGP_SurfaceFrames>();
    for (int i = 0; i < 3; ++i) cursor.frames->Add(nullptr, 0, 0, 1, 1);
    frame.pointerX = 320, frame.pointerY = 240;
    const struct {
        float step;
        int frame;
    } steps[] = {{75, 0}, {1, 1}, {76, 2}, {76, 0}};
    for (const auto& s : steps) {
        cursor.Update(s.step);
        EXPECT_EQ(cursor.frameIndex, s.frame);
    }
}

// A window whose client area starts at (100, 50) on the screen, for the cursor's exchanges with the system cursor.
class CursorAndSystemCursor : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "CursorPlaces";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        // A borderless popup at (100,50), so its client area starts at that screen point.
        window = CreateWindowA("CursorPlaces", "", WS_POPUP, 100, 50, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        UnregisterClassA("CursorPlaces", nullptr);
        CursorTest::TearDown();
    }
    static POINT SystemCursor()
    {
        POINT place{};
        GetCursorPos(&place);
        return place;
    }

    HWND window = nullptr;
};

TEST_F(CursorAndSystemCursor, TheyTradePlacesThroughTheClientAreaAndMotionReadMeanwhileIsForgotten)
{
    auto input = MakeInput();
    CGP_MouseCursor cursor(&frame, input.get(), nullptr);
    cursor.x = 320, cursor.y = 447;
    // Client (320,447) plus the origin (100,50) puts the system cursor at (420,497).
    cursor.PutSystemCursorHere(window);
    EXPECT_EQ(SystemCursor().x, 420);
    EXPECT_EQ(SystemCursor().y, 497);

    // Elsewhere the system cursor moved, and the mouse with it.
    SetCursorPos(660, 512);
    platform::HeadlessMouseMotion(240, 15);
    // Screen (660,512) minus the origin gives the client point (560,462).
    cursor.TakeSystemCursorPlace(window);
    EXPECT_EQ(cursor.x, 560);
    EXPECT_EQ(cursor.y, 462);
    // The 240,15 motion queued meanwhile is dropped. Applied, it would have pushed x to 800,
    // clamped to 639.
    cursor.Update(20);
    EXPECT_EQ(cursor.x, 560);
    EXPECT_EQ(cursor.y, 462);

    SetCursorPos(5000, -20);
    // Screen (5000,-20) becomes client (4900,-70), clamped to (639,0).
    cursor.TakeSystemCursorPlace(window);
    EXPECT_EQ(cursor.x, 639);
    EXPECT_EQ(cursor.y, 0);
}

TEST_F(CursorAndSystemCursor, WithoutDirectInputTheSystemCursorStartsAgainAtTheCentre)
{
    CGP_MouseCursor cursor(&frame, nullptr, nullptr);
    SetCursorPos(200, 150);
    // Screen (200,150) minus the origin gives (100,100).
    cursor.TakeSystemCursorPlace(window);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 100);
    // The frame's pointer is set back to the centre, so the next Update sees no motion.
    EXPECT_EQ(frame.pointerX, 320);
    EXPECT_EQ(frame.pointerY, 240);
    cursor.Update(20);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 100);
}
