// The vortex bomb, the homing missile, the shot that detaches and flies at the player, and the blast.
#include <algorithm>
#include <cmath>

#include "GP_BehShots.h"
#include "GP_KillBonus.h"
#include "GP_Math.h"
#include "GP_PlayField.h"
#include "GP_PlayKinds.h"
#include "GP_Random.h"
#include "GP_SpriteDef.h"
#include "GP_SpriteManager.h"

namespace {
constexpr std::int32_t SpriteBurst = 3;
// The sprite state numbers written to object->state: SpriteBurst when the vortex bursts and
// SpriteAttached while a detaching shot still hangs on its parent.
constexpr std::int32_t SpriteAttached = 3;
// Home masks the frame into 0 .. 31 before capping it at the last frame.
constexpr int HomingFrameMask = 31;

struct Centre {
    float x;
    float y;
};

Centre CentreOf(CGP_GameObject* object)
{
    // Half sizes use integer division before conversion.
    return {object->GetAbsX() + static_cast<float>(*object->GetWidth() / 2),
            object->GetAbsY() + static_cast<float>(*object->GetHeight() / 2)};
}

bool IsPulledKind(std::uint32_t kind)
{
    // Only these three kinds are gathered by a vortex bomb.
    return kind == gp_kinds::Enemy || kind == gp_kinds::MarchingEnemy || kind == gp_kinds::Obstacle;
}

bool IsGoneOrDying(CGP_GameObject* object)
{
    // An object without a state block counts as dying only through its sprite state.
    return object->state == GP_StateGone || (object->stateBlock && object->stateBlock->state == GP_BehaviourDying);
}

// An angle brought into 0 .. 360.
float Wrapped360(float degrees)
{
    const float rest = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of the dividend, so -30 becomes 330.
    return rest < 0 ? rest + 360.0f : rest;
}
}  // namespace

CGP_VortexBombBehaviour::CGP_VortexBombBehaviour(CGP_BehaviourHost* owner) : CGP_ShotBehaviour(owner)
{
    // Vortex cycle: the shot's death runs Burst, Burst sets Active (Fuse), Fuse gathers and sets
    // Pull, and Pull removes the bomb after an interval.
    SetState(GP_ShotDying, &CGP_VortexBombBehaviour::Burst);
    SetState(GP_ShotActive, &CGP_VortexBombBehaviour::Fuse);
    SetState(GP_ShotPull, &CGP_VortexBombBehaviour::Pull);
}

void CGP_VortexBombBehaviour::Attach(CGP_GameObject* object)
{
    CGP_ShotBehaviour::Attach(object);
    // Clearing the victims means a reused bomb never pulls objects from an earlier burst.
    BlockOf<GP_ShotState>(object).victims.clear();
}

void CGP_VortexBombBehaviour::Burst(CGP_GameObject* object, float)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    object->state = SpriteBurst;
    block.state = GP_ShotActive;
    object->visible = 0;
    int created = 0;
    CGP_SpriteManager* sprites = owner->GetSpriteManager();
    // The pieces come from the first entry of the second spawn list. Without one, no piece is made
    // and the timer starts at 0.
    const GP_SpawnEntry* entry =
        object->def && !object->def->record.spawns2.empty() ? &object->def->record.spawns2.front() : nullptr;
    const int count = entry ? entry->countBase : 0;
    for (int k = 0; sprites && k < count; ++k) {
        CGP_GameObject* piece = sprites->CreateObject(entry->spriteID, object->playField);
        if (!piece) continue;
        *piece->x = *object->x + static_cast<float>(entry->xBase);
        *piece->y = *object->y + static_cast<float>(entry->yBase);
        *piece->heading = static_cast<float>(k) * (360.0f / static_cast<float>(count));
        ++created;
    }
    // The fuse timer starts at the number of pieces made, so Fuse reaches its interval that many
    // time units sooner.
    block.timer = static_cast<float>(created);
}

void CGP_VortexBombBehaviour::Fuse(CGP_GameObject* object, float timeStep)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    // The bomb waits until the timer reaches the sprite's interval, then gathers once and restarts
    // the timer for the pull.
    if (block.timer < static_cast<float>(Header(object).interval)) {
        block.timer += timeStep;
        return;
    }
    Gather(object, block);
    block.timer = 0;
    block.state = GP_ShotPull;
}

void CGP_VortexBombBehaviour::Gather(CGP_GameObject* object, GP_ShotState& block)
{
    block.victims.clear();
    CGP_PlayField* field = object->playField;
    // A missing play field or an empty grid leaves no victims.
    if (!field || field->columns <= 0 || field->rows <= 0) return;
    const Centre bomb = CentreOf(object);
    // Converts a pixel position to a cell index and clamps it into the grid, so a reach past an
    // edge scans only the border cells.
    const auto cell = [](float position, float perPixel, int count) {
        return std::clamp(static_cast<int>(position * perPixel), 0, count - 1);
    };
    const int lastColumn = cell(bomb.x + Reach, ColumnsPerPixel, field->columns);
    const int lastRow = cell(bomb.y + Reach, RowsPerPixel, field->rows);
    for (int row = cell(bomb.y - Reach, RowsPerPixel, field->rows); row <= lastRow; ++row) {
        for (int column = cell(bomb.x - Reach, ColumnsPerPixel, field->columns); column <= lastColumn; ++column) {
            const CGP_PtrList& objects = field->Cell(column, row);
            for (std::uint16_t i = 0; i < objects.count; ++i) {
                auto* other = static_cast<CGP_GameObject*>(objects.block[i]);
                const Centre centre = CentreOf(other);
                // The cells cover a square of side 2 × Reach. The distance test then keeps only
                // centres strictly inside the circle of radius Reach.
                if (!IsPulledKind(Header(other).kind) || std::hypot(centre.x - bomb.x, centre.y - bomb.y) >= Reach)
                    continue;
                // An object met in more than one cell is added only once.
                if (std::find(block.victims.begin(), block.victims.end(), other) == block.victims.end())
                    block.victims.push_back(other);
            }
        }
    }
}

void CGP_VortexBombBehaviour::Pull(CGP_GameObject* object, float timeStep)
{
    GP_ShotState& block = BlockOf<GP_ShotState>(object);
    const Centre bomb = CentreOf(object);
    std::vector<CGP_GameObject*>& victims = block.victims;
    // i is not advanced after a capture, because the swapped-in last victim now sits at i and must
    // be checked too.
    for (std::size_t i = 0; i < victims.size();) {
        CGP_GameObject* victim = victims[i];
        // Gone or dying victims stay in the list but are no longer moved.
        if (IsGoneOrDying(victim)) {
            ++i;
            continue;
        }
        const Centre centre = CentreOf(victim);
        const float dx = bomb.x - centre.x;
        const float dy = bomb.y - centre.y;
        // Victims still outside CaptureDistance move PullSpeed px per ms straight toward the
        // bomb's centre.
        if (std::hypot(dx, dy) >= CaptureDistance) {
            const float angle = std::atan2(dy, dx);
            *victim->x += std::cos(angle) * timeStep * PullSpeed;
            *victim->y += std::sin(angle) * timeStep * PullSpeed;
            ++i;
            continue;
        }
        // A captured victim is set dying and removed from the list by swapping in the last entry,
        // so the list order is not kept.
        if (victim->stateBlock) victim->stateBlock->state = GP_BehaviourDying;
        victims[i] = victims.back();
        victims.pop_back();
    }
    block.timer += timeStep;
    // The pull lasts one sprite interval. After that the bomb is removed and the special-kill
    // bonus is paid.
    if (block.timer <= static_cast<float>(Header(object).interval)) return;
    victims.clear();
    Remove(object);
    GP_PaySpecialKillBonusWhenDone(owner);
}

CGP_HomingMissileBehaviour::CGP_HomingMissileBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    SetState(GP_ShotStart, &CGP_HomingMissileBehaviour::Start);
    SetState(GP_ShotActive, &CGP_HomingMissileBehaviour::Home);
    SetState(GP_ShotDying, &CGP_HomingMissileBehaviour::Gone);
}

void CGP_HomingMissileBehaviour::Attach(CGP_GameObject* object)
{
    GP_HomingState& block = EnsureBlock<GP_HomingState>(object);
    // The behaviour is set directly rather than through the shot base's Attach.
    object->behaviour = this;
    object->state = gp_states::Flying;
    block.state = GP_ShotStart;
    block.timer = 0;
    block.target = nullptr;  // whoever launches it gives it one
    block.def = object->def ? &object->def->record : nullptr;
    object->frameIndex = 0;
    PlayStateSound(object, gp_states::Flying);
}

bool CGP_HomingMissileBehaviour::SetTarget(CGP_GameObject* missile, CGP_GameObject* target)
{
    // SetTarget works only on an object run by this behaviour with a homing block. For any other
    // projectile it returns false and changes nothing, which is why Launch may call it for every
    // missile.
    if (!missile || !dynamic_cast<CGP_HomingMissileBehaviour*>(missile->behaviour)) return false;
    auto* block = dynamic_cast<GP_HomingState*>(missile->stateBlock.get());
    if (!block) return false;
    block->target = target;
    return true;
}

void CGP_HomingMissileBehaviour::Start(CGP_GameObject* object, float)
{
    GP_HomingState& block = BlockOf<GP_HomingState>(object);
    block.state = GP_ShotActive;
    // This random heading is replaced on the first Home step.
    block.turnHeading = static_cast<float>(GP_Rand() % 360);
    const float parameter = object->GetStateParam();
    // A state parameter of zero gives a factor of 0, so the frame stays 0.
    block.frameFactor = parameter != 0 ? 1.0f / parameter : 0.0f;
}

void CGP_HomingMissileBehaviour::Home(CGP_GameObject* object, float timeStep)
{
    GP_HomingState& block = BlockOf<GP_HomingState>(object);
    CGP_GameObject* target = block.target;
    // A missing or gone target sends the missile to Gone, which removes it.
    if (!target || target->state == GP_StateGone) {
        block.state = GP_ShotDying;
        return;
    }
    const float dx = static_cast<float>(Width(target) - Width(object)) * 0.5f + *target->x - object->GetAbsX();
    const float dy = static_cast<float>(Height(object) - Height(target)) * 0.5f + object->GetAbsY() - *target->y;
    // dx and dy point from the missile toward the target with y counted upward, so atan2 gives the
    // heading toward the target. Adding 180 stores the heading away from it.
    block.turnHeading = GP_Atan2Deg(dy, dx) + 180;
    // d is 180 when the missile is on course. For example, with the target at 30 the stored
    // heading is 210; a heading of 50 gives d = 200, so the heading turns down toward 30.
    const float d = Wrapped360(*object->heading - block.turnHeading);
    const float turn = StateRate(object) * object->GetStateParam() * timeStep;
    if (d > 180) *object->heading -= turn;
    if (d < 180) *object->heading += turn;
    const float speed = Header(object).speed;
    *object->x += GP_CosDeg(*object->heading) * speed * timeStep;
    *object->y -= GP_SinDeg(*object->heading) * speed * timeStep;
    const int count = FrameCount(object);
    int frame = GP_Round(block.frameFactor * *object->heading);
    // With a parameter of 10 the factor is 0.1. Heading -40 gives -4, which with 32 frames wraps
    // to -4 + 32 = 28.
    if (count > 0 && frame < 0) frame = frame % count + count;
    object->frameIndex = std::min(frame & HomingFrameMask, std::max(count - 1, 0));
    object->EmitPrimary(timeStep, -1);
}

void CGP_HomingMissileBehaviour::Gone(CGP_GameObject* object, float) { Remove(object); }

CGP_DetachingShotBehaviour::CGP_DetachingShotBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    SetState(GP_ShotStart, &CGP_DetachingShotBehaviour::Start);
    // Detaching-shot order: Start, then WaitAttached, then FlyAtPlayer once detached, then Die.
    SetState(GP_ShotLaunch, &CGP_DetachingShotBehaviour::WaitAttached);
    SetState(GP_ShotActive, &CGP_DetachingShotBehaviour::FlyAtPlayer);
    SetState(GP_ShotDying, &CGP_DetachingShotBehaviour::Die);
}

void CGP_DetachingShotBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = SpriteAttached;
    object->visible = 1;
    block.timer = static_cast<float>(Header(object).interval);
    block.state = GP_ShotLaunch;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    block.animPos = 0;
}

void CGP_DetachingShotBehaviour::WaitAttached(CGP_GameObject* object, float timeStep)
{
    *object->startDelay -= static_cast<std::int32_t>(timeStep);
    // The shot detaches once the delay goes negative, and the animation still advances in the same
    // step.
    if (*object->startDelay < 0) Detach(object);
    AdvanceWrapped(object, timeStep);
}

void CGP_DetachingShotBehaviour::Detach(CGP_GameObject* object)
{
    GP_BehaviourState& block = Common(object);
    // The absolute position is taken before the parent is cleared, so the shot stays where it was
    // drawn, moved by 1 px.
    const float x = object->GetAbsX() + 1;
    const float y = object->GetAbsY() + 1;
    object->parent = nullptr;
    *object->x = x;
    *object->y = y;
    object->state = gp_states::Flying;
    block.state = GP_ShotActive;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    const float speed = Header(object).speed;
    CGP_GameObject* player = Player();
    if (!player) {  // nobody to fly at: straight down
        *object->vx = 0;
        *object->vy = speed;
        return;
    }
    // dx is positive when the shot is right of the player, and dy is positive when the player is
    // lower. The negated cosine then sends the shot left, and the positive sine sends it down. For
    // example, a player straight below gives heading 90, vx 0 and vy = speed.
    const float dx = static_cast<float>((Width(object) - Width(player)) / 2) + x - *player->x;
    const float dy = static_cast<float>((Height(object) + Height(player)) / 2) + *player->y - y;
    *object->heading = GP_Atan2Deg(dy, dx);
    *object->vx = -GP_CosDeg(*object->heading) * speed;
    *object->vy = GP_SinDeg(*object->heading) * speed;
}

void CGP_DetachingShotBehaviour::AdvanceWrapped(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.animPos += StateRate(object) * timeStep;
    // The animation loops: with animEnd 5, a position of 5.4 becomes 0.4. With a single frame it
    // is held at 0.
    if (block.animPos > block.animEnd) block.animPos = block.animEnd > 0 ? block.animPos - block.animEnd : 0;
    FrameFromPosition(object);
}

void CGP_DetachingShotBehaviour::FlyAtPlayer(CGP_GameObject* object, float timeStep)
{
    *object->x += *object->vx * timeStep;
    *object->y += *object->vy * timeStep;
    CGP_GameObject* other = FindHitObject(object);
    // Only the player sprite is hit, and each side hits the other.
    if (other && *other->spriteID == gp_sprites::Player) {
        other->Hit(object);
        object->Hit(other);
        IsAlive(object);
    }
    // The shot is removed once it reaches the bottom of the play area.
    if (*object->y >= GP_PlayHeight) Remove(object);
    AdvanceWrapped(object, timeStep);
}

void CGP_DetachingShotBehaviour::Die(CGP_GameObject* object, float timeStep) { RemoveOnDeath(object, timeStep); }

CGP_BlastBehaviour::CGP_BlastBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    SetState(GP_ShotStart, &CGP_BlastBehaviour::Start);
    SetState(GP_ShotActive, &CGP_BlastBehaviour::Blast);
}

void CGP_BlastBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    object->state = gp_states::Flying;
    object->visible = 1;
    object->frameIndex = 0;
    block.state = GP_ShotActive;
    // animEnd is the frame count rather than the last index, so the blast ends only once its
    // position passes the count.
    block.animEnd = static_cast<float>(FrameCount(object));
    block.animPos = 0;
}

void CGP_BlastBehaviour::Blast(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.animPos += StateRate(object) * timeStep;
    if (block.animPos > block.animEnd) {
        block.animPos = 0;
        object->frameIndex = 0;
        Remove(object);
        return;
    }
    FrameFromPosition(object);
    // The blast hits whatever it finds without being hit back.
    if (CGP_GameObject* other = FindHitObject(object)) other->Hit(object);
}
