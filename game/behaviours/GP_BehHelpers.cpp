// The helpers at the player's side: the option that launches homing missiles, the shield, and the carrier
// whose end pays the special-kill bonus.
#include <algorithm>

#include "GP_BehPickups.h"
#include "GP_BehShots.h"
#include "GP_KillBonus.h"
#include "GP_ObjectList.h"
#include "GP_PlayKinds.h"
#include "GP_SpriteDef.h"
#include "GP_SpriteManager.h"
#include "GP_Weapon.h"

namespace {

// The per-side launch figures: the missile's first frame and heading, and offsets from the
// option's x for the missile and the puff, along with the puff's sideways speed.
struct LaunchSide {
    std::int32_t frame;
    float heading;
    float missileX;  // from the option's x
    float puffX;
    float puffVx;
};
constexpr LaunchSide LeftSide{12, 135, 4, 0, -0.05f};
// The right side launches at heading 45 and the left side at 135, with the puff drifting outward
// at 0.05 px per ms.
constexpr LaunchSide RightSide{4, 45, 43, 36, 0.05f};
constexpr float MissileY = -8;
constexpr float PuffY = -10;
constexpr float PuffVy = -0.05f;

// Half the width is taken by integer division before conversion, so a width of 33 adds 16.
float CentreX(CGP_GameObject* object) { return object->GetAbsX() + static_cast<float>(*object->GetWidth() / 2); }
}  // namespace

CGP_OptionBehaviour::CGP_OptionBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    // Option cycle: Wait, Appear, Work, Leave, and back to Wait through Hide. Each step after Wait
    // hides the option at once if OptionOn has been cleared.
    SetState(GP_PickupStart, &CGP_OptionBehaviour::Wait);
    SetState(GP_PickupAppear, &CGP_OptionBehaviour::Appear);
    SetState(GP_PickupWork, &CGP_OptionBehaviour::Work);
    SetState(GP_PickupLeave, &CGP_OptionBehaviour::Leave);
}

void CGP_OptionBehaviour::Attach(CGP_GameObject* object)
{
    GP_OptionState& block = EnsureBlock<GP_OptionState>(object);
    CGP_GameBehaviour::Attach(object);
    // Clearing the remembered targets means a reattached option launches at every enemy again.
    block.targets.clear();
    object->state = gp_states::Hidden;
}

void CGP_OptionBehaviour::Hide(CGP_GameObject* object)
{
    Common(object).state = GP_PickupStart;
    object->state = gp_states::Hidden;
}

void CGP_OptionBehaviour::TakeParentLook(CGP_GameObject* object, bool frameToo)
{
    // Only a parent that is a CGP_Element lends its look. Otherwise nothing is copied.
    auto* parent = dynamic_cast<CGP_Element*>(object->parent);
    if (!parent) return;
    object->visible = parent->visible;
    if (frameToo) object->frameIndex = parent->frameIndex;
}

void CGP_OptionBehaviour::Wait(CGP_GameObject* object, float)
{
    // Polls the shared OptionOn flag every step and stays hidden until it is set.
    if (!Play().OptionOn) return;
    GP_BehaviourState& block = Common(object);
    object->state = GP_StateFirst;
    object->frameIndex = 0;
    block.state = GP_PickupAppear;
    block.timer = 0;
    block.animPos = 0;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
    // LevelPose is 1 while the option animates in or out, and 0 while it works.
    Play().LevelPose = 1;
}

void CGP_OptionBehaviour::Appear(CGP_GameObject* object, float timeStep)
{
    if (!Play().OptionOn) {
        Hide(object);
        return;
    }
    GP_BehaviourState& block = Common(object);
    TakeParentLook(object, false);
    block.animPos += StateRate(object) * timeStep;
    // The appear animation runs from frame 0 to the last frame, then the option takes its parent's
    // frame and starts working.
    if (block.animPos <= block.animEnd) {
        FrameFromPosition(object);
        return;
    }
    object->state = gp_states::Shown;
    Play().LevelPose = 0;
    TakeParentLook(object, true);
    block.state = GP_PickupWork;
    block.timer = 0;
}

void CGP_OptionBehaviour::Work(CGP_GameObject* object, float timeStep)
{
    GP_PlayState& play = Play();
    if (!play.OptionOn) {
        Hide(object);
        return;
    }
    // OptionTime is shared play state, counted down by each working option.
    play.OptionTime -= timeStep;
    // When time runs out, Leave plays the same animation backwards, from the last frame down to 0.
    if (play.OptionTime < 0) {
        GP_BehaviourState& block = Common(object);
        object->state = GP_StateFirst;
        block.animEnd = 0;
        block.state = GP_PickupLeave;
        block.animPos = static_cast<float>(FrameCount(object) - 1);
        play.LevelPose = 1;
        // The max keeps the frame index at 0 for a sprite with no frames.
        object->frameIndex = std::max(FrameCount(object) - 1, 0);
        return;
    }
    TakeParentLook(object, false);
    std::vector<CGP_GameObject*>& targets = BlockOf<GP_OptionState>(object).targets;
    // Targets that are gone are dropped, which frees room in the list for new ones.
    std::erase_if(targets, [](CGP_GameObject* target) { return target->state == GP_StateGone; });
    LaunchAtNewTargets(object);
    TakeParentLook(object, true);
}

void CGP_OptionBehaviour::LaunchAtNewTargets(CGP_GameObject* object)
{
    CGP_ObjectList* enemies = owner->GetObjectList(gp_lists::Targets);
    std::vector<CGP_GameObject*>& targets = BlockOf<GP_OptionState>(object).targets;
    // A missing target list means the loop never runs.
    for (std::uint16_t i = 0; enemies && i < enemies->Count(); ++i) {
        CGP_GameObject* enemy = enemies->At(i);
        // Enemies still in the list are skipped, so a remembered enemy is not launched at again.
        if (enemy->state == GP_StateGone || std::find(targets.begin(), targets.end(), enemy) != targets.end()) continue;
        // The list holds at most MaxTargets entries.
        if (targets.size() < GP_OptionState::MaxTargets) targets.push_back(enemy);
        Launch(object, enemy);
    }
}

void CGP_OptionBehaviour::Launch(CGP_GameObject* object, CGP_GameObject* target)
{
    const std::vector<GP_WeaponSlot>* slots = object->def ? &object->def->record.weapons : nullptr;
    // The weapon is the one in the first weapon slot of the option's definition. A missing
    // definition, slot, weapon or sprite manager launches nothing.
    CGP_Weapon* weapon = slots && !slots->empty() ? owner->GetWeapon(slots->front().weaponID) : nullptr;
    CGP_SpriteManager* sprites = owner->GetSpriteManager();
    if (!weapon || !sprites) return;
    // The side is chosen by whether the target's centre lies left of the option's centre.
    const LaunchSide& side = CentreX(target) < CentreX(object) ? LeftSide : RightSide;
    const float x = object->GetAbsX();
    const float y = object->GetAbsY();
    if (CGP_GameObject* missile = sprites->CreateObject(weapon->record.projectileID, object->playField)) {
        missile->frameIndex = side.frame;
        *missile->heading = side.heading;
        *missile->x = x + side.missileX;
        *missile->y = y + MissileY;
        CGP_HomingMissileBehaviour::SetTarget(missile, target);  // only a homing missile takes one
    }
    // A weapon without a flash sprite launches a missile but no puff.
    if (weapon->record.flashID == GP_NoID) return;
    if (CGP_GameObject* puff = sprites->CreateObject(weapon->record.flashID, object->playField)) {
        *puff->x = x + side.puffX;
        *puff->vx = side.puffVx;
        *puff->y = y + PuffY;
        *puff->vy = PuffVy;
    }
}

void CGP_OptionBehaviour::Leave(CGP_GameObject* object, float timeStep)
{
    GP_PlayState& play = Play();
    if (!play.OptionOn) {
        Hide(object);
        return;
    }
    GP_BehaviourState& block = Common(object);
    TakeParentLook(object, false);
    block.animPos -= StateRate(object) * timeStep;
    if (block.animPos >= 0) {
        FrameFromPosition(object);
        return;
    }
    // Clearing OptionOn after the leave animation keeps Wait from starting again until the option
    // is granted anew.
    Hide(object);
    play.LevelPose = 0;
    play.OptionOn = 0;
}

CGP_ShieldBehaviour::CGP_ShieldBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    SetState(GP_PickupStart, &CGP_ShieldBehaviour::Wait);
    // Shield cycle: Wait, then Up (in the GP_PickupFall state), then Broken on dying, which
    // returns it to Wait.
    SetState(GP_PickupFall, &CGP_ShieldBehaviour::Up);
    SetState(GP_PickupDying, &CGP_ShieldBehaviour::Broken);
}

void CGP_ShieldBehaviour::Wait(CGP_GameObject* object, float)
{
    if (!Play().ShieldOn) return;
    GP_BehaviourState& block = Common(object);
    object->frameIndex = 0;
    object->state = gp_states::Shown;
    object->health = Header(object).initialHealth;  // a shield that broke before starts whole
    block.animPos = 0;
    block.state = GP_PickupFall;
    block.animEnd = static_cast<float>(FrameCount(object) - 1);
}

void CGP_ShieldBehaviour::Up(CGP_GameObject* object, float timeStep)
{
    GP_BehaviourState& block = Common(object);
    GP_PlayState& play = Play();
    // When the shield has been switched off, the state goes back to Wait, but the rest of this
    // step still runs.
    if (!play.ShieldOn) {
        block.state = GP_PickupStart;
        object->state = GP_StateFirst;
    }
    if (auto* parent = dynamic_cast<CGP_Element*>(object->parent)) object->visible = parent->visible;
    // The animation advances only up to its last frame and then holds there.
    if (block.animPos < block.animEnd) block.animPos += StateRate(object) * timeStep;
    FrameFromPosition(object);
    // Each time ShotFired is set, the shield restarts its animation from frame 0 and consumes the
    // flag.
    if (!play.ShotFired) return;
    object->frameIndex = 0;
    block.animPos = 0;
    play.ShotFired = 0;
}

void CGP_ShieldBehaviour::Broken(CGP_GameObject* object, float)
{
    // Clearing ShieldOn keeps Wait idle until the shield is granted again.
    Play().ShieldOn = 0;
    object->state = GP_StateFirst;
    Common(object).state = GP_PickupStart;
}

CGP_CarrierBehaviour::CGP_CarrierBehaviour(CGP_BehaviourHost* owner) : CGP_GameBehaviour(owner)
{
    SetState(GP_PickupStart, &CGP_CarrierBehaviour::Start);
    SetState(GP_PickupWork, &CGP_CarrierBehaviour::Carry);
}

void CGP_CarrierBehaviour::Start(CGP_GameObject* object, float)
{
    GP_BehaviourState& block = Common(object);
    block.state = GP_PickupWork;
    object->state = gp_states::Shown;
    block.timer = 0;
    object->SetAttachment(true, true, 0);
    PlayStateSound(object, GP_StateFirst);
}

void CGP_CarrierBehaviour::Carry(CGP_GameObject* object, float)
{
    // The carrier stays while UpdateAttachments reports more than zero. At zero or below it
    // removes itself and pays the special-kill bonus.
    if (object->UpdateAttachments() > 0) return;
    Remove(object);
    GP_PaySpecialKillBonusWhenDone(owner);
}
