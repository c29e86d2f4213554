// The aiming and pop-up cannons, the swing arm, the sweeper, the launcher and firing hatches and the pulsing
// side parts.
#include <algorithm>

#include "GP_BehBossParts.h"
#include "GP_Math.h"
#include "GP_PlayKinds.h"
#include "GP_SpriteDef.h"
#include "GP_SpriteManager.h"

namespace {
// The x that splits the screen into halves. Aim subtracts 55 when x <= 320 and 45 otherwise, and
// Sweep turns clockwise when x >= 320. An object at exactly 320 therefore counts as left for the
// cannon and right for the sweeper.
constexpr float ScreenMiddle = 320;
// Maps heading to frame: heading 45 gives 8.94, which rounds to frame 9, before clamping to the
// frame range.
constexpr float CannonFrameFactor = 0.19875737f;
// The shot starts 20 pixels from the cannon along heading minus 35. At heading 35 the turn is 0,
// so the offset is (sin 0·20, cos 0·20) = (0, 20).
constexpr float MuzzleTurn = 35;
constexpr float MuzzleDistance = 20;
// For a header speed of 0.5 the rate is about 0.329 degrees per step unit, so a half swing of 180
// degrees takes about 547.
constexpr float ArmRate = 0.65857214f;  // degrees per ms for each pixel per ms along the arc
// Frame is the heading times this factor, truncated; heading 90 gives 15.5, so frame 15.
constexpr float ArmFrameFactor = 0.1722222f;
// The sweeper's spawn point lies 38 pixels from the object along the heading, so heading 0 gives
// (0, 38).
constexpr float NozzleDistance = 38;
constexpr float LaunchLine = -25;  // the launched object leaves once this far out of the hatch
// Added to the launched object's local y per unit of timeStep; starting from -45, it takes 400
// units to reach LaunchLine.
constexpr float LaunchGrowth = 0.05f;
// Shared by the launcher hatch's Sink, the firing hatch's Rise and the side's FallOff. Each spends
// a distance budget held in aux2 at this rate: 50 lasts 125 step units and 100 lasts 250.
constexpr float FallSpeed = 0.4f;
// Loaded into the timer when the firing hatch finishes opening; Hold counts it down before
// closing.
constexpr float HoldTime = 600;
}  // namespace

CGP_AimingCannonPartBehaviour::CGP_AimingCannonPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_AimingCannonPartBehaviour::Start);
    SetState(2, &CGP_AimingCannonPartBehaviour::Aim);
    SetState(3, &CGP_AimingCannonPartBehaviour::AimAndFire);
    SetState(4, &CGP_AimingCannonPartBehaviour::Vanish);
}

bool CGP_AimingCannonPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    // The base hit's result is kept so the spawn and energy loss still happen before it is
    // returned.
    const bool alive = CGP_Behaviour::Hit(object, other);
    object->EmitPrimary(HitStep, 1);
    EnergyHit();
    return alive;
}

void CGP_AimingCannonPartBehaviour::Start(CGP_GameObject* object, float)
{
    object->state = gp_states::Idle;
    Common(object).state = 2;
}

// If AimFormA fails, heading and frame keep their previous values. Otherwise, an angle of 100 at x
// = 200 gives heading 45 and frame 9.
void CGP_AimingCannonPartBehaviour::Aim(CGP_GameObject* object, float)
{
    float angle = 0;
    if (!AimFormA(object, angle)) return;
    *object->heading = angle - (object->GetAbsX() <= ScreenMiddle ? 55.0f : 45.0f);
    const int frame = GP_Round(*object->heading * CannonFrameFactor);
    // The max with 0 keeps the clamp range valid when FrameCount is 0, giving frame 0.
    object->frameIndex = std::clamp(frame, 0, std::max(FrameCount(object) - 1, 0));
}

// Aims first, so the muzzle offset uses this tick's heading. It passes the frame step to EmitFrom,
// so how often the cannon fires is left to EmitFrom's own timing for entry 0.
void CGP_AimingCannonPartBehaviour::AimAndFire(CGP_GameObject* object, float timeStep)
{
    Aim(object, timeStep);
    const float turn = *object->heading - MuzzleTurn;
    EmitFrom(object, GP_SinDeg(turn) * MuzzleDistance, GP_CosDeg(turn) * MuzzleDistance, timeStep, 0);
}

CGP_PopUpCannonPartBehaviour::CGP_PopUpCannonPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_PopUpCannonPartBehaviour::Start);
    SetState(3, &CGP_PopUpCannonPartBehaviour::Open);
    SetState(2, &CGP_PopUpCannonPartBehaviour::Close);
    SetState(6, &CGP_PopUpCannonPartBehaviour::Delay);
    SetState(4, &CGP_PopUpCannonPartBehaviour::Vanish);
}

bool CGP_PopUpCannonPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const std::int32_t state = Common(object).state;
    // States 2 and 3 are the opening and closing animations, so only a cannon in motion takes a
    // real hit. In any other state it skips the base hit and always reports true.
    if (state != 2 && state != 3) {  // closed: the armour takes it
        EnergyHit();
        return true;
    }
    const bool alive = CGP_Behaviour::Hit(object, other);
    object->EmitPrimary(HitStep, 1);
    EnergyHit();
    return alive;
}

void CGP_PopUpCannonPartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Idle;
    object->frameIndex = 0;
    block.state = 1;
    // The animation runs from frame 0 to the last frame, so the first Open shows the full pop-up.
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    block.animPos = 0;
}

void CGP_PopUpCannonPartBehaviour::Open(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    AnimateUp(object, timeStep);
    // Open finishes only once animPos passes animEnd, not when it reaches it. It then aims with
    // AimFormB if that succeeds, or keeps the old heading, and fires entry 0 once.
    if (block.animPos <= block.animEnd) return;
    float angle = 0;
    if (AimFormB(object, angle)) *object->heading = angle;
    object->EmitPrimary(timeStep, 0);
    block.state = 2;
    // Zero becomes the target that Close's AnimateDown runs toward.
    block.animEnd = 0;
}

void CGP_PopUpCannonPartBehaviour::Close(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    AnimateDown(object, timeStep);
    // Once animPos drops below 0, the position and target are reset so the next Open starts again
    // from frame 0.
    if (block.animPos >= block.animEnd) return;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    block.state = 3;
}

void CGP_PopUpCannonPartBehaviour::Delay(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    // The timer counts down from whatever value it holds on entry; below zero the cannon starts
    // opening.
    block.timer -= timeStep;
    if (block.timer >= 0) return;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    block.state = 3;
}

CGP_SwingArmPartBehaviour::CGP_SwingArmPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(1, &CGP_SwingArmPartBehaviour::Start);
    SetState(3, &CGP_SwingArmPartBehaviour::SwingDown);
    SetState(2, &CGP_SwingArmPartBehaviour::SwingUp);
    SetState(6, &CGP_SwingArmPartBehaviour::Pause);
    SetState(4, &CGP_SwingArmPartBehaviour::Wreck);
}

bool CGP_SwingArmPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    object->EmitPrimary(HitStep, 1);
    EnergyHit();
    return alive;
}

void CGP_SwingArmPartBehaviour::Start(CGP_GameObject* object, float)
{
    *object->x = CentreX + Radius;
    *object->y = CentreY;
    *object->heading = 180;
    // The arm starts at heading 180, so its first move is SwingDown.
    Common(object).state = 3;
    object->state = gp_states::Shown;
    // Stores the angular rate in aux2 once, and both swing handlers step the heading by it.
    SetAux2Float(object, Header(object).speed * ArmRate);
    ArmSlots(object, 0, 3);
}

// Sets position and frame from the heading. Entry 2 emits only between 10 and 170 degrees and
// entry 0 only between 30 and 150, so near either end the arm stops firing. At heading 20, only
// entry 2 emits.
void CGP_SwingArmPartBehaviour::PlaceOnArc(CGP_GameObject* object, float timeStep)
{
    const float heading = *object->heading;
    *object->x = CentreX - GP_CosDeg(heading) * Radius;
    *object->y = GP_SinDeg(heading) * Radius + CentreY;
    object->frameIndex = std::clamp(static_cast<int>(heading * ArmFrameFactor), 0, std::max(FrameCount(object) - 1, 0));
    if (heading > 30 && heading < 150) object->EmitPrimary(timeStep, 0);
    if (heading > 10 && heading < 170) object->EmitPrimary(timeStep, 2);
}

void CGP_SwingArmPartBehaviour::SwingDown(CGP_GameObject* object, float timeStep)
{
    *object->heading -= Aux2Float(object) * timeStep;
    // Overshoot below 0 is not drawn; instead the arm snaps to the exact end (-42, 183) with
    // heading 0 and frame 0, then pauses for the header interval.
    if (*object->heading >= 0) {
        PlaceOnArc(object, timeStep);
        return;
    }
    Common(object).state = 6;
    object->frameIndex = 0;
    object->state = gp_states::Idle;
    *object->x = CentreX - Radius;
    *object->y = CentreY;
    *object->heading = 0;
    Common(object).timer = static_cast<float>(Header(object).interval);
}

void CGP_SwingArmPartBehaviour::SwingUp(CGP_GameObject* object, float timeStep)
{
    *object->heading += Aux2Float(object) * timeStep;
    // Past 180 it snaps to heading 180 and (132, 183) and shows the last frame, mirroring
    // SwingDown.
    if (*object->heading <= 180) {
        PlaceOnArc(object, timeStep);
        return;
    }
    Common(object).state = 6;
    *object->x = CentreX + Radius;
    *object->y = CentreY;
    *object->heading = 180;
    Common(object).timer = static_cast<float>(Header(object).interval);
    object->state = gp_states::Idle;
    object->frameIndex = std::max(FrameCount(object) - 1, 0);
}

void CGP_SwingArmPartBehaviour::Pause(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.timer -= timeStep;
    if (block.timer >= 0) return;
    // The exact comparison works because both swing handlers snap the heading to exactly 0 or 180
    // before pausing. At 180 it swings down next, otherwise up.
    block.state = *object->heading == 180 ? 3 : 2;
    object->state = gp_states::Shown;
}

// Creates the wreck from the first entry of spawns2 at the arm's absolute position and current
// frame, with the default behaviour attached if there is one. The arm is removed even if no wreck
// could be made.
void CGP_SwingArmPartBehaviour::Wreck(CGP_GameObject* object, float)
{
    const std::vector<GP_SpawnEntry>* second = object->def ? &object->def->record.spawns2 : nullptr;
    CGP_SpriteManager* sprites = owner->GetSpriteManager();
    CGP_GameObject* wreck = second && !second->empty() && sprites
                                ? sprites->CreateObject(second->front().spriteID, object->playField)
                                : nullptr;
    if (wreck) {
        if (CGP_Behaviour* idle = owner->GetDefaultBehaviour()) idle->Attach(wreck);
        *wreck->x = object->GetAbsX();
        *wreck->y = object->GetAbsY();
        wreck->visible = 1;
        wreck->state = gp_states::Shown;
        wreck->frameIndex = object->frameIndex;
    }
    Remove(object);
}

CGP_SweeperPartBehaviour::CGP_SweeperPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_SweeperPartBehaviour::Start);
    SetState(2, &CGP_SweeperPartBehaviour::Sweep);
    SetState(4, &CGP_SweeperPartBehaviour::Die);
}

bool CGP_SweeperPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    // A dying sweeper gives no hit spawn but still lowers the boss energy.
    if (Common(object).state != GP_BehaviourDying) object->EmitPrimary(HitStep, 1);
    EnergyHit();
    return alive;
}

void CGP_SweeperPartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Shown;
    block.state = 2;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    *object->heading = 0;
    // A zero timer makes the first Sweep tick with a positive step fire at once.
    block.timer = 0;
    block.targetX = 0;
    block.aux2 = 0;
    ArmSlots(object, 0, 3);
}

void CGP_SweeperPartBehaviour::Sweep(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    // The frame position loops: with animEnd 7, a position of 7.4 wraps to 0.4. If animEnd is 0 or
    // less, it resets to 0.
    block.animPos += StateRate(object) * timeStep;
    if (block.animPos > block.animEnd) block.animPos = block.animEnd > 0 ? block.animPos - block.animEnd : 0;
    FrameFromPosition(object);
    block.timer -= timeStep;
    if (block.timer >= 0) return;
    // Reloads from the header interval, so the sweeper turns and fires once per interval.
    block.timer = static_cast<float>(Header(object).interval);
    float& heading = *object->heading;
    if (object->GetAbsX() >= ScreenMiddle) {
        heading -= Step;
        if (heading < -Limit) heading += Wrap;
    } else {
        heading += Step;
        if (heading > Limit) heading -= Wrap;
    }
    const float dx = GP_SinDeg(heading) * NozzleDistance;
    const float dy = GP_CosDeg(heading) * NozzleDistance;
    // Both entries 0 and 2 leave from the same nozzle point, computed once per turn.
    EmitFrom(object, dx, dy, timeStep, 0);
    EmitFrom(object, dx, dy, timeStep, 2);
}

CGP_LauncherHatchPartBehaviour::CGP_LauncherHatchPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_LauncherHatchPartBehaviour::Start);
    SetState(2, &CGP_LauncherHatchPartBehaviour::Launch);
    SetState(3, &CGP_LauncherHatchPartBehaviour::Lower);
    SetState(7, &CGP_LauncherHatchPartBehaviour::Raise);
    SetState(4, &CGP_LauncherHatchPartBehaviour::Break);
    SetState(6, &CGP_LauncherHatchPartBehaviour::Sink);
}

void CGP_LauncherHatchPartBehaviour::Start(CGP_GameObject* object, float)
{
    object->state = gp_states::Shown;
    Common(object).state = 1;
    // Shows the last frame; the state-1 wait has no handler, so the hatch stays still until its
    // state is set to 2.
    object->frameIndex = std::max(FrameCount(object) - 1, 0);
}

// Runs for a single tick. It sets the animation to run from the last frame down to 0, moves to
// Lower, and clears LaunchedObject before creating anything, so a failed creation leaves no stale
// object for Lower to release.
void CGP_LauncherHatchPartBehaviour::Launch(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    const std::int32_t last = FrameCount(object) - 1;
    block.animEnd = 0;
    block.animPos = static_cast<float>(last);
    object->frameIndex = std::max(last, 0);
    block.state = 3;
    GP_PlayState& play = Play();
    play.LaunchedObject = nullptr;
    const std::vector<GP_SpawnEntry>* first = object->def ? &object->def->record.spawns1 : nullptr;
    CGP_SpriteManager* sprites = owner->GetSpriteManager();
    if (!first || first->empty() || !sprites) return;
    const GP_SpawnEntry& entry = first->front();
    CGP_GameObject* launched = sprites->CreateObject(entry.spriteID, object->playField);
    if (!launched) return;
    // The object is created as a child of the hatch, so xBase and yBase are offsets from the
    // hatch; it also takes the hatch's depth.
    launched->parent = object;
    *launched->x = static_cast<float>(entry.xBase);
    *launched->y = static_cast<float>(entry.yBase);
    *launched->depth = *object->depth;
    // The play state holds one launched object at a time, and Lower only acts on it while its
    // parent is still this hatch.
    play.LaunchedObject = launched;
}

void CGP_LauncherHatchPartBehaviour::Lower(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    AnimateDown(object, timeStep);
    GP_PlayState& play = Play();
    CGP_GameObject* launched = play.LaunchedObject;
    if (launched && launched->parent != object) launched = nullptr;  // not this hatch's (any more)
    // While the launched object is still above LaunchLine, it moves down and the return stops the
    // hatch from finishing; the hatch frames keep animating meanwhile.
    if (launched && *launched->y < LaunchLine) {
        *launched->y += LaunchGrowth * timeStep;
        return;
    }
    // Waits until animPos drops below 0, i.e. until the lowering animation is done.
    if (block.animPos >= 0) return;
    if (launched) {
        // The absolute position is read before the parent link is cleared and then written as
        // local coordinates, so the object stays where it is on screen once it stands alone.
        const float x = launched->GetAbsX();
        const float y = launched->GetAbsY();
        launched->parent = nullptr;
        *launched->x = x;
        *launched->y = y;
        // The released object gets state 3 in its own block, if it has one, and the single launch
        // slot is freed.
        if (launched->stateBlock) launched->stateBlock->state = 3;
        play.LaunchedObject = nullptr;
    }
    block.animPos = 0;
    block.state = 7;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_LauncherHatchPartBehaviour::Raise(CGP_GameObject* object, float timeStep)
{
    AnimateUp(object, timeStep);
    // After rising, state 0 reruns Start, which shows the last frame and waits in state 1 again.
    if (Common(object).animPos > Common(object).animEnd) Common(object).state = 0;
}

void CGP_LauncherHatchPartBehaviour::Break(CGP_GameObject* object, float)
{
    // Sets a distance budget of 50 in aux2, which Sink spends at FallSpeed before the hatch dies.
    SetAux2Float(object, 50);
    Common(object).state = 6;
}

void CGP_LauncherHatchPartBehaviour::Sink(CGP_GameObject* object, float timeStep)
{
    *object->y += FallSpeed * timeStep;
    SetAux2Float(object, Aux2Float(object) - FallSpeed * timeStep);
    if (Aux2Float(object) < 0) Die(object, timeStep);
}

CGP_FiringHatchPartBehaviour::CGP_FiringHatchPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_FiringHatchPartBehaviour::Start);
    SetState(2, &CGP_FiringHatchPartBehaviour::Open);
    SetState(3, &CGP_FiringHatchPartBehaviour::Hold);
    SetState(6, &CGP_FiringHatchPartBehaviour::Close);
    SetState(4, &CGP_FiringHatchPartBehaviour::Break);
    SetState(7, &CGP_FiringHatchPartBehaviour::Rise);
}

void CGP_FiringHatchPartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Shown;
    block.state = 1;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_FiringHatchPartBehaviour::Open(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    AnimateUp(object, timeStep);
    if (block.animPos <= block.animEnd) return;
    block.state = 3;
    // Fires once, at the moment the hatch is fully open.
    object->EmitPrimary(timeStep, -1);
    block.timer = HoldTime;
}

void CGP_FiringHatchPartBehaviour::Hold(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.timer -= timeStep;
    if (block.timer >= 0) return;
    // Close animates down toward frame 0 from the top of the animation.
    block.animEnd = 0;
    block.state = 6;
}

void CGP_FiringHatchPartBehaviour::Close(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    AnimateDown(object, timeStep);
    if (block.animPos >= block.animEnd) return;
    // Once below animEnd, the hatch goes back to waiting in state 1, with the full frame range as
    // the target for the next Open.
    block.state = 1;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_FiringHatchPartBehaviour::Break(CGP_GameObject* object, float)
{
    Common(object).state = 7;
    SetAux2Float(object, 50);
}

void CGP_FiringHatchPartBehaviour::Rise(CGP_GameObject* object, float timeStep)
{
    *object->y -= FallSpeed * timeStep;
    SetAux2Float(object, Aux2Float(object) - FallSpeed * timeStep);
    if (Aux2Float(object) < 0) Die(object, timeStep);
}

CGP_PulsingSidePartBehaviour::CGP_PulsingSidePartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_PulsingSidePartBehaviour::Start);
    SetState(2, &CGP_PulsingSidePartBehaviour::Swell);
    SetState(6, &CGP_PulsingSidePartBehaviour::Shrink);
    SetState(4, &CGP_PulsingSidePartBehaviour::Break);
    SetState(7, &CGP_PulsingSidePartBehaviour::FallOff);
}

void CGP_PulsingSidePartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->frameIndex = 0;
    object->state = gp_states::Shown;
    block.state = 2;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_PulsingSidePartBehaviour::Swell(CGP_GameObject* object, float timeStep)
{
    AnimateUp(object, timeStep);
    // Swell and Shrink hand over to each other by resetting the target, so the side pulses with no
    // outside command.
    if (Common(object).animPos <= Common(object).animEnd) return;
    Common(object).animEnd = 0;
    Common(object).state = 6;
}

void CGP_PulsingSidePartBehaviour::Shrink(CGP_GameObject* object, float timeStep)
{
    AnimateDown(object, timeStep);
    if (Common(object).animPos >= Common(object).animEnd) return;
    Common(object).state = 2;
    Common(object).animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_PulsingSidePartBehaviour::Break(CGP_GameObject* object, float)
{
    Common(object).state = 7;
    // A budget of 100 at FallSpeed lasts 250 step units before the side dies.
    SetAux2Float(object, 100);
}

void CGP_PulsingSidePartBehaviour::FallOff(CGP_GameObject* object, float timeStep)
{
    // The horizontal step is also what is taken off the budget, so the side travels 100 pixels
    // before Die.
    const float step = FallSpeed * timeStep;
    *object->x += *object->spriteID == LeftSideID ? -step : step;
    SetAux2Float(object, Aux2Float(object) - step);
    if (Aux2Float(object) < 0) Die(object, timeStep);
}
