// The shared commands of the boss controllers, and the fortress boss.
#include "GP_BehBosses.h"

#include "GP_PlayKinds.h"
#include "GP_Random.h"
#include "GP_SpriteDef.h"

namespace {
// Sprite state the fortress switches to when Fall ends and the burning phase begins.
constexpr std::int32_t SpriteBurning = 3;
// Value written into an announced part's own behaviour state by Announce.
constexpr std::int32_t PartAnnounced = 3;
// Announce starts the blink effect on this many of the part's own attachments, slots 0 to 3.
constexpr int OwnBlinkingSlots = 4;
// Length of the burning phase, counted down by Burn in the same units as timeStep.
constexpr float BurnTime = 3000;

// Keys registered with SetState in the constructor and stored in Common(object).state, so each
// value selects the handler run on the next tick.
enum FortressState : std::int32_t {
    Start = 0,
    Guard = 1,
    WallDown = 2,
    CoreOpen = 3,
    Fall = 4,
    Burn = 5,
    BothOpen = 6,
    LastStand = 7,
};
}  // namespace

CGP_GameObject* CGP_BossBehaviour::Part(CGP_GameObject* boss, int k) { return boss->GetAttachment(k); }

// A part that was never attached counts as gone, so a missing slot never stalls a phase check.
bool CGP_BossBehaviour::Gone(CGP_GameObject* boss, int k)
{
    CGP_GameObject* part = Part(boss, k);
    return !part || part->state == GP_StateGone;
}

// The range is inclusive at both ends; first greater than last switches nothing on.
void CGP_BossBehaviour::SwitchOn(CGP_GameObject* boss, int first, int last)
{
    for (int k = first; k <= last; ++k) boss->SetAttachment(true, false, k);
}

void CGP_BossBehaviour::AllSlots(CGP_GameObject* boss, bool on) { boss->SetAttachment(on, true, 0); }

// Shows part k, marks its behaviour as announced, switches all its own slots on and starts the
// blink on its first four attachments; a missing part is skipped.
void CGP_BossBehaviour::Announce(CGP_GameObject* boss, int k)
{
    CGP_GameObject* part = Part(boss, k);
    if (!part) return;
    part->state = gp_states::Shown;
    if (part->stateBlock) part->stateBlock->state = PartAnnounced;
    AllSlots(part, true);
    for (int slot = 0; slot < OwnBlinkingSlots; ++slot) {
        if (CGP_GameObject* own = part->GetAttachment(slot)) own->StartEffect(AnnounceTime, AnnounceStep);
    }
}

// Drives a part's behaviour by writing its state directly; nothing happens when the part or its
// behaviour block is missing.
void CGP_BossBehaviour::Command(CGP_GameObject* boss, int k, std::int32_t state)
{
    CGP_GameObject* part = Part(boss, k);
    if (part && part->stateBlock) part->stateBlock->state = state;
}

void CGP_BossBehaviour::StartEffects(CGP_GameObject* boss, int first, int last)
{
    for (int k = first; k <= last; ++k) {
        if (CGP_GameObject* part = Part(boss, k)) part->StartEffect(AnnounceTime, AnnounceStep);
    }
}

void CGP_BossBehaviour::RemovePart(CGP_GameObject* boss, int k)
{
    if (CGP_GameObject* part = Part(boss, k)) Remove(part);
}

// Guards the modulo so a zero or negative range returns 0 instead of dividing by zero; n = 10
// gives GP_Rand() % 10.
std::int32_t CGP_BossBehaviour::RandomBelow(std::int32_t n) { return n > 0 ? GP_Rand() % n : 0; }

// ApproachX decides whether the boss is still heading for its target. A false result means the
// target was reached, and callers use it to pick a new one. x only advances while the approach
// continues.
bool CGP_BossBehaviour::MoveX(CGP_GameObject* boss, float timeStep)
{
    if (!ApproachX(boss, timeStep)) return false;
    *boss->x += *boss->vx * timeStep;
    return true;
}

bool CGP_BossBehaviour::MoveY(CGP_GameObject* boss, float timeStep)
{
    if (!ApproachY(boss, timeStep)) return false;
    *boss->y += *boss->vy * timeStep;
    return true;
}

// Removal comes first, then the score is added for the same object.
void CGP_BossBehaviour::Defeated(CGP_GameObject* boss)
{
    Remove(boss);
    AddScore(boss);
}

CGP_FortressBossBehaviour::CGP_FortressBossBehaviour(CGP_BehaviourHost* owner) : CGP_BossBehaviour(owner)
{
    SetState(FortressState::Start, &CGP_FortressBossBehaviour::Start);
    SetState(FortressState::Guard, &CGP_FortressBossBehaviour::Guard);
    SetState(FortressState::WallDown, &CGP_FortressBossBehaviour::WallDown);
    SetState(FortressState::CoreOpen, &CGP_FortressBossBehaviour::CoreOpen);
    SetState(FortressState::BothOpen, &CGP_FortressBossBehaviour::BothOpen);
    SetState(FortressState::LastStand, &CGP_FortressBossBehaviour::LastStand);
    SetState(FortressState::Fall, &CGP_FortressBossBehaviour::Fall);
    SetState(FortressState::Burn, &CGP_FortressBossBehaviour::Burn);
}

// Slot 9 stays off here and is switched on only by OpenSlotNine once part 4 is gone.
void CGP_FortressBossBehaviour::Start(CGP_GameObject* object, float)
{
    SwitchOn(object, 0, 8);
    SwitchOn(object, 10, 10);
    object->state = GP_StateFirst;
    Common(object).state = FortressState::Guard;
    ResetForStage(30);
}

void CGP_FortressBossBehaviour::OpenSlotNine(CGP_GameObject* object)
{
    SwitchOn(object, 9, 9);
    Command(object, 8, 1);
}

// Both checks can fire on one tick. If parts 4 and 5 are both gone, OpenSlotNine runs and the
// state becomes WallDown, but it is then overwritten with CoreOpen. On the next tick CoreOpen sees
// part 4 gone, calls OpenSlotNine again and moves to BothOpen.
void CGP_FortressBossBehaviour::Guard(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    if (Gone(object, 4)) {
        OpenSlotNine(object);
        block.state = FortressState::WallDown;
    }
    if (!Gone(object, 5)) return;
    Announce(object, 1);
    block.state = FortressState::CoreOpen;
}

// Reached once part 4 is down and part 5 still stands; it waits for part 5.
void CGP_FortressBossBehaviour::WallDown(CGP_GameObject* object, float)
{
    if (!Gone(object, 5)) return;
    Announce(object, 1);
    Common(object).state = FortressState::BothOpen;
}

// Reached once part 5 is down first; it waits for part 4.
void CGP_FortressBossBehaviour::CoreOpen(CGP_GameObject* object, float)
{
    if (!Gone(object, 4)) return;
    OpenSlotNine(object);
    Common(object).state = FortressState::BothOpen;
}

void CGP_FortressBossBehaviour::BothOpen(CGP_GameObject* object, float)
{
    // Moves on as soon as either part 1 or part 8 is gone, not both.
    if (!Gone(object, 1) && !Gone(object, 8)) return;
    Announce(object, 6);
    Announce(object, 7);
    Command(object, 2, 2);
    Command(object, 3, 2);
    // Halves part 3's current countdown, so its next action comes sooner.
    if (CGP_GameObject* part = Part(object, 3); part && part->stateBlock) part->stateBlock->timer /= 2;
    Common(object).state = FortressState::LastStand;
}

void CGP_FortressBossBehaviour::LastStand(CGP_GameObject* object, float)
{
    // Every one of parts 6, 7, 1 and 8 must be gone before the fortress starts to fall.
    if (!Gone(object, 6) || !Gone(object, 7) || !Gone(object, 1) || !Gone(object, 8)) return;
    RemovePart(object, 9);
    RemovePart(object, 10);
    Command(object, 2, GP_BehaviourDying);
    Command(object, 3, GP_BehaviourDying);
    Common(object).state = FortressState::Fall;
    // The fall lasts the header's interval before burning starts.
    Common(object).timer = static_cast<float>(Header(object).interval);
}

// Counts the fall timer down. Once it goes below zero, the object emits its secondary entries,
// switches to the burning sprite, starts the BurnTime countdown and removes part 0.
void CGP_FortressBossBehaviour::Fall(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.timer -= timeStep;
    if (block.timer >= 0) return;
    object->EmitSecondary(timeStep, -1);
    object->state = SpriteBurning;
    block.state = FortressState::Burn;
    block.timer = BurnTime;
    RemovePart(object, 0);
}

void CGP_FortressBossBehaviour::Burn(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    block.timer -= timeStep;
    // Defeated removes the boss and adds its score once the burn timer runs out.
    if (block.timer < 0) Defeated(object);
}
