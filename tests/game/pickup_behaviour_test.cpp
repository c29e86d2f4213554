// Pick-ups and the helpers they bring: bonus effects and their messages, weapon levels, the crossing ship, the
// rain, the option's missiles, the shield and the carrier.
#include "BehaviourWorld.h"
#include "GP_BehPickups.h"
#include "GP_BehShots.h"
#include "GP_PlayKinds.h"

namespace behaviourtest::pickups {
namespace {

// Behaviour IDs that Sprite() gives to the records defined below. host.table.Get(0x13) later
// reaches the weapon pickup's behaviour with the low part of WeaponPickup.
constexpr std::uint32_t Pickup = 0x20011, WeaponPickup = 0x20013, Rain = 0x20012, Option = 0x20017, Shield = 0x20019,
                        Carrier = 0x20015, Homing = 0x20018, Shot = 0x20002;
// The low 16 bits of a kind index host.hitGroups and host.lists. For example, objects of kind
// 0x30018 are counted in list 0x18 and drops of kind 0x3001C in list 0x1C.
constexpr std::uint32_t PickupKind = 0x30010, PlayerKind = 0x30004, EnemyKind = 0x30001;
// The low part of each ID is the weapon index the tests expect: WeaponA counts in WeaponCounts[2]
// and WeaponB in [5]. NoWeapon, index 12, raises no count at all.
constexpr std::uint32_t WeaponA = 0x1B0002, WeaponB = 0x1B0005, NoWeapon = 0x1B000C;
constexpr std::uint32_t OptionID = 0x70020, MissileID = 0x90010, PuffID = 0x90011, EnemyID = 0x90012,
                        ShieldID = 0x70021, EmitterID = 0x70022, DropID = 0x90013, CarrierID = 0x70023,
                        PartID = 0x90014, PlainShotID = 0x90015;
constexpr std::uint32_t OptionWeapon = 0xA0001, PlainWeapon = 0xA0002;

// Sets up a 40x40 player at (300, 400) that is in the grid and set as the scene's player, for
// pickups to fall onto.
class Pickups : public World {
protected:
    Pickups()
    {
        GP_SpriteRecord& ship = Define(gp_sprites::Player, Sprite(0x2FFFF, PlayerKind, 40, 40));
        // The states carry three different sound IDs, so a sound from the wrong state would show.
        // Every collected pickup is expected to leave state 3's 0x120001 as the last sound.
        ship.states[3].soundID = 0x120001;
        ship.states[1].soundID = 0x120002;
        ship.states[0].soundID = 0x120003;
        player = Create(gp_sprites::Player, 300, 400);
        InGrid(player);
        host.scene->player = player;
        // Pickups may hit players only: the group at 0x10, the low part of PickupKind, holds
        // PlayerKind alone.
        host.hitGroups[PickupKind & 0xFFFF] = {PlayerKind};
    }
    // Defines a 16x16 pickup with the given behaviour, speed 0.1 and score value 100, and creates
    // it at x 310, inside the player's box. The 0 ms step starts the behaviour. At y 390, ten
    // below the player, the tests' next 10 ms step collects it.
    CGP_GameObject* Falling(std::uint32_t id, std::uint32_t behaviour, float y)
    {
        GP_SpriteRecord& record = Define(id, Sprite(behaviour, PickupKind, 16, 16));
        record.header.speed = 0.1f;
        record.header.scoreValue = 100;
        CGP_GameObject* pickup = Create(id, 310, y);
        Step(pickup, 0);
        return pickup;
    }
    // Returns 0 when no sound has played yet, so an empty list never fails on back().
    std::uint32_t LastSound() const { return host.sounds.empty() ? 0 : host.sounds.back().id; }

    CGP_GameObject* player;
    // A reference into the host, so it reads the values the behaviours wrote.
    GP_PlayState& play = host.PlayState();
};

TEST_F(Pickups, EachPickupTakesItsEffectShowsItsMessageAndIsGone)
{
    struct Case {
        std::uint32_t id;
        const char* effect;
    };
    // The cases share one play state that is never reset, so the totals checked after the loop are
    // those of all six pickups together.
    for (const Case c : {Case{0x70010, "option"}, Case{0x70011, "slow motion"}, Case{0x70012, "shield"},
                         Case{0x70013, "life"}, Case{0x70014, "rain"}, Case{0x70015, "score"}}) {
        SCOPED_TRACE(c.effect);
        CGP_GameObject* pickup = Falling(c.id, Pickup, 390);
        Step(pickup, 10);
        EXPECT_EQ(pickup->state, GP_StateGone);
        ASSERT_FALSE(host.messages.empty());
        // The message ID is the pickup's ID less 0x1FFF0; for the option pickup, 0x70010 - 0x1FFF0
        // = 0x50020.
        EXPECT_EQ(host.messages.back().textID, c.id - 0x1FFF0);
        EXPECT_EQ(play.MessageTime, 4000);
        EXPECT_EQ(LastSound(), 0x120001u);
    }
    EXPECT_EQ(play.OptionOn, 1);
    EXPECT_EQ(play.OptionTime, 30000);
    EXPECT_EQ(play.SlowMotion, 1);
    EXPECT_EQ(play.SlowMotionTime, 10000);
    EXPECT_TRUE(host.slowMotionIconShown);
    EXPECT_EQ(play.ShieldOn, 1);
    EXPECT_EQ(play.Lives, 1);
    EXPECT_EQ(play.RainTime, 5000);
    // Each pickup has score value 100, yet the score is only 100 after all six, so of these only
    // the score pickup adds its value.
    EXPECT_EQ(play.Score, 100);
}

TEST_F(Pickups, TwoRainPickupsAddTenSecondsAndAPickupKeepsFallingOnceTheMissionIsComplete)
{
    Step(Falling(0x70014, Pickup, 390), 10);
    Step(Falling(0x70014, Pickup, 390), 10);
    // Each rain pickup adds 5000 ms: 2 × 5000 = 10000.
    EXPECT_EQ(play.RainTime, 10000);

    // Once the mission is complete, a pickup at the player is not collected, so Lives stays 0.
    play.MissionComplete = 1;
    CGP_GameObject* late = Falling(0x70013, Pickup, 390);
    Step(late, 10);
    EXPECT_NE(late->state, GP_StateGone);
    EXPECT_EQ(play.Lives, 0);
    Step(late, 1000);
    EXPECT_EQ(late->state, GP_StateGone);  // fell out below the screen
}

TEST_F(Pickups, FourOfAWeaponGiveItsTopLevelAndAnotherWeaponThenChangesNoLevel)
{
    // Four pickups of the same weapon bring its count to 4, the top level.
    for (int i = 1; i <= 4; ++i) Step(Falling(WeaponA, WeaponPickup, 390), 10);
    EXPECT_EQ(play.WeaponCounts[2], 4);
    ASSERT_FALSE(host.messages.empty());
    // The message ID is 0x5000D plus the weapon's index 2, that is 0x5000F.
    EXPECT_EQ(host.messages.back().textID, 0x5000Du + 2);
    EXPECT_EQ(host.selectedWeapon, 2);

    // At the top level another weapon is still taken and scored, but it changes no count and no
    // selection.
    CGP_GameObject* other = Falling(WeaponB, WeaponPickup, 390);
    Step(other, 10);
    EXPECT_EQ(other->state, GP_StateGone);
    EXPECT_EQ(play.WeaponCounts[2], 4);
    EXPECT_EQ(play.WeaponCounts[5], 0);
    EXPECT_EQ(host.selectedWeapon, 2);
    // Five pickups at 100 each give 500.
    EXPECT_EQ(play.Score, 500);
    auto* behaviour = static_cast<CGP_WeaponPickupBehaviour*>(host.table.Get(0x13));
    EXPECT_EQ(behaviour->LastWeapon(), WeaponA);
}

TEST_F(Pickups, ABelowTopWeaponIsReplacedByAnotherAndAPickupOfNoWeaponRaisesNothing)
{
    // One WeaponA leaves it below the top, so WeaponB replaces it: A falls to 0, B rises to 1 and
    // is selected.
    Step(Falling(WeaponA, WeaponPickup, 390), 10);
    Step(Falling(WeaponB, WeaponPickup, 390), 10);
    EXPECT_EQ(play.WeaponCounts[2], 0);
    EXPECT_EQ(play.WeaponCounts[5], 1);
    EXPECT_EQ(host.selectedWeapon, 5);

    CGP_GameObject* stray = Falling(NoWeapon, WeaponPickup, 390);  // index 12
    Step(stray, 10);
    EXPECT_EQ(stray->state, GP_StateGone);
    EXPECT_EQ(play.WeaponCounts[5], 1);
    EXPECT_EQ(host.selectedWeapon, 5);
    // Three pickups are scored, 3 × 100, even though the last raised no weapon.
    EXPECT_EQ(play.Score, 300);
}

// Adds an option attached to the player. Its one weapon slot fires homing missiles of list 0x18
// with a puff of list 0x19. A second weapon fires plain shots, and enemies for the option to aim
// at are defined.
class Options : public Pickups {
protected:
    Options()
    {
        GP_SpriteRecord& record = Define(OptionID, Sprite(Option, 0x30017, 48, 16));
        // The option is kept out of the grid.
        record.header.inGrid = 0;
        GP_WeaponSlot slot;
        slot.weaponID = OptionWeapon;
        record.weapons.push_back(slot);
        // An animRate of 1 in every state lets Out() reach the work state in a 2 ms step.
        for (GP_SpriteState& state : record.states) state.animRate = 1;
        Define(MissileID, Sprite(Homing, 0x30018, 8, 8));
        Define(PuffID, Sprite(0x2FFFF, 0x30019, 8, 8));
        Define(PlainShotID, Sprite(Shot, 0x30018, 8, 8));
        Define(EnemyID, Sprite(0x2FFFF, EnemyKind, 20, 20));
        AddWeapon(OptionWeapon, MissileID, PuffID);
        AddWeapon(PlainWeapon, PlainShotID, GP_NoID);
        // Created at (0, -20) with the player as parent.
        option = Create(OptionID, 0, -20);
        option->parent = player;
    }
    // Registers a weapon by ID. A flash of GP_NoID gives a weapon with no flash sprite.
    void AddWeapon(std::uint32_t id, std::uint32_t projectile, std::uint32_t flash)
    {
        auto weapon = std::make_unique<CGP_Weapon>();
        weapon->record.projectileID = projectile;
        weapon->record.flashID = flash;
        host.weapons[id] = std::move(weapon);
    }
    // Out and working: appear, then work.
    void Out()
    {
        play.OptionOn = 1;
        play.OptionTime = 30000;
        Step(option, 0);
        Step(option, 2);
        ASSERT_EQ(StateOf(option), GP_PickupWork);
    }
    // Counts the objects in the list with this sprite ID that are not gone; objects already gone
    // stay in the list and are skipped.
    int Live(std::uint32_t id, std::uint16_t list) const
    {
        int live = 0;
        for (std::uint16_t i = 0; i < host.lists[list]->Count(); ++i) {
            const CGP_GameObject* object = host.lists[list]->At(i);
            live += object->state != GP_StateGone && *object->spriteID == id;
        }
        return live;
    }
    CGP_GameObject* option;
};

TEST_F(Options, TheOptionLaunchesOneMissileAtEachEnemyWhileItLivesAndNoneWithoutEnemies)
{
    Out();
    Step(option, 10);
    // With no enemy on screen nothing is launched.
    EXPECT_EQ(Live(MissileID, 0x18), 0);
    CGP_GameObject* enemy = Create(EnemyID, 100, 100);
    Step(option, 10);
    Step(option, 10);
    EXPECT_EQ(Live(MissileID, 0x18), 1);
    EXPECT_EQ(Live(PuffID, 0x19), 1);
    CGP_GameObject* missile = nullptr;
    for (std::uint16_t i = 0; i < host.lists[0x18]->Count(); ++i) missile = host.lists[0x18]->At(i);
    EXPECT_EQ(static_cast<GP_HomingState&>(*missile->stateBlock).target, enemy);
    // The enemy at x 100 is left of the player at x 300, and the missile is expected at heading
    // 135.
    EXPECT_EQ(*missile->heading, 135);  // the enemy is on the left
    EXPECT_FLOAT_EQ(*missile->x, 304);

    // Removing the first target and adding another enemy must bring one more missile, so a gone
    // target does not stop the launches.
    enemy->state = GP_StateGone;
    CGP_GameObject* next = Create(EnemyID, 500, 100);  // the same object again, or another
    Step(option, 10);
    EXPECT_EQ(Live(MissileID, 0x18), 2);
    EXPECT_NE(next, nullptr);
}

TEST_F(Options, AnOptionWhoseWeaponShootsNoMissileLaunchesAShotWithoutWritingATarget)
{
    // Rewrites the option's stored definition to use the plain weapon. The definition must be
    // changed before Out() creates the behaviour's first step.
    host.sprites->GetDefinition(OptionID, false)->record.weapons[0].weaponID = PlainWeapon;
    Out();
    Create(EnemyID, 100, 100);
    Step(option, 10);
    ASSERT_EQ(Live(PlainShotID, 0x18), 1);
    CGP_GameObject* shot = host.lists[0x18]->At(0);
    // The shot carries a shot state block rather than a homing one, so no target field is written
    // into it.
    EXPECT_NE(dynamic_cast<GP_ShotState*>(shot->stateBlock.get()), nullptr);
}

TEST_F(Options, TheOptionLeavesWhenItsTimeRunsOut)
{
    Out();
    EXPECT_EQ(play.LevelPose, 0);
    // 30001 ms is one more than OptionTime, so the time runs out in this step and the level pose
    // is raised for the leaving.
    Step(option, 30001);
    EXPECT_EQ(StateOf(option), GP_PickupLeave);
    EXPECT_EQ(play.LevelPose, 1);
    Step(option, 5);
    EXPECT_EQ(play.OptionOn, 0);
    EXPECT_EQ(play.LevelPose, 0);
    // The option is back at its start state, ready to come out again when OptionOn is next set.
    EXPECT_EQ(StateOf(option), GP_PickupStart);
}

TEST_F(Pickups, TheShieldRestartsOnEveryShotAndDropsWhenWornOut)
{
    GP_SpriteRecord& record = Define(ShieldID, Sprite(Shield, 0x3001A, 50, 50));
    // Four frames at 0.1 per ms: the 20 ms step below reaches frame 20 × 0.1 = 2.
    record.states[1].frameCount = 4;
    record.states[1].animRate = 0.1f;
    record.header.initialHealth = 5;
    CGP_GameObject* shield = Create(ShieldID);
    shield->parent = player;
    // Without ShieldOn the shield stays in its start state.
    Step(shield, 10);
    EXPECT_EQ(StateOf(shield), GP_PickupStart);
    play.ShieldOn = 1;
    Step(shield, 0);
    Step(shield, 20);
    EXPECT_EQ(shield->frameIndex, 2);
    // A shot fired restarts the animation at frame 0, and the shield clears the flag.
    play.ShotFired = 1;
    Step(shield, 10);
    EXPECT_EQ(shield->frameIndex, 0);
    EXPECT_EQ(play.ShotFired, 0);
    // With one health point left, a hit wears the shield out on the next step.
    shield->health = 1;
    EXPECT_FALSE(shield->Hit(player));
    Step(shield, 10);
    EXPECT_EQ(play.ShieldOn, 0);
    EXPECT_EQ(StateOf(shield), GP_PickupStart);

    // The next shield goes up whole, rather than with the health the last one broke at.
    play.ShieldOn = 1;
    Step(shield, 0);
    EXPECT_EQ(shield->health, record.header.initialHealth);
}

TEST_F(Pickups, TheRainFallsWhileItsTimeLasts)
{
    // A rain emitter that spawns one drop every 100 ms into list 0x1C.
    GP_SpriteRecord& record = Define(EmitterID, Sprite(Rain, 0x3001B, 1, 1));
    GP_SpawnEntry drop;
    drop.spriteID = DropID;
    drop.intervalBase = 100;
    drop.countBase = 1;
    record.spawns1.push_back(drop);
    Define(DropID, Sprite(0x2FFFF, 0x3001C, 4, 4));
    CGP_GameObject* emitter = Create(EmitterID, 5, 5);
    Step(emitter, 50);
    // With no rain the emitter moves to x 320 from its start at 5.
    EXPECT_EQ(*emitter->x, 320);
    play.RainOn = 1;
    play.RainTime = 250;
    // 250 ms of rain run out within these 100 ms steps; RainTime stops at 0 and does not go below
    // it.
    Step(emitter, 100, 4);
    EXPECT_EQ(play.RainOn, 0);
    EXPECT_EQ(play.RainTime, 0);
    EXPECT_GT(host.lists[0x1C]->CountLive(), 0u);
}

TEST_F(Pickups, ACarrierGoesWhenItsLastAttachmentIsGone)
{
    // A carrier holding two parts of the same sprite.
    GP_SpriteRecord& record = Define(CarrierID, Sprite(Carrier, 0x3001D, 40, 40));
    GP_Attachment part;
    part.spriteID = PartID;
    record.attachments = {part, part};
    Define(PartID, Sprite(0x2FFFF, 0x3001E, 10, 10));
    CGP_GameObject* carrier = Create(CarrierID, 100, 100);
    // A 0 ms step, then a 10 ms step, are needed before the attachments exist.
    Step(carrier, 0);
    Step(carrier, 10);
    ASSERT_NE(carrier->GetAttachment(1), nullptr);
    carrier->GetAttachment(0)->state = GP_StateGone;
    Step(carrier, 10);
    EXPECT_NE(carrier->state, GP_StateGone);
    carrier->GetAttachment(1)->state = GP_StateGone;
    Step(carrier, 10);
    EXPECT_EQ(carrier->state, GP_StateGone);
}

}  // namespace
}  // namespace behaviourtest::pickups
