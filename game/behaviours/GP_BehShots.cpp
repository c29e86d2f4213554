// The shot and the variants that keep its block: charged, bursting, falling, bouncing and curling shots.
#include "GP_BehShots.h"

#include <algorithm>

#include "GP_KillBonus.h"
#include "GP_Math.h"
#include "GP_PlayKinds.h"
#include "GP_Random.h"
#include "GP_SpriteDef.h"
#include "GP_SpriteManager.h"
#include "platform/win32_time.h"

namespace {
constexpr float BurstLine = 50;         // a burst shot bursts above this y
constexpr int BurstAboveLineEntry = 2;  // the death spawn's entry for a burst above the line
constexpr float FragmentSpread = 20;    // degrees between fragments
// A curl shot launched at this x or to the right turns with rising heading, and one launched to
// its left turns the other way.
constexpr float CurlMiddle = 320;
}  // namespace

CGP_ShotBehaviour::CGP_ShotBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    // Shot cycle: Launch, then Fly, then Die. Ended is the final state, which no step handler
    // serves.
    SetState(GP_ShotLaunch, &CGP_ShotBehaviour::Launch);
    SetState(GP_ShotFly, &CGP_ShotBehaviour::Fly);
    SetState(GP_ShotDying, &CGP_ShotBehaviour::Die);
}

void CGP_ShotBehaviour::Attach(CGP_GameObject* object)
{
    GP_ShotState& block = EnsureBlock<GP_ShotState>(object);
    object->behaviour = this;
    object->state = GP_StateFirst;
    object->frameIndex = 0;
    block.timer = 0;
    block.spare = 0;
    block.state = GP_ShotLaunch;
    // The block's acceleration comes from the header. Its sign picks whether Fly speeds the shot
    // up or slows it down.
    block.armed = 1;
    block.acceleration = Header(object).acceleration;
    block.def = object->def ? &object->def->record : nullptr;
}

bool CGP_ShotBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_Behaviour::Hit(object, other);
    // Score is added for a scored target whether or not the shot survives the hit.
    if (Header(other).kind == gp_kinds::ScoredTarget) Play().Score += Header(other).scoreValue;
    return alive;
}

void CGP_ShotBehaviour::Launch(CGP_GameObject* object, float)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    object->state = gp_states::Flying;
    block.state = GP_ShotFly;
    object->visible = 1;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    block.flySpeed = Header(object).speed;
    block.timer = 0;
    PlayStateSound(object, gp_states::Flying);
}

void CGP_ShotBehaviour::Fly(CGP_GameObject* object, float timeStep)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    const GP_SpriteHeader& header = Header(object);
    // For example, at speed 0.5 with acceleration -0.001 and steps of 16 the speed drops 0.016 per
    // step, reaching 0 after about 32 steps.
    if (block.acceleration < 0 && block.flySpeed != 0)
        block.flySpeed = std::max(block.flySpeed + timeStep * header.acceleration, 0.0f);
    if (block.acceleration > 0 && block.flySpeed != header.maxSpeed)
        block.flySpeed = std::min(block.flySpeed + timeStep * block.acceleration, header.maxSpeed);
    // A speed of zero, whether reached by slowing or given at launch with no acceleration, sends
    // the shot to dying.
    if (block.flySpeed == 0) block.state = GP_ShotDying;
    MoveAlongHeading(object, timeStep * block.flySpeed);
    ExchangeHits(object);
    // Only sprites with several frames and a nonzero rate end by animation. When the shot is
    // removed that way, nothing else runs this step.
    if (FrameCount(object) > 1 && StateRate(object) != 0 && AnimateToLastFrame(object, StateRate(object), timeStep))
        return;
    object->EmitPrimary(timeStep, -1);
    // A shot that leaves the screen ends, and a special shot pays its bonus then.
    if (!OnScreen(object)) End(object);
}

void CGP_ShotBehaviour::Die(CGP_GameObject* object, float timeStep)
{
    RemoveOnDeath(object, timeStep);
    Common(object).state = GP_ShotEnded;
    PayBonusIfSpecial(object);
}

void CGP_ShotBehaviour::PayBonusIfSpecial(CGP_GameObject* object)
{
    if (Header(object).kind == gp_kinds::SpecialShot) GP_PaySpecialKillBonusWhenDone(owner);
}

void CGP_ShotBehaviour::MoveAlongHeading(CGP_GameObject* object, float distance)
{
    *object->y -= GP_SinDeg(*object->heading) * distance;
    *object->x += GP_CosDeg(*object->heading) * distance;
}

void CGP_ShotBehaviour::End(CGP_GameObject* object)
{
    Remove(object);
    Common(object).state = GP_ShotEnded;
    PayBonusIfSpecial(object);
}

bool CGP_ShotBehaviour::AnimateToLastFrame(CGP_GameObject* object, float rate, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    const int last = FrameCount(object) - 1;
    if (last < 1) return false;  // one frame: nothing to animate, no end by animation
    AnimateTowardEnd(object, rate, timeStep);
    // The end is reached when the rounded position equals the last frame index.
    if (GP_Round(block.animPos) != last) return false;
    // A non-looping state removes the shot and returns true. A looping state restarts at frame 0
    // and reports no end.
    if (!object->GetStateLoop()) {
        Remove(object);
        block.state = GP_ShotEnded;
        return true;
    }
    block.animPos = 0;
    FrameFromPosition(object);
    return false;
}

CGP_ChargedShotBehaviour::CGP_ChargedShotBehaviour(CGP_BehaviourHost* owner) : CGP_ShotBehaviour(owner)
{
    // The charged shot replaces Launch with Charge, so the shot stays attached to its parent while
    // its charge animation plays.
    SetState(GP_ShotLaunch, &CGP_ChargedShotBehaviour::Charge);
}

void CGP_ChargedShotBehaviour::Attach(CGP_GameObject* object)
{
    CGP_ShotBehaviour::Attach(object);
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    object->state = GP_StateFirst;
    object->frameIndex = 0;
    block.animPos = 0;
    object->visible = 1;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_ChargedShotBehaviour::Charge(CGP_GameObject* object, float timeStep)
{
    object->visible = 1;
    AnimateTowardEnd(object, StateRate(object), timeStep);
    // Flight starts only once the frame reaches the last one.
    if (object->frameIndex < FrameCount(object) - 1) return;
    const float x = object->GetAbsX();
    const float y = object->GetAbsY();
    *object->x = x - 7;
    *object->y = y - 7;
    object->parent = nullptr;
    // Launch resets the animation range and the speed for flight.
    Launch(object, timeStep);
}

CGP_BurstShotBehaviour::CGP_BurstShotBehaviour(CGP_BehaviourHost* owner) : CGP_ShotBehaviour(owner)
{
    SetState(GP_ShotFly, &CGP_BurstShotBehaviour::FlyToBurst);
    SetState(GP_ShotDying, &CGP_BurstShotBehaviour::Burst);
}

void CGP_BurstShotBehaviour::FlyToBurst(CGP_GameObject* object, float timeStep)
{
    Fly(object, timeStep);
    // A shot that Fly removed, or that rose above the line, is made flying again and sent to
    // Burst. So a shot that left the screen still bursts.
    if (object->state != GP_StateGone && *object->y >= BurstLine) return;
    object->state = gp_states::Flying;
    Common(object).state = GP_ShotDying;
}

void CGP_BurstShotBehaviour::Burst(CGP_GameObject* object, float timeStep)
{
    // A burst above the line also emits the second spawn list's entry 2.
    if (*object->y < BurstLine) object->EmitSecondary(timeStep, BurstAboveLineEntry);
    const std::vector<GP_SpawnEntry>& second = object->def ? object->def->record.spawns2 : std::vector<GP_SpawnEntry>{};
    CGP_SpriteManager* sprites = owner->GetSpriteManager();
    if (sprites && !second.empty() && second.front().spriteID != GP_NoID) {
        const GP_SpawnEntry& entry = second.front();
        for (int k = 0; k < Fragments; ++k) {
            CGP_GameObject* fragment = sprites->CreateObject(entry.spriteID, object->playField);
            if (!fragment) continue;
            // Fragments with k below 4 turn one way and the rest turn the other. The offset
            // repeats every four: 90, 110, 130, 150.
            const float turn = 90 + static_cast<float>(k % 4) * FragmentSpread;
            *fragment->x = *object->x + static_cast<float>(entry.xBase);
            *fragment->y = *object->y + static_cast<float>(entry.yBase);
            // Fragments start hidden and take the shot's depth.
            fragment->visible = 0;
            *fragment->depth = *object->depth;
            *fragment->heading = k < 4 ? *object->heading + turn : *object->heading - turn;
        }
    }
    Remove(object);
    Common(object).state = GP_ShotEnded;
}

CGP_FallingShotBehaviour::CGP_FallingShotBehaviour(CGP_BehaviourHost* owner) : CGP_ShotBehaviour(owner)
{
    SetState(GP_ShotFly, &CGP_FallingShotBehaviour::FlyAndBend);
}

void CGP_FallingShotBehaviour::FlyAndBend(CGP_GameObject* object, float timeStep)
{
    Fly(object, timeStep);
    const float bend = object->GetStateParam() * timeStep;
    float& heading = *object->heading;
    // Headings between -90 and 90 fall and those between 90 and 270 rise, so both bend toward 270
    // (straight down). Headings at exactly 90 or outside those ranges are not bent. For example,
    // heading 30 with parameter 0.05 and a step of 20 becomes 29.
    if (heading > -90 && heading < 90)
        heading -= bend;
    else if (heading > 90 && heading < 270)
        heading += bend;
}

CGP_BouncerBehaviour::CGP_BouncerBehaviour(CGP_BehaviourHost* owner) : CGP_ShotBehaviour(owner)
{
    SetState(GP_ShotLaunch, &CGP_BouncerBehaviour::LaunchBouncing);
    SetState(GP_ShotFly, &CGP_BouncerBehaviour::Bounce);
}

float CGP_BouncerBehaviour::DrawRate(CGP_GameObject* object)
{
    // The rate is drawn from 0.01 upward in steps of 0.001. For example, a state rate of 0.005
    // gives modulus 10 and a rate between 0.01 and 0.019. A modulus of zero or less gives 0.01.
    const int modulus = GP_Round(StateRate(object) * 2000);
    const int drawn = modulus > 0 ? GP_Rand() % modulus : 0;
    return static_cast<float>(drawn) * 0.001f + 0.01f;
}

void CGP_BouncerBehaviour::LaunchBouncing(CGP_GameObject* object, float timeStep)
{
    Launch(object, timeStep);
    // The random generator is reseeded from the millisecond system clock on each launch.
    GP_SeedRandom(timeGetTime());
    BlockOf<GP_ShotState>(object).animRate = DrawRate(object);
    // Clearing the shared flag lets the next hit of a split bouncer split it.
    if (*object->spriteID == gp_sprites::SplitBouncer) Play().BouncerSplit = 0;
}

void CGP_BouncerBehaviour::Bounce(CGP_GameObject* object, float timeStep)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    const GP_SpriteHeader& header = Header(object);
    // Bouncers only speed up, up to maxSpeed, and have no slowing branch.
    block.flySpeed = std::min(block.flySpeed + timeStep * header.acceleration, header.maxSpeed);
    MoveAlongHeading(object, timeStep * block.flySpeed);
    if (CGP_GameObject* other = FindHitObject(object)) {
        other->Hit(object);
        object->Hit(other);
        IsAlive(object);
        // The first split-bouncer hit after a launch emits primary entries 1 and 2 and sets the
        // flag. Any later hit bounces instead.
        if (*object->spriteID == gp_sprites::SplitBouncer && !Play().BouncerSplit) {
            object->EmitPrimary(timeStep, 1);
            object->EmitPrimary(timeStep, 2);
            Play().BouncerSplit = 1;
        } else {
            *object->heading = static_cast<float>(GP_Rand() % 181);
            block.animRate = DrawRate(object);
        }
    }
    if (AnimateToLastFrame(object, block.animRate, timeStep)) return;
    object->EmitPrimary(timeStep, 0);
    if (!OnScreen(object)) End(object);
}

CGP_CurlShotBehaviour::CGP_CurlShotBehaviour(CGP_BehaviourHost* owner) : CGP_ShotBehaviour(owner)
{
    SetState(GP_ShotLaunch, &CGP_CurlShotBehaviour::LaunchCurling);
    SetState(GP_ShotFly, &CGP_CurlShotBehaviour::Curl);
}

void CGP_CurlShotBehaviour::LaunchCurling(CGP_GameObject* object, float timeStep)
{
    Launch(object, timeStep);
    // The launch x, not the current one, decides the curl direction for the whole flight.
    Common(object).targetX = static_cast<std::int32_t>(object->GetAbsX());
}

void CGP_CurlShotBehaviour::Curl(CGP_GameObject* object, float timeStep)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    const GP_SpriteHeader& header = Header(object);
    // While below maxSpeed the shot only accelerates. It exchanges hits and ages only once at full
    // speed.
    if (block.flySpeed < header.maxSpeed) {
        block.flySpeed = std::min(block.flySpeed + timeStep * header.acceleration, header.maxSpeed);
    } else {
        ExchangeHits(object);
        block.timer += timeStep;
        const std::int32_t drawn = header.interval > 0 ? GP_Rand() % header.interval : 0;
        // The lifetime limit is drawn afresh each step, between half an interval and one and a
        // half intervals. With interval 400 the threshold is between 200 and 599.
        if (static_cast<float>(drawn + header.interval / 2) < block.timer) block.state = GP_ShotDying;
    }
    MoveAlongHeading(object, timeStep * block.flySpeed);
    if (AnimateToLastFrame(object, StateRate(object), timeStep)) return;
    object->EmitPrimary(timeStep, -1);
    const float turn = object->GetStateParam() * timeStep;
    *object->heading += block.targetX >= CurlMiddle ? turn : -turn;
}
