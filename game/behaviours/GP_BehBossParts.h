// The parts attached to a boss: guns, cannons, hatches, arms and armour. A part animates and fires by itself;
// its boss commands it by writing its behaviour state. Most parts' hits lower the boss energy by one.
#pragma once
#include <cstdint>

#include "GP_GameBehaviour.h"

class CGP_PartBehaviour : public CGP_GameBehaviour {
public:
    using CGP_GameBehaviour::CGP_GameBehaviour;

protected:
    static constexpr float HitStep = 100;  // the time step of the spawn a hit makes

    // animPos moves by ±rate·dt; the frame follows, clamped.
    static void AnimateUp(CGP_GameObject* object, float timeStep);
    static void AnimateDown(CGP_GameObject* object, float timeStep);
    // All slots on and the objects of slots first to last blinking as they come.
    static void ArmSlots(CGP_GameObject* object, int first, int last);
    // Lowers the BossEnergy counter held in the play state that Play() returns, by one per call.
    // Every Hit override below calls it once, including the pop-up cannon's closed case.
    void EnergyHit() { --Play().BossEnergy; }
    // Forwards to RemoveOnDeath with the frame step. The sweeper uses it as its state-4 handler,
    // and the sinking, rising and falling-off handlers call it once their distance budget runs
    // out.
    void Die(CGP_GameObject* object, float timeStep) { RemoveOnDeath(object, timeStep); }
    // Removes the object at once and ignores the step. The aiming and pop-up cannons register it
    // as their state-4 handler.
    void Vanish(CGP_GameObject* object, float) { Remove(object); }
    // Spawn entry k by t with the object moved by (dx, dy) for the moment.
    static void EmitFrom(CGP_GameObject* object, float dx, float dy, float timeStep, int entry);
};

class CGP_GunnerPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_GunnerPartBehaviour(CGP_BehaviourHost* owner);
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Guard(CGP_GameObject* object, float timeStep);
};

class CGP_MawPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_MawPartBehaviour(CGP_BehaviourHost* owner);

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Flap(CGP_GameObject* object, float timeStep);
    void Open(CGP_GameObject* object, float timeStep);
    void Close(CGP_GameObject* object, float timeStep);

private:
    static void MoveToward(CGP_GameObject* object, float timeStep);
};

class CGP_HatchGunPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_HatchGunPartBehaviour(CGP_BehaviourHost* owner);
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Command(CGP_GameObject* object, float timeStep);
    void Open(CGP_GameObject* object, float timeStep);
    void Close(CGP_GameObject* object, float timeStep);
};

class CGP_AimingGunPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_AimingGunPartBehaviour(CGP_BehaviourHost* owner);
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Aim(CGP_GameObject* object, float timeStep);
    void AimAndFire(CGP_GameObject* object, float timeStep);
};

struct GP_TremblingState : GP_BehaviourState {
    std::int32_t anchorX = 0;
    std::int32_t anchorY = 0;
};

class CGP_TremblingPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_TremblingPartBehaviour(CGP_BehaviourHost* owner);
    void Attach(CGP_GameObject* object) override;
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Tremble(CGP_GameObject* object, float timeStep);
    void Shake(CGP_GameObject* object, float timeStep);
};

class CGP_FlyOffPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_FlyOffPartBehaviour(CGP_BehaviourHost* owner);

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void PingPong(CGP_GameObject* object, float timeStep);
    void FlyOff(CGP_GameObject* object, float timeStep);
    void Away(CGP_GameObject* object, float timeStep);
};

class CGP_CorePartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_CorePartBehaviour(CGP_BehaviourHost* owner);
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Burn(CGP_GameObject* object, float timeStep);
    void DieWithSlot(CGP_GameObject* object, float timeStep);
};

// Registers Start at 0, Aim at 2, AimAndFire at 3 and Vanish at 4. Start moves straight to 2, so
// the cannon only tracks until its state is set to 3 (track and fire) or 4 (removed).
class CGP_AimingCannonPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_AimingCannonPartBehaviour(CGP_BehaviourHost* owner);
    // Every hit, in any state, runs the base hit, emits spawn entry 1 with HitStep and lowers the
    // boss energy by one; the base hit's result is returned.
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Aim(CGP_GameObject* object, float timeStep);
    void AimAndFire(CGP_GameObject* object, float timeStep);
};

// Start leaves the cannon in state 1, which has no handler. Once set to 6 (Delay) or 3, it loops:
// Open (3) raises the frames and fires, then Close (2) lowers them and hands back to Open, until
// the state is set to something else.
class CGP_PopUpCannonPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_PopUpCannonPartBehaviour(CGP_BehaviourHost* owner);
    // Closed, only the energy hit; open, the base hit, a puff and the energy hit.
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Open(CGP_GameObject* object, float timeStep);
    void Close(CGP_GameObject* object, float timeStep);
    void Delay(CGP_GameObject* object, float timeStep);
};

// Registers Start at 1, not 0. After Start, the arm swings down (3) from heading 180 to 0, pauses
// (6), swings up (2) back to 180, pauses again, and repeats; state 4 replaces it with a wreck
// object.
class CGP_SwingArmPartBehaviour : public CGP_PartBehaviour {
public:
    // The arm moves on a half circle of radius 87 around (45, 183). Heading 180 puts it at (132,
    // 183), heading 90 at (45, 270) and heading 0 at (-42, 183).
    static constexpr float Radius = 87;
    static constexpr float CentreX = 45;
    static constexpr float CentreY = 183;

    explicit CGP_SwingArmPartBehaviour(CGP_BehaviourHost* owner);
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void SwingDown(CGP_GameObject* object, float timeStep);
    void SwingUp(CGP_GameObject* object, float timeStep);
    void Pause(CGP_GameObject* object, float timeStep);
    void Wreck(CGP_GameObject* object, float timeStep);

private:
    static void PlaceOnArc(CGP_GameObject* object, float timeStep);
};

// Start goes straight to Sweep (2), so the sweeper animates and fires without a command; state 4
// makes it die.
class CGP_SweeperPartBehaviour : public CGP_PartBehaviour {
public:
    // Each interval the heading moves 15 degrees; once it passes ±55 it jumps back 95. From 0 on
    // the right half it runs -15, -30, -45, then -60 becomes 35, 20, 5, and so on.
    static constexpr float Step = 15;
    static constexpr float Limit = 55;
    static constexpr float Wrap = 95;

    explicit CGP_SweeperPartBehaviour(CGP_BehaviourHost* owner);
    bool Hit(CGP_GameObject* object, CGP_GameObject* other) override;

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Sweep(CGP_GameObject* object, float timeStep);
};

// Start waits in state 1 with the last frame shown. Setting 2 launches one object and runs Lower
// (3) and then Raise (7) back to 0, which restarts and waits again. Setting 4 breaks the hatch and
// Sink (6) drops it.
class CGP_LauncherHatchPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_LauncherHatchPartBehaviour(CGP_BehaviourHost* owner);

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Launch(CGP_GameObject* object, float timeStep);
    void Lower(CGP_GameObject* object, float timeStep);
    void Raise(CGP_GameObject* object, float timeStep);
    void Break(CGP_GameObject* object, float timeStep);
    void Sink(CGP_GameObject* object, float timeStep);
};

// Start waits in state 1. Setting 2 opens the hatch (2), fires once, holds (3) for HoldTime,
// closes (6) and returns to 1. Setting 4 breaks it and Rise (7) lifts it away.
class CGP_FiringHatchPartBehaviour : public CGP_PartBehaviour {
public:
    explicit CGP_FiringHatchPartBehaviour(CGP_BehaviourHost* owner);

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Open(CGP_GameObject* object, float timeStep);
    void Hold(CGP_GameObject* object, float timeStep);
    void Close(CGP_GameObject* object, float timeStep);
    void Break(CGP_GameObject* object, float timeStep);
    void Rise(CGP_GameObject* object, float timeStep);
};

// Start goes straight to Swell (2), so the side pulses between Swell and Shrink (6) by itself.
// Setting 4 breaks it and FallOff (7) slides it sideways.
class CGP_PulsingSidePartBehaviour : public CGP_PartBehaviour {
public:
    // FallOff compares the object's sprite ID with this value. A match moves left; any other ID
    // moves right.
    static constexpr std::uint32_t LeftSideID = 0x8002C;  // falls off to the left

    explicit CGP_PulsingSidePartBehaviour(CGP_BehaviourHost* owner);

protected:
    void Start(CGP_GameObject* object, float timeStep);
    void Swell(CGP_GameObject* object, float timeStep);
    void Shrink(CGP_GameObject* object, float timeStep);
    void Break(CGP_GameObject* object, float timeStep);
    void FallOff(CGP_GameObject* object, float timeStep);
};
