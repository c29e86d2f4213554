// The block members with a move of their own: the splitter that splits into sliding clones, the diver that
// dives at the player while its place in the block marches on.
#include <algorithm>
#include <cmath>

#include "GP_BehFormation.h"
#include "GP_Math.h"
#include "GP_ObjectList.h"
#include "GP_PlayKinds.h"
#include "GP_Random.h"
#include "GP_SpriteDef.h"
#include "GP_SpriteManager.h"

namespace {
// Sprite state number a joined diver is put in; MakeClone maps it back to GP_FormationMarch, and
// StartDive plays its sound.
constexpr std::int32_t SpriteMarching = 3;
// Number of frames either side of baseFrame that Face turns the diver toward while the block moves
// sideways.
constexpr std::int32_t FacingTurn = 5;
constexpr int PlayerAliveStates[] = {2, 3};  // the ship resting or moving
// FireAtPlayer shoots only while frameIndex lies in 11..13 and animPos is past 12 on the player's
// side.
constexpr float DiveFireFrameFirst = 11;
constexpr float DiveFireFrameLast = 13;
constexpr float DiveFirePosition = 12;

// Strict bounds: a point exactly on the left or top edge, or at left + width or top + height, is
// not inside.
bool InsideOf(CGP_GameObject* object, int x, int y)
{
    const float left = *object->x;
    const float top = *object->y;
    return left < x && x < left + *object->GetWidth() && top < y && y < top + *object->GetHeight();
}
}  // namespace

CGP_SplitterBehaviour::CGP_SplitterBehaviour(CGP_BehaviourHost* owner) : CGP_FormationBehaviour(owner)
{
    // Only the dying state is replaced; every other formation state keeps the base behaviour's
    // handler.
    SetState(GP_FormationDying, &CGP_SplitterBehaviour::DieAndSplit);
}

void CGP_SplitterBehaviour::Attach(CGP_GameObject* object) { AttachFormation<GP_FormationState>(object).splits = 0; }

// Each hit overwrites splits, so a splitter splits on death only if its last hit came from the
// splitting shot; a later hit by another shot cancels it.
bool CGP_SplitterBehaviour::Hit(CGP_GameObject* object, CGP_GameObject* other)
{
    const bool alive = CGP_FormationBehaviour::Hit(object, other);
    BlockOf<GP_FormationState>(object).splits = *other->spriteID == gp_sprites::SplittingShot;
    return alive;
}

void CGP_SplitterBehaviour::DieAndSplit(CGP_GameObject* object, float timeStep)
{
    // The first entry of the second spawn list is the clone sprite; entries from 1 on are emitted
    // as ordinary secondary spawns whether or not a split happens.
    const std::vector<GP_SpawnEntry>* second = object->def ? &object->def->record.spawns2 : nullptr;
    if (second && !second->empty()) {
        if (BlockOf<GP_FormationState>(object).splits && second->front().spriteID != GP_NoID) Split(object);
        for (int entry = 1; entry < static_cast<int>(second->size()); ++entry) object->EmitSecondary(timeStep, entry);
    }
    // Score and removal follow in every case, also for a splitter with no second spawn list.
    ScoreKill(object);
    Remove(object);
}

// A point is taken by any enemy or diver not yet gone whose box strictly holds it; the splitter
// itself is still in play here, since DieAndSplit removes it only after Split returns.
bool CGP_SplitterBehaviour::IsTaken(int x, int y) const
{
    for (std::uint16_t listIndex : {gp_lists::Enemies, gp_lists::Divers}) {
        CGP_ObjectList* list = owner->GetObjectList(listIndex);
        for (std::uint16_t i = 0; list && i < list->Count(); ++i) {
            CGP_GameObject* other = list->At(i);
            if (other->state != GP_StateGone && InsideOf(other, x, y)) return true;
        }
    }
    return false;
}

void CGP_SplitterBehaviour::Split(CGP_GameObject* object)
{
    const int cx = static_cast<int>(*object->x) + Width(object) / 2;
    const int cy = static_cast<int>(*object->y) + Height(object) / 2;
    // Indexed by direction, with free[0] standing for no direction, so kept = None never matches a
    // free place.
    const bool free[] = {false, !IsTaken(cx, cy - RowReach), !IsTaken(cx, cy + RowReach), !IsTaken(cx - SideReach, cy),
                         !IsTaken(cx + SideReach, cy)};
    const bool allFree = free[Up] && free[Down] && free[Left] && free[Right];
    // With all four places free, one random direction is left out, giving three clones; if any
    // place is taken, every free one gets a clone, so a split never makes more than three. E.g. Up
    // taken: clones go Down, Left and Right.
    const int kept = allFree ? GP_Rand() % 4 + 1 : None;
    const GP_SpawnEntry& entry = object->def->record.spawns2.front();
    for (int direction = Up; direction <= Right; ++direction) {
        if (free[direction] && direction != kept) MakeClone(object, entry, static_cast<Direction>(direction));
    }
}

void CGP_SplitterBehaviour::MakeClone(CGP_GameObject* object, const GP_SpawnEntry& entry, Direction direction)
{
    CGP_SpriteManager* sprites = owner->GetSpriteManager();
    // Without a sprite manager or a created object, no clone is made for this direction and the
    // loop in Split goes on.
    CGP_GameObject* clone = sprites ? sprites->CreateObject(entry.spriteID, object->playField) : nullptr;
    if (!clone) return;
    *clone->x = *object->x + static_cast<float>(Width(object) / 2 - Width(clone) / 2);
    *clone->y = *object->y + static_cast<float>(Height(object) / 2 - Height(clone) / 2);
    *clone->value32 = *object->value32;
    *clone->depth = *object->depth;
    *clone->vy = *object->vy;
    *clone->vz = *object->vz;
    // Besides the centred position, value32, depth, vy and vz, the clone takes the splitter's
    // sprite state and frame; vx is left as created.
    clone->state = object->state;
    clone->frameIndex = object->frameIndex;
    auto* block = dynamic_cast<GP_FormationState*>(clone->stateBlock.get());
    if (!block) return;  // a clone of another behaviour keeps its own block
    const auto& own = BlockOf<GP_FormationState>(object);
    // The formation state follows the sprite state: a shown splitter gives a diving clone and a
    // marching one a marching clone; other sprite states keep the clone's own block state.
    if (object->state == gp_states::Shown) block->state = GP_FormationDive;
    if (object->state == SpriteMarching) block->state = GP_FormationMarch;
    block->targetY = own.targetY;
    block->aux = own.aux;
    block->knownDirection = own.knownDirection;
    block->dropCountdown = own.dropCountdown;
    // The row is the spawn entry's yBase plus the splitter's row. Up and Down shift both row and
    // target by RowReach, while Left and Right put the SideReach offset into anchorX and zero
    // targetX.
    block->rowY = entry.yBase + own.rowY;
    switch (direction) {
    case Up:
        block->rowY -= RowReach;
        block->targetY -= RowReach;
        break;
    case Down:
        block->rowY += RowReach;
        block->targetY += RowReach;
        break;
    case Left:
    case Right:
        block->anchorX = direction == Left ? -SideReach : SideReach;
        block->targetX = 0;
        break;
    default: break;
    }
}

CGP_DiverBehaviour::CGP_DiverBehaviour(CGP_BehaviourHost* owner) : CGP_FormationBehaviour(owner)
{
    // A dive runs Dive, then StayBelow once past the bottom, then FallBack until the place is
    // reached, then the place's own state again.
    SetState(GP_FormationJoin, &CGP_DiverBehaviour::JoinAndArm);
    SetState(GP_FormationMarch, &CGP_DiverBehaviour::MarchAndWait);
    SetState(GP_FormationDive, &CGP_DiverBehaviour::Dive);
    SetState(GP_FormationBelow, &CGP_DiverBehaviour::StayBelow);
    SetState(GP_FormationFallBack, &CGP_DiverBehaviour::FallBack);
    SetState(GP_FormationDrop, &CGP_DiverBehaviour::DropAndFace);
}

void CGP_DiverBehaviour::Attach(CGP_GameObject* object)
{
    GP_DiverState& block = AttachFormation<GP_DiverState>(object);
    // Starts at FirstFrame; baseFrame, from which all facing and dive frames count, comes from the
    // header's word22.
    object->frameIndex = StripFrame(object, FirstFrame);
    block.animPos = static_cast<float>(FirstFrame);
    block.baseFrame = Header(object).word22;
    block.target = nullptr;
}

// Wraps frame into 0..count-1 (negative frames count back from the end), applies FrameMask and
// caps the result at the last frame. E.g. count 16, frame -3: -3 % 16 = -3, plus 16 gives 13. With
// no frames the result is 0.
std::int32_t CGP_DiverBehaviour::StripFrame(CGP_GameObject* object, std::int32_t frame)
{
    const std::int32_t count = FrameCount(object);
    if (count <= 0) return 0;
    frame %= count;
    if (frame < 0) frame += count;
    return std::min(frame & FrameMask, count - 1);
}

bool CGP_DiverBehaviour::PlayerAlive() const
{
    CGP_GameObject* player = Player();
    // Only a player whose block state is 2 or 3 counts as alive; a missing player or block counts
    // as dead.
    if (!player || !player->stateBlock) return false;
    const std::int32_t state = player->stateBlock->state;
    return std::find(std::begin(PlayerAliveStates), std::end(PlayerAliveStates), state) != std::end(PlayerAliveStates);
}

void CGP_DiverBehaviour::JoinAndArm(CGP_GameObject* object, float timeStep)
{
    Join(object, timeStep);
    auto& block = BlockOf<GP_DiverState>(object);
    object->state = SpriteMarching;
    block.timer = 0;
    object->frameIndex = StripFrame(object, block.baseFrame);
    block.animPos = block.framePos = block.animEnd = static_cast<float>(block.baseFrame);
    // The first dive waits value60; after each dive, FallBack sets value68 instead.
    block.diveWait = *object->value60;
    object->Fire(true, 0);
}

void CGP_DiverBehaviour::Face(CGP_GameObject* object, float timeStep)
{
    auto& block = BlockOf<GP_DiverState>(object);
    // Direction 0 leaves animEnd where it was, so the diver keeps its last facing while the block
    // stands.
    const std::int32_t direction = Play().FormationDirection;
    if (direction > 0) block.animEnd = static_cast<float>(block.baseFrame + FacingTurn);
    if (direction < 0) block.animEnd = static_cast<float>(block.baseFrame - FacingTurn);
    const float step = StateRate(object) * timeStep;
    // framePos moves by rate·dt toward animEnd without passing it. E.g. baseFrame 8 with the block
    // moving right: animEnd is 13, and a step of 0.6 takes framePos from 8 to 8.6, showing frame
    // 9.
    if (block.framePos < block.animEnd) block.framePos = std::min(block.framePos + step, block.animEnd);
    if (block.framePos > block.animEnd) block.framePos = std::max(block.framePos - step, block.animEnd);
    object->frameIndex = StripFrame(object, GP_Round(block.framePos));
}

void CGP_DiverBehaviour::MarchAndWait(CGP_GameObject* object, float timeStep)
{
    March(object, timeStep);
    // March may have started a drop; DropAndFace then takes over, and the dive timer does not
    // advance.
    if (Common(object).state != GP_FormationMarch) return;  // dropping now
    Face(object, timeStep);
    auto& block = BlockOf<GP_DiverState>(object);
    // The timer must pass diveWait, not just reach it: with diveWait 2 and steps of 1 the timer
    // goes 0, 1, 2, 3, and the dive starts on the fourth call.
    if (block.timer <= static_cast<float>(block.diveWait)) {
        block.timer += timeStep;
        return;
    }
    StartDive(object);
}

void CGP_DiverBehaviour::StartDive(CGP_GameObject* object)
{
    auto& block = BlockOf<GP_DiverState>(object);
    block.target = Player();
    if (!block.target) return;  // nobody to dive at
    // The place is saved before the state switches, so the saved state is the march or drop the
    // place goes on with while the diver is away.
    block.snapshot = {*object->vx, *object->x, *object->vy, *object->y, object->frameIndex, block.state};
    block.state = GP_FormationDive;
    block.timer = 0;
    CGP_GameObject* player = block.target;
    // With no live player the diver falls straight down at the header speed; otherwise vx = dx /
    // dy · 0.12 (480 · 0.00025), e.g. dx 100 and dy 200 give 0.06, and dy 0 gives vx 0.
    if (!PlayerAlive()) {
        *object->vx = 0;
        *object->vy = Header(object).speed;
    } else {
        const auto half = [](int size) { return static_cast<float>(size / 2); };
        const float dx = (*player->x + half(Width(player))) - (*object->x + half(Width(object)));
        const float dy = (*player->y + half(Height(player))) - (*object->y + half(Height(object)));
        *object->vx = dy != 0 ? dx * 480 / dy * 0.00025f : 0.0f;
        *object->vy = DiveSpeedY;
    }
    PlayStateSound(object, SpriteMarching);
}

bool CGP_DiverBehaviour::MoveSlot(CGP_GameObject* object, float timeStep)
{
    // Swaps the stored place into the object, advances it with the shared March or Drop code,
    // stores it back, then swaps the dive back in, so one object carries both positions.
    auto& block = BlockOf<GP_DiverState>(object);
    const std::int32_t ownState = block.state;
    const GP_FormationSnapshot dive{*object->vx, *object->x, *object->vy, *object->y, object->frameIndex, ownState};
    GP_FormationSnapshot& slot = block.snapshot;
    *object->vx = slot.vx;
    *object->x = slot.x;
    *object->vy = slot.vy;
    *object->y = slot.y;
    object->frameIndex = slot.frame;
    block.state = slot.state;
    // The place only marches and drops with the block: its own dive wait does not run while the diver is away,
    // or the place would start a dive of its own and never take the diver back.
    if (slot.state == GP_FormationMarch)
        March(object, timeStep);
    else if (slot.state == GP_FormationDrop)
        Drop(object, timeStep);
    slot = {*object->vx, *object->x, *object->vy, *object->y, object->frameIndex, block.state};
    // If advancing the place removed the object, the object stays at the place and the caller
    // skips its dive step.
    if (object->state == GP_StateGone) return false;
    *object->vx = dive.vx;
    *object->x = dive.x;
    *object->vy = dive.vy;
    *object->y = dive.y;
    object->frameIndex = dive.frame;
    block.state = ownState;
    return true;
}

void CGP_DiverBehaviour::FrameFromVelocity(CGP_GameObject* object)
{
    auto& block = BlockOf<GP_DiverState>(object);
    // The angle comes from the velocity, plus 90; with a live player it is instead the angle
    // toward the player, from the difference of top edges and of horizontal centres.
    float angle = GP_Atan2Deg(-100 * *object->vy, 100 * *object->vx) + 90;
    CGP_GameObject* player = Player();
    if (player && PlayerAlive()) {
        const float playerCentre = *player->x + static_cast<float>(Width(player) / 2);
        const float ownCentre = *object->x + static_cast<float>(Width(object) / 2);
        angle = GP_Atan2Deg(*object->y - *player->y, playerCentre - ownCentre) + 90;
    }
    const float parameter = object->GetStateParam();
    // The angle divided by the state parameter, truncated toward zero, is the frame offset from
    // baseFrame; e.g. 90 / 30 gives 3. A zero parameter keeps baseFrame.
    const float turned = parameter != 0 ? angle / parameter : 0.0f;
    object->frameIndex = StripFrame(object, static_cast<std::int32_t>(turned) + block.baseFrame);
}

void CGP_DiverBehaviour::FireAtPlayer(CGP_GameObject* object)
{
    CGP_GameObject* player = Player();
    const float frame = static_cast<float>(object->frameIndex);
    // No shots in slow motion, with no live player, outside the frame window, or once the diver's
    // bottom reaches the screen bottom.
    if (Play().SlowMotion || !player || !PlayerAlive()) return;
    if (frame < DiveFireFrameFirst || frame > DiveFireFrameLast) return;
    if (*object->y >= static_cast<float>(GP_PlayHeight - Height(object))) return;
    const float animPos = Common(object).animPos;
    // Fires only when animPos is past 12 toward the player: above 12 when the player is at or
    // right of the diver's x, below 12 when left of it.
    const bool playerRight = *player->x >= *object->x;
    if ((playerRight && animPos > DiveFirePosition) || (!playerRight && animPos < DiveFirePosition))
        object->Fire(true, 0);
}

void CGP_DiverBehaviour::Dive(CGP_GameObject* object, float timeStep)
{
    // The place advances before the dive so it keeps step with the block; a diver removed there
    // does not move.
    if (!MoveSlot(object, timeStep)) return;
    *object->x += *object->vx * timeStep;
    *object->y += *object->vy * timeStep;
    FrameFromVelocity(object);
    FireAtPlayer(object);
    ExchangeHits(object);
    // Once y reaches the screen bottom, the diver waits below with a fresh timer.
    if (*object->y < GP_PlayHeight) return;
    Common(object).state = GP_FormationBelow;
    Common(object).timer = 0;
}

void CGP_DiverBehaviour::StayBelow(CGP_GameObject* object, float timeStep)
{
    if (!MoveSlot(object, timeStep)) return;
    auto& block = BlockOf<GP_DiverState>(object);
    block.timer += timeStep;
    if (block.timer < BelowTime) return;
    *object->y = static_cast<float>(-Height(object));
    *object->vy = (block.snapshot.y + static_cast<float>(Height(object))) * 0.001f;
    block.state = GP_FormationFallBack;
}

void CGP_DiverBehaviour::FallBack(CGP_GameObject* object, float timeStep)
{
    if (!MoveSlot(object, timeStep)) return;
    auto& block = BlockOf<GP_DiverState>(object);
    *object->y += *object->vy * timeStep;
    FrameFromVelocity(object);
    if (*object->y < block.snapshot.y) return;
    // On reaching the place's y, the diver takes over the place's position, speed, frame and
    // state, and the next dive waits value68.
    const GP_FormationSnapshot& slot = block.snapshot;
    *object->vx = slot.vx;
    *object->x = slot.x;
    *object->vy = slot.vy;
    *object->y = slot.y;
    object->frameIndex = slot.frame;
    block.state = slot.state;
    block.timer = 0;
    block.diveWait = static_cast<std::int32_t>(*object->value68);
}

void CGP_DiverBehaviour::DropAndFace(CGP_GameObject* object, float timeStep)
{
    // Facing follows the block's direction during a drop as it does during the march.
    Drop(object, timeStep);
    Face(object, timeStep);
}
