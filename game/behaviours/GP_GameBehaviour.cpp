/*
 * Shared behaviour helpers: a collision query that scans the play field's grid cells under an
 * object and returns the first overlapping object whose kind is named in the hit list of the
 * object's own kind. A per-axis approach turns the distance to a target into an accelerated or
 * braked velocity, leaving the movement to the caller. Small helpers cover state sounds, frame
 * choice, aiming at the player, the screen box and score.
 */
#include "GP_GameBehaviour.h"

#include <algorithm>
#include <cmath>

#include "GP_Math.h"
#include "GP_PlayField.h"
#include "GP_Scene.h"
#include "GP_SpriteDef.h"

namespace {

// Truncation, then clamp: with 1/64, x 130 gives column 2, a negative position gives 0, and a
// position past the field gives the last column.
int CellOf(float position, float perPixel, int count)
{
    return std::clamp(static_cast<int>(position * perPixel), 0, count - 1);
}

// The other object can be hit only when the list for the object's kind holds the other's kind; an
// object without a definition never hits and is never hit.
bool KindHits(CGP_BehaviourHost* owner, CGP_GameObject* object, CGP_GameObject* other)
{
    if (!object->def || !other->def) return false;
    return owner->IsIdInList(GP_IndexOf(object->def->record.header.kind), other->def->record.header.kind);
}

// One axis of the approach: the new velocity toward a distance d, with braking set when it slowed.
float Approach(float d, float v, float a, float maxSpeed, float brakingDistance, std::uint8_t& braking)
{
    // Target ahead while standing or moving away: speed up toward it and report braking. Moving
    // toward it: speed up while farther than the braking distance and under maxSpeed, and slow
    // down once inside it.
    if (d > 0) {
        if (v <= 0) {
            v += a;
            braking = 1;
        } else {
            // E.g. d 100, v 2, a 0.5, maxSpeed 4, braking distance 4: the target is far and v is
            // under the cap, so v becomes 2.5.
            if (std::fabs(d) > brakingDistance && v < maxSpeed) v += a;
            if (std::fabs(d) < brakingDistance) {
                v -= a;
                braking = 1;
            }
        }
    } else if (v < 0) {
        // The mirror case for a target behind (d ≤ 0), where moving toward it means v < 0.
        if (std::fabs(d) > brakingDistance && v > -maxSpeed) v -= a;
        if (std::fabs(d) < brakingDistance) {
            v += a;
            braking = 1;
        }
    } else {
        // Target behind while v ≥ 0: push back toward it and report braking.
        v -= a;
        braking = 1;
    }
    // The result is clamped to ±maxSpeed.
    if (v <= 0 && v < -maxSpeed) return -maxSpeed;
    if (v > maxSpeed) return maxSpeed;
    return v;
}

// Distance needed to stop from v at a constant deceleration: v 4 with acceleration 0.5 gives 16.
float BrakingDistance(float v, float acceleration) { return v * v / (2 * acceleration); }
}  // namespace

const GP_SpriteHeader& CGP_GameBehaviour::Header(CGP_GameObject* object)
{
    // An object without a definition reads a value-initialised header.
    static const GP_SpriteHeader none{};
    return object->def ? object->def->record.header : none;
}

CGP_GameObject* CGP_GameBehaviour::FindHitObject(CGP_GameObject* object)
{
    CGP_PlayField* field = object->playField;
    // A missing or empty grid finds nothing.
    if (!field || field->columns <= 0 || field->rows <= 0) return nullptr;
    const float x = object->GetAbsX();
    const float y = object->GetAbsY();
    // Cells spanned by the object's absolute box: x 100 with width 40 spans column 1 (100/64) to
    // column 2 (140/64).
    const int firstColumn = CellOf(x, ColumnsPerPixel, field->columns);
    const int lastColumn = CellOf(x + Width(object), ColumnsPerPixel, field->columns);
    const int firstRow = CellOf(y, RowsPerPixel, field->rows);
    const int lastRow = CellOf(y + Height(object), RowsPerPixel, field->rows);
    const platform::Rect mine = object->GetRect();
    // Scans row by row, then column by column, and returns the first match; an object lying over
    // several cells can be tested more than once.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            CGP_PtrList& cell = field->Cell(column, row);
            for (std::uint16_t i = 0; i < cell.count; ++i) {
                auto* other = static_cast<CGP_GameObject*>(cell.block[i]);
                if (KindHits(owner, object, other) && !mine.Intersected(other->GetRect()).IsEmpty()) return other;
            }
        }
    }
    return nullptr;
}

bool CGP_GameBehaviour::ApproachX(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    // Cleared on each call, so the flag tells only whether this step braked.
    block.brakingX = 0;
    const float d = static_cast<float>(block.targetX) - *object->x;
    // Within 1 pixel the velocity is left as it is, not zeroed.
    if (std::fabs(d) < 1) return false;
    const GP_SpriteHeader& header = Header(object);
    *object->vx = Approach(d, *object->vx, header.acceleration * timeStep, header.maxSpeed, BrakingDistanceX(object),
                           block.brakingX);
    return true;
}

bool CGP_GameBehaviour::ApproachY(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.brakingY = 0;
    const float d = static_cast<float>(block.targetY) - *object->y;
    if (std::fabs(d) < 1) return false;
    const GP_SpriteHeader& header = Header(object);
    *object->vy = Approach(d, *object->vy, header.acceleration * timeStep, header.maxSpeed, BrakingDistanceY(object),
                           block.brakingY);
    return true;
}

float CGP_GameBehaviour::BrakingDistanceX(CGP_GameObject* object)
{
    return BrakingDistance(*object->vx, Header(object).acceleration);
}

float CGP_GameBehaviour::BrakingDistanceY(CGP_GameObject* object)
{
    return BrakingDistance(*object->vy, Header(object).acceleration);
}

void CGP_GameBehaviour::PlayStateSound(CGP_GameObject* object, int spriteState)
{
    if (!object->def || !CGP_SpriteDef::ValidState(spriteState)) return;
    const GP_SpriteState& state = object->def->record.states[spriteState];
    if (state.soundID == GP_NoID) return;
    // Whether the sound loops and follows the object comes from the state's flags.
    owner->PlaySound(object, state.soundID, state.soundLoops != 0, true, state.soundFollows != 0);
}

void CGP_GameBehaviour::ResetForStage(std::int32_t count)
{
    GP_PlayState& play = Play();
    std::fill(std::begin(play.WeaponCounts), std::end(play.WeaponCounts), 0);
    play.ReserveShown = 0;
    play.SlowMotion = 0;
    play.SlowMotionTime = -1.0f;
    owner->ResetWeaponDisplay();
    play.BossEnergy = count;
}

void CGP_GameBehaviour::ExchangeHits(CGP_GameObject* object)
{
    CGP_GameObject* other = FindHitObject(object);
    if (!other) return;
    // The other object is hit first, then this one; only the first overlap found is exchanged per
    // call, and IsAlive then judges the object after its hit.
    other->Hit(object);
    object->Hit(other);
    IsAlive(object);
}

CGP_GameObject* CGP_GameBehaviour::Player() const
{
    CGP_Scene* scene = owner->GetScene();
    return scene ? scene->player : nullptr;
}

std::int32_t CGP_GameBehaviour::FrameCount(CGP_GameObject* object)
{
    const GP_SpriteState* state = object->CurrentState();
    return state ? state->frameCount : 0;
}

void CGP_GameBehaviour::FrameFromPosition(CGP_GameObject* object)
{
    const int last = std::max(FrameCount(object) - 1, 0);
    // E.g. animPos 7.6 with 6 frames rounds to 8 and is kept at 5.
    object->frameIndex = std::clamp(GP_Round(Common(object).animPos), 0, last);
}

void CGP_GameBehaviour::AnimateTowardEnd(CGP_GameObject* object, float rate, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    // animPos is not clamped to animEnd, so a step can pass it and the next step turns back; the
    // frame itself stays in range.
    if (block.animPos < block.animEnd)
        block.animPos += rate * timeStep;
    else if (block.animPos > block.animEnd)
        block.animPos -= rate * timeStep;
    FrameFromPosition(object);
}

void CGP_GameBehaviour::HeadingToFrame(CGP_GameObject* object, float factor)
{
    const int count = FrameCount(object);
    if (count <= 0) {
        object->frameIndex = 0;
        return;
    }
    // E.g. heading 370, factor 0.1, 36 frames: 37 % 36 = 1; a negative result is moved up by
    // count.
    int frame = GP_Round(*object->heading * factor) % count;
    if (frame < 0) frame += count;
    object->frameIndex = frame;
}

bool CGP_GameBehaviour::AimAtPlayer(CGP_GameObject* object, float& angle) const
{
    CGP_GameObject* player = Player();
    if (!player) return false;
    // dx runs from the player's centre to the object's centre; dy runs from the object's top to
    // the player's bottom, plus half the object's height.
    const float dx =
        (*object->x + static_cast<float>(Width(object) >> 1)) - (*player->x + static_cast<float>(Width(player) >> 1));
    const float dy =
        (*player->y + static_cast<float>(Height(player))) - *object->y + static_cast<float>(Height(object) / 2);
    angle = GP_Atan2Deg(dy, dx);
    return true;
}

bool CGP_GameBehaviour::AimFormA(CGP_GameObject* object, float& angle) const
{
    CGP_GameObject* player = Player();
    if (!player) return false;
    // Unlike AimAtPlayer, these take the object's absolute position but the player's own x and y.
    const float x = object->GetAbsX();
    const float y = object->GetAbsY();
    const float dx = static_cast<float>((Width(object) - Width(player)) >> 1) + x - *player->x;
    const float dy = static_cast<float>(Height(player)) + *player->y - y + static_cast<float>(Height(object) >> 1);
    angle = GP_Atan2Deg(dy, dx);
    return true;
}

bool CGP_GameBehaviour::AimFormB(CGP_GameObject* object, float& angle) const
{
    CGP_GameObject* player = Player();
    if (!player) return false;
    const float x = object->GetAbsX();
    const float y = object->GetAbsY();
    const float dx = static_cast<float>((Width(object) - Width(player)) >> 1) + x - *player->x;
    const float dy = static_cast<float>((Height(object) + Height(player)) >> 1) + *player->y - y;
    angle = GP_Atan2Deg(dy, dx);
    return true;
}

bool CGP_GameBehaviour::OnScreen(CGP_GameObject* object)
{
    const float x = *object->x;
    const float y = *object->y;
    // Partly visible objects count as on screen; a box that only meets the screen edge does not.
    return -Height(object) < y && y < GP_PlayHeight && -Width(object) < x && x < GP_PlayWidth;
}

void CGP_GameBehaviour::RemoveOnDeath(CGP_GameObject* object, float timeStep)
{
    object->EmitSecondary(timeStep, -1);
    Remove(object);
}

void CGP_GameBehaviour::AddScore(CGP_GameObject* object) { Play().Score += Header(object).scoreValue; }
