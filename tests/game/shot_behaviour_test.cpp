// Shots and missiles on one object or a few: speed, bursts, bouncing and curling, the vortex bomb's pull, the
// homing missile's target, the detaching shot and the blast.
#include <cmath>

#include "BehaviourWorld.h"
#include "GP_BehShots.h"
#include "GP_PlayKinds.h"

namespace behaviourtest::shots {
namespace {

// Fragments of this kind are looked up in list 2 by the tests below, and hit groups are keyed by
// its low 16 bits (ShotKind & 0xFFFF).
constexpr std::uint32_t ShotKind = 0x30002;
// Behaviour IDs passed to Sprite to choose which shot behaviour a sprite runs; 0x2FFFF is the
// behaviour given to the plain enemy, fragment and target sprites.
constexpr std::uint32_t Shot = 0x20002, Burst = 0x2000B, Bouncer = 0x2000C, Falling = 0x2000D, Curl = 0x2000E,
                        Vortex = 0x2000F, Blast = 0x20014, Homing = 0x20018, Charged = 0x2001A, Detaching = 0x20031;
// Sprite IDs under which each test defines its records; they must differ from one another so that
// one test can define several sprites at once.
constexpr std::uint32_t ShotID = 0x90001, OtherID = 0x90002, FragmentID = 0x90003, EnemyID = 0x90004,
                        TargetID = 0x90005, SecondID = 0x90006;

// Fixture on World that defines the 20x20 enemy and the 4x4 fragment before every test, so any
// test can create them without defining them itself.
class Shots : public World {
protected:
    Shots()
    {
        Define(EnemyID, Sprite(0x2FFFF, gp_kinds::Enemy, 20, 20));
        Define(FragmentID, Sprite(0x2FFFF, ShotKind, 4, 4));
    }
    // Defines an 8x8 shot starting at speed 0.5 with a maximum of 1.0 and returns the stored
    // record by reference, so a test can change it before any object of that ID is created.
    GP_SpriteRecord& DefineShot(std::uint32_t id, std::uint32_t behaviour, std::uint32_t kind = ShotKind)
    {
        GP_SpriteRecord& record = Define(id, Sprite(behaviour, kind, 8, 8));
        record.header.speed = 0.5f;
        record.header.maxSpeed = 1.0f;
        return record;
    }
    // Creates the shot, sets its heading (90 flies up, as the tests show) and runs a 0 ms step so
    // the shot has already left its launch state when the test begins.
    CGP_GameObject* Launched(std::uint32_t id, float x, float y, float heading)
    {
        CGP_GameObject* object = Create(id, x, y);
        *object->heading = heading;
        Step(object, 0);  // launch
        return object;
    }
    // Precondition: the object runs a shot behaviour, since its state block is cast to
    // GP_ShotState without a check.
    static GP_ShotState& ShotBlock(CGP_GameObject* object) { return static_cast<GP_ShotState&>(*object->stateBlock); }
    // The live objects of a sprite ID in the list of its kind.
    int LiveOf(std::uint32_t id, std::uint16_t list)
    {
        // Counts objects that are not gone; the comparison adds 0 or 1 to the count for each
        // object in the list.
        int live = 0;
        for (std::uint16_t i = 0; i < host.lists[list]->Count(); ++i) {
            const CGP_GameObject* object = host.lists[list]->At(i);
            live += object->state != GP_StateGone && *object->spriteID == id;
        }
        return live;
    }
};

TEST_F(Shots, AShotSlowingToAStopDiesAtExactlyZeroSpeedAndNeverGoesBelow)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Shot);
    record.header.acceleration = -0.2f;
    CGP_GameObject* shot = Launched(ShotID, 100, 300, 90);
    EXPECT_EQ(StateOf(shot), GP_ShotFly);
    EXPECT_EQ(shot->state, 1);
    Step(shot, 2);  // 0.5 - 0.4
    EXPECT_NEAR(ShotBlock(shot).flySpeed, 0.1f, 1e-6f);
    EXPECT_EQ(StateOf(shot), GP_ShotFly);
    // Another 2 ms would bring the speed to 0.1 - 0.4 = -0.3; it is held at exactly 0 and the shot
    // turns to dying instead.
    Step(shot, 2);
    EXPECT_EQ(ShotBlock(shot).flySpeed, 0.0f);
    EXPECT_EQ(StateOf(shot), GP_ShotDying);
    Step(shot, 2);
    EXPECT_EQ(shot->state, GP_StateGone);
    EXPECT_EQ(StateOf(shot), GP_ShotEnded);
}

TEST_F(Shots, AOneFrameShotNeverEndsByAnimationWhileAStripWithoutLoopDoes)
{
    GP_SpriteRecord& single = DefineShot(ShotID, Shot);
    single.states[1].animRate = 1.0f;
    CGP_GameObject* shot = Launched(ShotID, 100, 300, 90);
    // Five 10 ms steps at rate 1.0 would pass many frames, yet a one-frame strip stays on frame 0
    // and stays alive.
    Step(shot, 10, 5);
    EXPECT_NE(shot->state, GP_StateGone);
    EXPECT_EQ(shot->frameIndex, 0);

    GP_SpriteRecord& strip = DefineShot(OtherID, Shot);
    strip.states[1].animRate = 0.1f;
    strip.states[1].frameCount = 4;
    CGP_GameObject* animated = Launched(OtherID, 100, 300, 90);
    // At 0.1 frames per ms, 10 ms moves the strip to frame 1; two more steps reach frame 3, the
    // last of four, and with no loop the shot is gone.
    Step(animated, 10);
    EXPECT_EQ(animated->frameIndex, 1);
    Step(animated, 10, 2);
    EXPECT_EQ(animated->state, GP_StateGone);
}

TEST_F(Shots, AShotLeavingTheScreenEnds)
{
    DefineShot(ShotID, Shot);
    // Starting at y 2, 20 ms at 0.5 px per ms moves it to y -8, which takes its full 8 px height
    // past the top.
    CGP_GameObject* shot = Launched(ShotID, 100, 2, 90);
    Step(shot, 20);  // 10 px up: its whole height above the top
    EXPECT_EQ(shot->state, GP_StateGone);
}

TEST_F(Shots, ShootingAScoredTargetAddsItsScoreValue)
{
    DefineShot(ShotID, Shot);
    GP_SpriteRecord& target = Define(TargetID, Sprite(0x2FFFF, gp_kinds::ScoredTarget, 20, 20));
    target.header.scoreValue = 250;
    // The shot's kind may hit only scored targets, so the rock is the only object the shot can
    // strike.
    host.hitGroups[ShotKind & 0xFFFF] = {gp_kinds::ScoredTarget};
    CGP_GameObject* shot = Launched(ShotID, 100, 100, 90);
    CGP_GameObject* rock = Create(TargetID, 96, 80);
    InGrid(rock);
    Step(shot, 1);
    EXPECT_EQ(host.PlayState().Score, 250);
}

TEST_F(Shots, TheLastSpecialShotLeavingPaysTheSpecialKillBonus)
{
    DefineShot(ShotID, Shot, gp_kinds::SpecialShot);
    host.PlayState().SpecialKillsA = 4;
    host.PlayState().SpecialKillsB = 4;
    CGP_GameObject* first = Launched(ShotID, 100, 2, 90);
    CGP_GameObject* second = Launched(ShotID, 200, 200, 90);
    // The first special shot leaves the screen, but the bonus waits because the second is still
    // flying.
    Step(first, 20);
    EXPECT_EQ(host.PlayState().Score, 0);  // another is still flying
    *second->y = 2;
    Step(second, 20);
    EXPECT_EQ(host.PlayState().Score, 120);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].textID, gp_texts::SpecialKillBonus);
    EXPECT_EQ(host.messages[0].y, 50);
}

// Only the special weapon's shots pay the bonus, whether they leave the screen or die by a hit.
TEST_F(Shots, APlainShotThatDiesByAHitPaysNoSpecialKillBonus)
{
    DefineShot(ShotID, Shot);
    GP_SpriteRecord& target = Define(TargetID, Sprite(0x2FFFF, gp_kinds::ScoredTarget, 20, 20));
    target.header.scoreValue = 250;
    host.hitGroups[ShotKind & 0xFFFF] = {gp_kinds::ScoredTarget};
    host.PlayState().SpecialKillsA = 4;
    host.PlayState().SpecialKillsB = 4;
    CGP_GameObject* shot = Launched(ShotID, 100, 100, 90);
    InGrid(Create(TargetID, 96, 80));
    Step(shot, 1);
    // One 1 ms step is enough for the hit to send the shot to dying; the next three steps finish
    // it without paying any bonus.
    ASSERT_EQ(StateOf(shot), GP_ShotDying);
    Step(shot, 1, 3);
    EXPECT_EQ(host.PlayState().Score, 250);
    EXPECT_TRUE(host.messages.empty());
}

// A charged shot grows on its parent until its last frame, then leaves it from its place less 7 pixels and flies.
TEST_F(Shots, AChargedShotGrowsOnItsParentThenLeavesItAndFlies)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Charged);
    for (GP_SpriteState& state : record.states) {
        state.frameCount = 4;
        state.animRate = 0.1f;
    }
    CGP_GameObject* parent = Create(EnemyID, 100, 200);
    // The coordinates 5, 6 are relative to the parent while the shot stays on it: it leaves at 100
    // + 5 - 7 = 98 and 200 + 6 - 7 = 199.
    CGP_GameObject* shot = Create(ShotID, 5, 6);
    shot->parent = parent;
    *shot->heading = 90;
    // Two 10 ms steps at 0.1 per ms reach only frame 2 of 4, so the shot is still growing on its
    // parent.
    Step(shot, 10, 2);
    EXPECT_EQ(shot->parent, parent);
    EXPECT_EQ(StateOf(shot), GP_ShotLaunch);
    Step(shot, 10);  // the last frame
    EXPECT_EQ(shot->parent, nullptr);
    EXPECT_FLOAT_EQ(*shot->x, 98);
    EXPECT_FLOAT_EQ(*shot->y, 199);
    EXPECT_EQ(StateOf(shot), GP_ShotFly);
    Step(shot, 10);
    EXPECT_LT(*shot->y, 199) << "it flies up";
}

// A falling shot bends toward straight down by its state parameter each millisecond, from either side; straight up
// it keeps its heading.
TEST_F(Shots, AFallingShotBendsTowardStraightDown)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Falling);
    // 0.01 degrees per ms over one 10 ms step gives a 0.1 degree turn: headings below 90 decrease
    // and headings above 90 increase, both turning toward straight down.
    for (GP_SpriteState& state : record.states) state.stateParam = 0.01f;
    const struct {
        float heading, after;
    } cases[] = {{30, 29.9f}, {-60, -60.1f}, {150, 150.1f}, {200, 200.1f}, {90, 90}};
    for (const auto& c : cases) {
        CGP_GameObject* shot = Launched(ShotID, 300, 200, c.heading);
        Step(shot, 10);
        EXPECT_NEAR(*shot->heading, c.after, 1e-4) << c.heading;
    }
}

TEST_F(Shots, ABurstShotBurstsIntoEightFragmentsFannedBothWays)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Burst);
    // The second spawn list provides the fragment; xBase 3 puts every fragment 3 px right of the
    // shot, which the loop checks against the shot's x.
    GP_SpawnEntry entry;
    entry.spriteID = FragmentID;
    entry.xBase = 3;
    entry.yBase = -2;
    record.spawns2.push_back(entry);
    CGP_GameObject* shot = Launched(ShotID, 100, 52, 90);
    // From y 52, 10 ms at 0.5 px per ms moves the shot to y 47, which passes the line at 50 that
    // makes it burst.
    Step(shot, 10);  // 5 px up: above 50
    EXPECT_EQ(StateOf(shot), GP_ShotDying);
    Step(shot, 10);
    EXPECT_EQ(shot->state, GP_StateGone);
    std::vector<float> headings;
    for (std::uint16_t i = 0; i < host.lists[2]->Count(); ++i) {
        CGP_GameObject* fragment = host.lists[2]->At(i);
        if (*fragment->spriteID != FragmentID) continue;
        headings.push_back(*fragment->heading);
        EXPECT_EQ(fragment->visible, 0);
        EXPECT_FLOAT_EQ(*fragment->x, *shot->x + 3);
    }
    // Eight fragments in two fans of four, 20 degrees apart: 180 to 240 on one side and 0 to -60
    // on the other.
    EXPECT_EQ(headings, (std::vector<float>{180, 200, 220, 240, 0, -20, -40, -60}));
}

TEST_F(Shots, ABouncerWithARateTooSmallToDrawFromLaunchesWithTheBaseRate)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Bouncer);
    // When this rate leads to a frame step of zero, the behaviour uses the base rate of 0.01.
    record.states[1].animRate = 0.0001f;  // round(0.2) = 0
    CGP_GameObject* bouncer = Launched(ShotID, 100, 300, 90);
    EXPECT_FLOAT_EQ(ShotBlock(bouncer).animRate, 0.01f);
}

TEST_F(Shots, ABouncerTurnsAwayFromWhatItHitsAndTheFirstSplitBouncerSplits)
{
    GP_SpriteRecord& record = DefineShot(gp_sprites::SplitBouncer, Bouncer);
    record.states[1].animRate = 0.01f;
    GP_SpawnEntry piece;
    piece.spriteID = FragmentID;
    piece.countBase = 1;
    // The first entry is empty, so only the two one-piece entries spawn, giving exactly two
    // fragments.
    record.spawns1 = {GP_SpawnEntry{}, piece, piece};
    host.hitGroups[ShotKind & 0xFFFF] = {gp_kinds::Enemy};
    CGP_GameObject* enemy = Create(EnemyID, 96, 280);
    // High health on the enemy and the bouncer lets both live through the hit, so the turn on the
    // following step can be checked.
    enemy->health = 1000;
    InGrid(enemy);
    CGP_GameObject* first = Launched(gp_sprites::SplitBouncer, 100, 300, 90);
    first->health = 1000;
    const float heading = *first->heading;
    Step(first, 1);
    EXPECT_EQ(host.PlayState().BouncerSplit, 1);
    // The step that splits keeps the heading; the turn away comes only on the next step.
    EXPECT_EQ(*first->heading, heading);
    EXPECT_EQ(LiveOf(FragmentID, 2), 2);
    Step(first, 1);
    EXPECT_GE(*first->heading, 0);
    EXPECT_LE(*first->heading, 180);
}

TEST_F(Shots, ACurlShotStartingAtTheMiddleCurlsAsARightHalfShot)
{
    struct Case {
        float x;
        float turn;
    };
    // x 320 and above counts as the right half and turns +1 degree, while 319.5 turns -1; 0.5
    // degrees per ms over 2 ms gives this 1 degree.
    for (const Case c : {Case{320, 1}, Case{319.5f, -1}, Case{500, 1}}) {
        SCOPED_TRACE(c.x);
        GP_SpriteRecord& record = DefineShot(ShotID, Curl);
        record.states[1].stateParam = 0.5f;
        // A long interval keeps the shot from ending while the turn is measured.
        record.header.interval = 10000;
        CGP_GameObject* shot = Launched(ShotID, c.x, 300, 90);
        Step(shot, 2);
        EXPECT_FLOAT_EQ(*shot->heading, 90 + c.turn);
        // Marks each case's shot gone before the loop defines ShotID again for the next case.
        shot->state = GP_StateGone;
    }
}

TEST_F(Shots, ACurlShotWithoutIntervalEndsAtFullSpeedInsteadOfDividingByZero)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Curl);
    record.header.speed = 1.0f;
    // Speed 1.0 equals maxSpeed, so without an interval the shot reaches full speed and dies at
    // once.
    CGP_GameObject* shot = Launched(ShotID, 100, 300, 90);
    Step(shot, 1);
    EXPECT_EQ(StateOf(shot), GP_ShotDying);
}

TEST_F(Shots, AVortexBombWithAnEmptySecondListBurstsWithoutFragments)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Vortex);
    record.header.speed = 0;
    CGP_GameObject* bomb = Launched(ShotID, 100, 300, 90);
    // At speed 0 the bomb stops on the first step and bursts on the second.
    Step(bomb, 1);  // speed 0: bursts next
    Step(bomb, 1);
    EXPECT_EQ(StateOf(bomb), GP_ShotActive);
    EXPECT_EQ(bomb->state, 3);
    EXPECT_EQ(bomb->visible, 0);
    // With no second spawn list, the burst only hides the bomb, sets state 3 and sets its timer to
    // 0.
    EXPECT_EQ(ShotBlock(bomb).timer, 0);
}

TEST_F(Shots, TwoVortexBombsFusingAtOnceEachPullTheirOwnVictimsToDeath)
{
    for (std::uint32_t id : {ShotID, SecondID}) {
        GP_SpriteRecord& record = DefineShot(id, Vortex);
        record.header.speed = 0;
        record.header.interval = 100;
    }
    // Enemy centre y 94 + 10 = 104 is level with bomb centre y 100 + 4 = 104, and likewise 294 +
    // 10 = 304 with 300 + 4.
    CGP_GameObject* near1 = Create(EnemyID, 100, 94);  // centres level with the bombs'
    CGP_GameObject* near2 = Create(EnemyID, 400, 294);
    for (CGP_GameObject* enemy : {near1, near2}) {
        host.table.Default()->Attach(enemy);
        InGrid(enemy);
    }
    CGP_GameObject* bomb1 = Launched(ShotID, 130, 100, 90);
    CGP_GameObject* bomb2 = Launched(SecondID, 430, 300, 90);
    for (int frame = 0; frame < 5; ++frame) {  // stop, burst, fuse for 100 ms, gather
        Step(bomb1, 60);
        Step(bomb2, 60);
    }
    ASSERT_EQ(StateOf(bomb1), GP_ShotPull);
    ASSERT_EQ(StateOf(bomb2), GP_ShotPull);
    EXPECT_EQ(ShotBlock(bomb1).victims, std::vector<CGP_GameObject*>{near1});
    EXPECT_EQ(ShotBlock(bomb2).victims, std::vector<CGP_GameObject*>{near2});
    const float before = *near1->x;
    Step(bomb1, 10);
    // 10 ms at 0.6 px per ms moves the victim 6 px toward its own bomb.
    EXPECT_NEAR(*near1->x - before, 6, 0.01);  // toward the bomb at 0.6 px per ms
    Step(bomb1, 20);                           // within 13 px now
    Step(bomb1, 1);
    // Stepping the other bomb at the same moment checks that one bomb's kill does not change the
    // other bomb's victim list.
    Step(bomb2, 100);
    EXPECT_EQ(StateOf(near1), GP_BehaviourDying);
    EXPECT_TRUE(ShotBlock(bomb1).victims.empty());
    Step(bomb1, 100);
    EXPECT_EQ(bomb1->state, GP_StateGone);
    EXPECT_EQ(ShotBlock(bomb2).victims.size(), 1u);  // the other bomb's list is untouched
}

TEST_F(Shots, AHomingMissileDiesWhenItsTargetIsGoneOrWasNeverGiven)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Homing);
    record.header.speed = 0.1f;
    record.states[1].frameCount = 64;
    // A frame factor of 0 holds the missile on frame 0 however it turns.
    record.states[1].stateParam = 0;  // no frame factor: frame 0
    CGP_GameObject* target = Create(EnemyID, 300, 100);
    CGP_GameObject* missile = Create(ShotID, 100, 300);
    EXPECT_TRUE(CGP_HomingMissileBehaviour::SetTarget(missile, target));
    Step(missile, 10, 2);
    EXPECT_EQ(StateOf(missile), GP_ShotActive);
    EXPECT_EQ(missile->frameIndex, 0);
    target->state = GP_StateGone;
    // Once the target is gone, the next step makes the missile dying and the step after that
    // removes it.
    Step(missile, 10);
    EXPECT_EQ(StateOf(missile), GP_ShotDying);
    EXPECT_NE(missile->state, GP_StateGone);
    Step(missile, 10);
    EXPECT_EQ(missile->state, GP_StateGone);

    // A missile with no target set at all is gone within three steps.
    CGP_GameObject* blind = Create(ShotID, 100, 300);
    Step(blind, 10, 3);
    EXPECT_EQ(blind->state, GP_StateGone);
}

TEST_F(Shots, AHomingMissileTurnsTowardItsTargetAndKeepsItsFrameInItsStrip)
{
    GP_SpriteRecord& record = DefineShot(ShotID, Homing);
    record.header.speed = 0.1f;
    record.states[1].frameCount = 8;  // fewer frames than the five low bits reach
    record.states[1].stateParam = 0.1f;
    record.states[1].animRate = 1.0f;
    CGP_GameObject* target = Create(EnemyID, 300, 296);
    CGP_GameObject* missile = Create(ShotID, 100, 300);
    CGP_HomingMissileBehaviour::SetTarget(missile, target);
    *missile->heading = 170;
    Step(missile, 10, 3);
    EXPECT_LT(*missile->heading, 170);
    EXPECT_LT(missile->frameIndex, 8);
    // Calling SetTarget with the enemy in first place returns false.
    EXPECT_FALSE(CGP_HomingMissileBehaviour::SetTarget(target, missile));
}

TEST_F(Shots, ADetachingShotLeavesItsParentAfterItsDelayAndFliesAtThePlayer)
{
    Define(gp_sprites::Player, Sprite(0x2FFFF, 0x30004, 32, 32));
    // The shot starts at 0.2 px per ms, the speed its velocity is later checked against.
    DefineShot(ShotID, Detaching).header.speed = 0.2f;
    CGP_GameObject* player = Create(gp_sprites::Player, 300, 400);
    host.scene->player = player;
    CGP_GameObject* carrier = Create(EnemyID, 300, 100);
    CGP_GameObject* shot = Create(ShotID, 5, 5);
    shot->parent = carrier;
    *shot->startDelay = 15;
    // Two 10 ms steps are not yet past the 15 ms delay, so the shot stays on its carrier; the
    // third step detaches it.
    Step(shot, 10, 2);
    EXPECT_EQ(shot->parent, carrier);
    Step(shot, 10);
    EXPECT_EQ(shot->parent, nullptr);
    EXPECT_EQ(StateOf(shot), GP_ShotActive);
    EXPECT_FLOAT_EQ(*shot->x, 306);
    EXPECT_GT(*shot->vy, 0);  // down toward the player
    // The velocity aims at the player but its length stays at the sprite's speed, 0.2.
    EXPECT_NEAR(std::hypot(*shot->vx, *shot->vy), 0.2f, 1e-5f);

    host.scene->player = nullptr;
    // With no player to aim at, a detaching shot flies straight down at its speed.
    CGP_GameObject* blind = Create(ShotID, 5, 5);
    *blind->startDelay = 0;
    Step(blind, 10, 2);
    EXPECT_EQ(*blind->vx, 0);
    EXPECT_FLOAT_EQ(*blind->vy, 0.2f);
}

TEST_F(Shots, ABlastHitsWhatItCoversOnceAFrameOneSidedAndEndsAfterItsLastFrame)
{
    GP_SpriteRecord& record = Define(ShotID, Sprite(Blast, ShotKind, 40, 40));
    record.states[1].frameCount = 2;
    record.states[1].animRate = 0.1f;
    record.header.damage = 1;
    host.hitGroups[ShotKind & 0xFFFF] = {gp_kinds::Enemy};
    CGP_GameObject* enemy = Create(EnemyID, 110, 110);
    host.table.Default()->Attach(enemy);
    InGrid(enemy);
    CGP_GameObject* blast = Create(ShotID, 100, 100);
    // The blast's own health is kept so the test can show that hitting the enemy costs the blast
    // nothing.
    const float blastHealth = blast->health;
    // The 0 ms step launches the blast; the two 5 ms steps then run while it shows its frames.
    Step(blast, 0);
    Step(blast, 5);
    Step(blast, 5);
    EXPECT_EQ(enemy->health, 8);
    EXPECT_EQ(blast->health, blastHealth);
    // 15 ms at 0.1 frames per ms passes the last of two frames, so the blast ends, and the enemy's
    // health shows it was not hit again on this step.
    Step(blast, 15);
    EXPECT_EQ(blast->state, GP_StateGone);
    EXPECT_EQ(enemy->health, 8);
}

}  // namespace
}  // namespace behaviourtest::shots
