// Loopers, circlers and droppers: set figures, then an attack or a flight aside.
#include "GP_BehFlyers.h"

#include "GP_Math.h"
#include "GP_PlayKinds.h"
#include "GP_SpriteDef.h"

namespace {
// Scales an angle into a frame number in CircleFrame. For example, an angle of 90 gives 90 ×
// -0.0888889 = -8 after rounding, and with 16 frames -8 % 16 = -8 is lifted to frame 8.
constexpr float CircleFrameFactor = -0.0888889f;
// A looper whose start x is 320 or more takes the right side. Otherwise it takes the left.
constexpr float Middle = 320;
constexpr float SmallRadius = 40;
constexpr float BigRadius = 80;
constexpr float CirclerRadius = 100;
constexpr float SmallLoopRate = 1.4323945f;  // degrees per ms for each pixel per ms on the small loop
constexpr float BigLoopRate = 0.71619725f;
// All three rates fall in step with their radius: 40 × 1.4323945, 80 × 0.71619725 and 100 ×
// 0.57295775 each come to about 57.3. So the small loop, the big loop and the circler's circle are
// flown at the same pixel speed for a given sprite speed.
constexpr float CirclerRate = 0.57295775f;
// The straight distance in pixels that Run counts down in animEnd before the looper turns back.
constexpr float RunLength = 100;
constexpr float StraightDown = 90;  // the aim when there is no player

// aux is written only by a behaviour's start step: Looper Start, Circler Wait and Dropper Start.
bool Right(CGP_GameObject* object) { return object->stateBlock->aux == GP_SideRight; }
}  // namespace

// Places the object on a circle centred at (targetX, targetY) at the angle in heading. The sine is
// subtracted, so heading 90 puts it radius pixels above the centre, and heading 0 puts it radius
// pixels to the right at the centre's height.
void CGP_FlyerBehaviour::PlaceOnCircle(CGP_GameObject* object, float radius)
{
    const GP_BehaviourState& block = Common(object);
    *object->x = GP_CosDeg(*object->heading) * radius + static_cast<float>(block.targetX);
    *object->y = static_cast<float>(block.targetY) - GP_SinDeg(*object->heading) * radius;
}

void CGP_FlyerBehaviour::CircleFrame(CGP_GameObject* object, float f)
{
    const std::int32_t count = FrameCount(object);
    // With no frames the frame index is left alone, which also avoids a modulo by zero.
    if (count <= 0) return;
    std::int32_t frame = GP_Round(f * CircleFrameFactor) % count;
    // The C++ % operator keeps the sign of the dividend, so a negative remainder is moved into 0
    // .. count-1.
    if (frame < 0) frame += count;
    object->frameIndex = frame;
}

void CGP_FlyerBehaviour::Attack(CGP_GameObject* object, float speed)
{
    // The angle starts pointing straight down and is handed to AimFormB before use.
    float angle = StraightDown;
    AimFormB(object, angle);
    *object->heading = angle;
    *object->vx = -GP_CosDeg(angle) * speed;
    *object->vy = GP_SinDeg(angle) * speed;
    // Offsetting by 90 makes a straight-down attack (angle 90) use frame 0.
    CircleFrame(object, angle - 90);
    // For loopers and circlers the attack state runs Fly, which calls FlyOut with the velocity set
    // just above.
    Common(object).state = GP_FlyerAttack;
    PlayStateSound(object, gp_states::Flying);
}

void CGP_FlyerBehaviour::FlyOut(CGP_GameObject* object, float timeStep)
{
    *object->x += *object->vx * timeStep;
    *object->y += *object->vy * timeStep;
    ExchangeHits(object);
    const float x = *object->x;
    const float y = *object->y;
    // The left and top limits are the negated width and height, so the object is removed only once
    // it is wholly past the edge.
    if (y > GP_PlayHeight || y < -Height(object) || x > GP_PlayWidth || x < -Width(object)) Remove(object);
}

void CGP_FlyerBehaviour::Die(CGP_GameObject* object, float timeStep) { RemoveOnDeath(object, timeStep); }

CGP_LooperBehaviour::CGP_LooperBehaviour(CGP_BehaviourHost* owner) : CGP_FlyerBehaviour(owner)
{
    // Looper order: Start, then the small loop (First), the big loop (Second), the straight Run,
    // the LoopBack (Back) and finally the attack.
    SetState(GP_FlyerStart, &CGP_LooperBehaviour::Start);
    SetState(GP_FlyerFirst, &CGP_LooperBehaviour::SmallLoop);
    SetState(GP_FlyerSecond, &CGP_LooperBehaviour::BigLoop);
    SetState(GP_FlyerRun, &CGP_LooperBehaviour::Run);
    SetState(GP_FlyerBack, &CGP_LooperBehaviour::LoopBack);
    SetState(GP_FlyerAttack, &CGP_LooperBehaviour::Fly);
    SetState(GP_FlyerDying, &CGP_LooperBehaviour::Die);
}

void CGP_LooperBehaviour::Start(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Flying;
    object->visible = 1;
    block.state = GP_FlyerFirst;
    // The side is fixed once here. Every later step turns and moves mirror-wise by it.
    block.aux = *object->x >= Middle ? GP_SideRight : GP_SideLeft;
    // The centre is put SmallRadius away on the side that keeps the start point on the circle. On
    // the right the centre is at x+40 and heading -180 gives cos = -1, so PlaceOnCircle returns x.
    // On the left the centre is at x-40 and heading 360 gives x again.
    const float offset = Right(object) ? SmallRadius : -SmallRadius;
    block.targetX = static_cast<std::int32_t>(*object->x + offset);
    *object->heading = Right(object) ? -180.0f : 360.0f;
    block.targetY = static_cast<std::int32_t>(*object->y);
    // aux2 holds the turn rate in degrees per ms. For example, speed 0.2 × 1.4323945 ≈ 0.286.
    SetAux2Float(object, Header(object).speed * SmallLoopRate);
    object->EmitPrimary(timeStep, 0);
}

void CGP_LooperBehaviour::SmallLoop(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    const float turn = Aux2Float(object) * timeStep;
    const bool right = Right(object);
    *object->heading += right ? turn : -turn;
    PlaceOnCircle(object, SmallRadius);
    CircleFrame(object, right ? *object->heading + 180 : *object->heading);
    // The small loop is half a turn: on the right side heading rises from -180 to 0, and on the
    // left it falls from 360 to 180.
    if (right ? *object->heading <= 0 : *object->heading >= 180) return;
    // The new centre is 80 px further on, so the big loop starts where the small one ended. On the
    // right at heading 0 the object is at x, and cos(0)·80 + (x-80) = x.
    block.targetX = static_cast<std::int32_t>(*object->x + (right ? -BigRadius : BigRadius));
    block.state = GP_FlyerSecond;
    // The rate is halved for the doubled radius so the pixel speed stays the same.
    SetAux2Float(object, Header(object).speed * BigLoopRate);
}

void CGP_LooperBehaviour::BigLoop(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    const float turn = Aux2Float(object) * timeStep;
    const bool right = Right(object);
    *object->heading += right ? turn : -turn;
    PlaceOnCircle(object, BigRadius);
    CircleFrame(object, right ? *object->heading + 180 : *object->heading);
    // The big loop is a quarter turn ending at heading 90, which is the top of the circle, 80 px
    // above targetY.
    if (right ? *object->heading <= 90 : *object->heading >= 90) return;
    block.targetX = static_cast<std::int32_t>(*object->x + BigRadius);
    block.state = GP_FlyerRun;
    // animEnd is reused here as the run distance still to go.
    block.animEnd = RunLength;
}

void CGP_LooperBehaviour::Run(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    const float step = Header(object).speed * timeStep;
    *object->x += Right(object) ? -step : step;
    block.animEnd -= step;
    // For example, at speed 0.2 and timeStep 16 each step covers 3.2 px, so 100 px take 32 steps
    // before the count drops below zero.
    if (block.animEnd >= 0) return;
    // targetY is unchanged since Start, so at heading 90 the object sits straight above the new
    // centre and LoopBack continues from its current point.
    block.targetX = static_cast<std::int32_t>(*object->x);
    block.state = GP_FlyerBack;
}

void CGP_LooperBehaviour::LoopBack(CGP_GameObject* object, float timeStep)
{
    // LoopBack reuses the big-loop rate still held in aux2.
    const float turn = Aux2Float(object) * timeStep;
    const bool right = Right(object);
    *object->heading += right ? turn : -turn;
    // The right side turns from 90 past 180, and the left side from 90 below 0. This is a quarter
    // turn down the far side before the attack.
    if (right ? *object->heading > 180 : *object->heading < 0) {
        Attack(object, AttackSpeed);
        return;
    }
    CircleFrame(object, right ? *object->heading + 180 : *object->heading);
    PlaceOnCircle(object, BigRadius);
}

void CGP_LooperBehaviour::Fly(CGP_GameObject* object, float timeStep) { FlyOut(object, timeStep); }

CGP_CirclerBehaviour::CGP_CirclerBehaviour(CGP_BehaviourHost* owner) : CGP_FlyerBehaviour(owner)
{
    // Circler order: Start, then Wait (First), Circle (Second) and the attack.
    SetState(GP_FlyerStart, &CGP_CirclerBehaviour::Start);
    SetState(GP_FlyerFirst, &CGP_CirclerBehaviour::Wait);
    SetState(GP_FlyerSecond, &CGP_CirclerBehaviour::Circle);
    SetState(GP_FlyerAttack, &CGP_CirclerBehaviour::Fly);
    SetState(GP_FlyerDying, &CGP_CirclerBehaviour::Die);
}

void CGP_CirclerBehaviour::Start(CGP_GameObject* object, float)
{
    // startDelay is copied into the timer, which Wait counts down.
    Common(object).timer = static_cast<float>(*object->startDelay);
    Common(object).state = GP_FlyerFirst;
}

void CGP_CirclerBehaviour::Wait(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.timer -= timeStep;
    // The circler stays invisible and idle until the timer goes negative.
    if (block.timer >= 0) return;
    block.state = GP_FlyerSecond;
    object->state = gp_states::Flying;
    object->visible = 1;
    // The side is read from the shared toggle without changing it. Each Dropper Start flips that
    // toggle.
    block.aux = Play().SideToggle ? GP_SideRight : GP_SideLeft;
    const bool right = Right(object);
    // As with the looper, the centre lies 100 px to one side so that heading 180 (right) or 0
    // (left) puts the object at its current x.
    block.targetX = static_cast<std::int32_t>(*object->x + (right ? CirclerRadius : -CirclerRadius));
    *object->heading = right ? 180.0f : 0.0f;
    block.targetY = static_cast<std::int32_t>(*object->y);
    SetAux2Float(object, Header(object).speed * CirclerRate);
}

void CGP_CirclerBehaviour::Circle(CGP_GameObject* object, float timeStep)
{
    const float turn = Aux2Float(object) * timeStep;
    if (Right(object)) {
        *object->heading -= turn;
        if (*object->heading >= 0) {
            PlaceOnCircle(object, CirclerRadius);
            CircleFrame(object, *object->heading);
            return;
        }
    } else {
        *object->heading += turn;
        if (*object->heading <= 180) {
            PlaceOnCircle(object, CirclerRadius);
            CircleFrame(object, *object->heading + 180);
            return;
        }
    }
    // After a half circle over the centre it attacks at its own speed, whereas the looper uses
    // AttackSpeed.
    Attack(object, Header(object).speed);
}

void CGP_CirclerBehaviour::Fly(CGP_GameObject* object, float timeStep) { FlyOut(object, timeStep); }

CGP_DropperBehaviour::CGP_DropperBehaviour(CGP_BehaviourHost* owner) : CGP_FlyerBehaviour(owner)
{
    SetState(GP_FlyerStart, &CGP_DropperBehaviour::Start);
    // No method of this class leaves GP_FlyerFirst, so Carried only animates until the state is
    // set to GP_FlyerAttack from elsewhere.
    SetState(GP_FlyerFirst, &CGP_DropperBehaviour::Carried);
    SetState(GP_FlyerAttack, &CGP_DropperBehaviour::DropDown);
    SetState(GP_FlyerBack, &CGP_DropperBehaviour::FlyAside);
    SetState(GP_FlyerDying, &CGP_DropperBehaviour::Die);
}

void CGP_DropperBehaviour::Animate(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.animPos += StateRate(object) * timeStep;
    // The position wraps around animEnd. With animEnd 7, a position of 7.5 becomes 0.5. With a
    // single frame (animEnd 0) the position is held at 0.
    if (block.animPos > block.animEnd) block.animPos = block.animEnd > 0 ? block.animPos - block.animEnd : 0;
    FrameFromPosition(object);
}

void CGP_DropperBehaviour::Start(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Flying;
    block.animPos = 0;
    block.state = GP_FlyerFirst;
    object->visible = 1;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    GP_PlayState& play = Play();
    // Flipping the shared toggle makes consecutive droppers alternate sides, and it also sets
    // which side the next circler takes.
    play.SideToggle = !play.SideToggle;
    block.aux = play.SideToggle ? GP_SideRight : GP_SideLeft;  // flies aside to the left when set
    Animate(object, timeStep);
}

void CGP_DropperBehaviour::Carried(CGP_GameObject* object, float timeStep) { Animate(object, timeStep); }

void CGP_DropperBehaviour::DropDown(CGP_GameObject* object, float timeStep)
{
    Animate(object, timeStep);
    *object->y += Header(object).speed * timeStep;
    CGP_GameObject* player = Player();
    // With no player the dropper falls to the bottom of the play area before turning aside.
    const float playerY = player ? *player->y : static_cast<float>(GP_PlayHeight);
    // Once it is below the player's y it switches to flying aside on the next step, but it still
    // takes part in hits this step.
    if (*object->y > playerY) Common(object).state = GP_FlyerBack;
    ExchangeHits(object);
}

void CGP_DropperBehaviour::FlyAside(CGP_GameObject* object, float timeStep)
{
    Animate(object, timeStep);
    const float step = Header(object).speed * timeStep;
    *object->x += Right(object) ? -step : step;
    ExchangeHits(object);
    // It is removed only once fully past the left edge or at the right edge.
    if (*object->x <= -Width(object) || *object->x >= GP_PlayWidth) Remove(object);
}
