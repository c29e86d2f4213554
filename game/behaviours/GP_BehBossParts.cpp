// The shared words of the boss parts, and the gunner, maw, hatch gun, aiming gun, trembling, fly-off and core
// parts.
#include "GP_BehBossParts.h"

#include <algorithm>

#include "GP_Math.h"
#include "GP_PlayKinds.h"
#include "GP_Random.h"
#include "GP_SpriteDef.h"

namespace {
// Passed with AnnounceStep to StartEffect for every attached object in an armed slot.
constexpr float AnnounceTime = 2200;
constexpr float AnnounceStep = 100;
// Subtracted from the aim angle before the angle is scaled to a frame index.
constexpr float AimingGunOffset = 42;
// Flap pauses are drawn as GP_Rand() % 512.
constexpr int FlapWait = 512;
// The vertical velocity a part gets when it leaves its parent.
constexpr float FlyOffRise = -0.2f;
}  // namespace

void CGP_PartBehaviour::AnimateUp(CGP_GameObject* object, float timeStep)
{
    // The position moves by StateRate times timeStep, and FrameFromPosition is called after every
    // change.
    Common(object).animPos += StateRate(object) * timeStep;
    FrameFromPosition(object);
}

void CGP_PartBehaviour::AnimateDown(CGP_GameObject* object, float timeStep)
{
    Common(object).animPos -= StateRate(object) * timeStep;
    FrameFromPosition(object);
}

// Slots run from first to last inclusive, and empty slots are skipped.
void CGP_PartBehaviour::ArmSlots(CGP_GameObject* object, int first, int last)
{
    object->SetAttachment(true, true, 0);
    for (int slot = first; slot <= last; ++slot) {
        if (CGP_GameObject* attached = object->GetAttachment(slot)) attached->StartEffect(AnnounceTime, AnnounceStep);
    }
}

// Shifts the position only for the emission and then restores it. At x 100 with dx -12, the
// emission happens at 88 and the object stays at 100.
void CGP_PartBehaviour::EmitFrom(CGP_GameObject* object, float dx, float dy, float timeStep, int entry)
{
    const float x = *object->x;
    const float y = *object->y;
    *object->x += dx;
    *object->y += dy;
    object->EmitPrimary(timeStep, entry);
    *object->x = x;
    *object->y = y;
}

// Start switches straight to state 3 (Guard), and state 4 is Die.
CGP_GunnerPartBehaviour::CGP_GunnerPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_GunnerPartBehaviour::Start);
    SetState(3, &CGP_GunnerPartBehaviour::Guard);
    SetState(4, &CGP_GunnerPartBehaviour::Die);
}

bool CGP_GunnerPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    // A part already dying gives no hit emission and no EnergyHit.
    if (Common(object).state == GP_BehaviourDying) return alive;
    object->EmitPrimary(HitStep, -1);
    EnergyHit();
    return alive;
}

void CGP_GunnerPartBehaviour::Start(CGP_GameObject* object, float)
{
    object->state = gp_states::Shown;
    Common(object).state = 3;
    *object->heading = static_cast<float>(Header(object).baseHeading);
    ArmSlots(object, 0, 3);
}

void CGP_GunnerPartBehaviour::Guard(CGP_GameObject* object, float)
{
    CGP_GameObject* player = Player();
    if (!player) return;
    // reach is x plus the heading's sine times the distance down to the play height. At heading 0,
    // reach equals x. With reach 300 and a player 32 wide, the part fires while the player's x
    // lies strictly between 268 and 300.
    const float reach = GP_SinDeg(*object->heading) * (GP_PlayHeight - *object->y) + *object->x;
    if (reach - static_cast<float>(Width(player)) < *player->x && *player->x < reach) object->Fire(true, 0);
}

// States 1 and 2 both flap, at different widths. Open (3) hands over to Close (6), and Close hands
// over to state 2.
CGP_MawPartBehaviour::CGP_MawPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_MawPartBehaviour::Start);
    SetState(1, &CGP_MawPartBehaviour::Flap);
    SetState(2, &CGP_MawPartBehaviour::Flap);
    SetState(3, &CGP_MawPartBehaviour::Open);
    SetState(6, &CGP_MawPartBehaviour::Close);
    SetState(4, &CGP_MawPartBehaviour::Vanish);
}

void CGP_MawPartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Shown;
    object->frameIndex = 0;
    // The maw starts in state 1 with frame 0 and a target of 0.
    block.state = 1;
    block.animEnd = 0;
    block.animPos = 0;
}

void CGP_MawPartBehaviour::MoveToward(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    const float step = StateRate(object) * timeStep;
    // Moves animPos toward animEnd by at most step and never past it. From 1 toward 4 with a step
    // of 0.5, animPos becomes 1.5.
    if (block.animPos < block.animEnd) block.animPos = std::min(block.animPos + step, block.animEnd);
    if (block.animPos > block.animEnd) block.animPos = std::max(block.animPos - step, block.animEnd);
    FrameFromPosition(object);
}

void CGP_MawPartBehaviour::Flap(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    // State 1 flaps between 0 and 2, and state 2 flaps between 0 and 4.
    const float wide = block.state == 1 ? 2.0f : 4.0f;
    block.timer -= timeStep;
    if (block.timer < 0) {
        block.timer = static_cast<float>(GP_Rand() % FlapWait);
        // When the timer runs out it is redrawn, and the target switches between closed (0) and
        // the flap width.
        block.animEnd = block.animEnd == 0 ? wide : 0.0f;
    }
    MoveToward(object, timeStep);
}

void CGP_MawPartBehaviour::Open(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    MoveToward(object, timeStep);
    // Only when the last frame is reached does the maw turn back toward frame 0 in Close.
    if (object->frameIndex != FrameCount(object) - 1) return;
    block.animEnd = 0;
    block.state = 6;
}

void CGP_MawPartBehaviour::Close(CGP_GameObject* object, float timeStep)
{
    MoveToward(object, timeStep);
    if (object->frameIndex != FrameCount(object) - 3) return;  // a maw of fewer frames stays open: a data rule
    // One emission per closing, after which the maw flaps in state 2.
    object->EmitPrimary(timeStep, -1);
    Common(object).state = 2;
}

// Command (2) sets Open (3). Open runs past the last frame, emits and sets Close (6). Close
// returns to state 1 once animPos falls below 0.
CGP_HatchGunPartBehaviour::CGP_HatchGunPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_HatchGunPartBehaviour::Start);
    SetState(2, &CGP_HatchGunPartBehaviour::Command);
    SetState(3, &CGP_HatchGunPartBehaviour::Open);
    SetState(6, &CGP_HatchGunPartBehaviour::Close);
    SetState(4, &CGP_HatchGunPartBehaviour::Die);
}

bool CGP_HatchGunPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    // Every hit emits entry 1, even while the part is dying.
    object->EmitPrimary(HitStep, 1);
    EnergyHit();
    return alive;
}

void CGP_HatchGunPartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Shown;
    block.state = 1;
    object->frameIndex = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    block.animPos = 0;
    ArmSlots(object, 0, 3);
}

void CGP_HatchGunPartBehaviour::Command(CGP_GameObject* object, float)
{
    Common(object).state = 3;
    Common(object).animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_HatchGunPartBehaviour::Open(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    AnimateUp(object, timeStep);
    // Waits until animPos passes animEnd, not just reaches it, before firing once.
    if (block.animPos <= block.animEnd) return;
    object->EmitPrimary(timeStep, 0);
    block.animEnd = 0;
    block.state = 6;
}

void CGP_HatchGunPartBehaviour::Close(CGP_GameObject* object, float timeStep)
{
    AnimateDown(object, timeStep);
    // animEnd is 0 here, so state 1 comes back only once animPos drops below zero.
    if (Common(object).animPos < Common(object).animEnd) Common(object).state = 1;
}

// Start sets Aim (2). AimAndFire (3) also fires, and Die is state 4.
CGP_AimingGunPartBehaviour::CGP_AimingGunPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_AimingGunPartBehaviour::Start);
    SetState(2, &CGP_AimingGunPartBehaviour::Aim);
    SetState(3, &CGP_AimingGunPartBehaviour::AimAndFire);
    SetState(4, &CGP_AimingGunPartBehaviour::Die);
}

bool CGP_AimingGunPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    object->EmitPrimary(HitStep, -1);
    EnergyHit();
    return alive;
}

void CGP_AimingGunPartBehaviour::Start(CGP_GameObject* object, float)
{
    object->state = gp_states::Idle;
    Common(object).state = 2;
    const float parameter = object->def ? object->def->record.states[gp_states::Shown].stateParam : 0.0f;
    // Stores the reciprocal of the Shown state's parameter as the angle-to-frame scale. A
    // parameter of 10 gives 0.1, and a zero parameter gives a scale of 0, so the frame stays 0.
    SetAux2Float(object, parameter != 0 ? 1.0f / parameter : 0.0f);
}

void CGP_AimingGunPartBehaviour::Aim(CGP_GameObject* object, float)
{
    float angle = 0;
    if (!AimFormA(object, angle)) return;
    // With an angle of 82, an offset of 42 and a scale of 0.1, the frame is 4, clamped to the
    // frames there are. When AimFormA fails, the frame is left as it was.
    const int frame = static_cast<int>((angle - AimingGunOffset) * Aux2Float(object));
    object->frameIndex = std::clamp(frame, 0, std::max(FrameCount(object) - 1, 0));
}

void CGP_AimingGunPartBehaviour::AimAndFire(CGP_GameObject* object, float timeStep)
{
    Aim(object, timeStep);
    // Fires only while a player exists.
    if (Player()) object->Fire(true, 0);
}

// Tremble (2) moves on x only. Shake (3) moves on both axes and emits entries 1 to 3 every step.
CGP_TremblingPartBehaviour::CGP_TremblingPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_TremblingPartBehaviour::Start);
    SetState(2, &CGP_TremblingPartBehaviour::Tremble);
    SetState(3, &CGP_TremblingPartBehaviour::Shake);
    SetState(4, &CGP_TremblingPartBehaviour::Die);
}

void CGP_TremblingPartBehaviour::Attach(CGP_GameObject* object)
{
    // The trembling block is ensured before the base Attach runs. Start and the movement states
    // read it through BlockOf.
    EnsureBlock<GP_TremblingState>(object);
    CGP_PartBehaviour::Attach(object);
}

bool CGP_TremblingPartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    object->EmitPrimary(HitStep, 0);
    EnergyHit();
    return alive;
}

void CGP_TremblingPartBehaviour::Start(CGP_GameObject* object, float)
{
    auto& block = BlockOf<GP_TremblingState>(object);
    block.anchorX = static_cast<std::int32_t>(*object->x);
    block.anchorY = static_cast<std::int32_t>(*object->y);
    // For a non-negative GP_Rand, the target lies within 2 of the anchor: an anchor of 100 gives
    // 98 to 102.
    block.targetX = GP_Rand() % 5 + block.anchorX - 2;
    block.targetY = GP_Rand() % 5 + block.anchorY - 2;
    object->state = gp_states::Idle;
    block.state = 2;
}

void CGP_TremblingPartBehaviour::Tremble(CGP_GameObject* object, float timeStep)
{
    auto& block = BlockOf<GP_TremblingState>(object);
    // While ApproachX reports true the part moves by vx times timeStep. Otherwise a new x target
    // is drawn around the anchor.
    if (ApproachX(object, timeStep))
        *object->x += *object->vx * timeStep;
    else
        block.targetX = GP_Rand() % 5 + block.anchorX - 2;
}

void CGP_TremblingPartBehaviour::Shake(CGP_GameObject* object, float timeStep)
{
    auto& block = BlockOf<GP_TremblingState>(object);
    Tremble(object, timeStep);
    if (ApproachY(object, timeStep))
        *object->y += *object->vy * timeStep;
    else
        block.targetY = GP_Rand() % 5 + block.anchorY - 2;
    // Emission entries 1, 2 and 3 fire on every Shake step.
    for (int entry = 1; entry <= 3; ++entry) object->EmitPrimary(timeStep, entry);
}

// PingPong (2) plays the frames back and forth. FlyOff (3) detaches the part and sets Away (4),
// which moves it and then calls Die.
CGP_FlyOffPartBehaviour::CGP_FlyOffPartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_FlyOffPartBehaviour::Start);
    SetState(2, &CGP_FlyOffPartBehaviour::PingPong);
    SetState(3, &CGP_FlyOffPartBehaviour::FlyOff);
    SetState(4, &CGP_FlyOffPartBehaviour::Away);
}

void CGP_FlyOffPartBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Shown;
    block.state = 2;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    // brakingX serves here as the playing direction: 0 runs forward and 1 runs backward.
    block.brakingX = 0;
}

void CGP_FlyOffPartBehaviour::PingPong(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    const float step = StateRate(object) * timeStep;
    const float last = static_cast<float>(FrameCount(object) - 1);
    block.animPos += block.brakingX ? -step : step;
    // The direction flips at both ends. With 5 frames, last is 4, so a position of 4.3 is clamped
    // to 4 and playback then runs backward.
    if (block.animPos < 0) {
        block.animPos = 0;
        block.brakingX = 0;
        block.animEnd = last;
    } else if (block.animPos > last) {
        block.animEnd = 0;
        block.brakingX = 1;
        block.animPos = last;
    }
    FrameFromPosition(object);
}

void CGP_FlyOffPartBehaviour::FlyOff(CGP_GameObject* object, float)
{
    // The absolute position is read before parent is cleared, then stored as the part's own
    // coordinates, so the part does not jump.
    const float x = object->GetAbsX();
    const float y = object->GetAbsY();
    object->parent = nullptr;
    *object->x = x;
    *object->y = y;
    *object->vx = Header(object).speed;
    *object->vy = FlyOffRise;
    // Away then starts with the timer at 0.
    Common(object).state = 4;
    Common(object).timer = 0;
}

void CGP_FlyOffPartBehaviour::Away(CGP_GameObject* object, float timeStep)
{
    *object->x += *object->vx * timeStep;
    *object->y += *object->vy * timeStep;
    Common(object).timer += timeStep;
    // The part dies once the header's interval has passed since it flew off.
    if (Common(object).timer >= static_cast<float>(Header(object).interval)) Die(object, timeStep);
}

// Start sets Burn (2), and state 4 is DieWithSlot.
CGP_CorePartBehaviour::CGP_CorePartBehaviour(CGP_BehaviourHost* owner) : CGP_PartBehaviour(owner)
{
    SetState(0, &CGP_CorePartBehaviour::Start);
    SetState(2, &CGP_CorePartBehaviour::Burn);
    SetState(4, &CGP_CorePartBehaviour::DieWithSlot);
}

bool CGP_CorePartBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    // under is the hitter's x minus the core's centre, with the width halved in integers. At an
    // absolute x of 200 and a width of 65 the centre is 232, so a hitter at 250 shifts the
    // emission 18 to the right.
    const float under = *other->x - (object->GetAbsX() + static_cast<float>(Width(object) / 2));
    EmitFrom(object, under, 0, HitStep, 0);
    EnergyHit();
    return alive;
}

void CGP_CorePartBehaviour::Start(CGP_GameObject* object, float)
{
    object->state = gp_states::Shown;
    Common(object).state = 2;
    // Slots 1 to 4 are armed. Slot 0 is left alone and is removed when the core dies.
    ArmSlots(object, 1, 4);
}

void CGP_CorePartBehaviour::Burn(CGP_GameObject* object, float)
{
    CGP_GameObject* other = FindHitObject(object);
    // A player touching the core is hit by it.
    if (other && *other->spriteID == gp_sprites::Player) other->Hit(object);
}

void CGP_CorePartBehaviour::DieWithSlot(CGP_GameObject* object, float timeStep)
{
    Die(object, timeStep);
    // After Die, the object held in slot 0 is removed as well.
    if (CGP_GameObject* held = object->GetAttachment(0)) Remove(held);
}
