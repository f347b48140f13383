#pragma once
// The behaviours of PvE rooms and their interactive object: the two walks to
// the object (to use it, to build the turret on it), the turret's shot and
// its five-second trigger, the touches of room objects with their outcomes,
// the chests, the rogue equipment reward and the toolkit.

#include "effects/toolkit.h"

#include <cstdint>
#include <memory>

namespace Definitions {
class RoomObject;
}

namespace Controllers::Effects {

// Walks the author to the room object at its speed, then uses the object's
// room skill or builds the turret on it.
class RoomWalk : public EffectController {
public:
    explicit RoomWalk(bool build) : build_(build) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }
    // A running walk is never replaced.
    bool CheckReplace(const Models::Effect&) override { return false; }

    float startMovingTime = 0;
    TimedMove move;
    bool startMoving = false, completed = false, ended = false;

private:
    void UpdatePositions(const Unit& author, const Definitions::RoomObject& object);
    void Face(Unit& author, const Definitions::RoomObject& object) const;
    void Stop(Unit& author);
    void Arrive(const UnitPtr& author, const Definitions::RoomObject& object);

    bool build_;
};

class InteractWithObjectEffect : public RoomWalk {
public:
    InteractWithObjectEffect() : RoomWalk(false) {}
};
class TurretCreationEffect : public RoomWalk {
public:
    TurretCreationEffect() : RoomWalk(true) {}
};

// One ballista bolt from the room object at the target.
class TurretEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;

    float spearThrowTime = 0, spearDestinationTime = 0;
    float startPos[2] = {0, 0}, endPos[2] = {0, 0};
    float speed = 40.0f;
    bool isCompleted1 = false, isCompleted3 = false, spearThrowed = false;
};

// Every 5 s, a shot of the built turret at a random unit of the side its
// row serves.
class GlobalEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    bool ended = false, unfade = false;
    float eachUse = 5.0f, nextT = 0;

private:
    void UnFade();
    void Shoot(const UnitPtr& author, const UnitPtr& target);
};

// A touch of a room object: its cast, its animation for the party, and its
// outcome.
class RoomObjectCast : public EffectController {
public:
    enum class Kind { Orchid, Bush, Grave, Wreck, Chest, ChestOld };

    explicit RoomObjectCast(Kind kind) : kind_(kind) {}

    void Start() override;
    void Tick() override;
    void Cancel() override {}
    bool CheckReplace(const Models::Effect& running) override;

    float castTime = 0;
    bool phase1 = false, phase2 = false, isCompleted1 = false;

private:
    void Case1(const UnitPtr& author, const UnitPtr& target);
    void Case2(const UnitPtr& author, const UnitPtr& target, const Entites::Proxy& proxy);
    void OpenChest(const UnitPtr& author);
    void ReloadConsumables(const UnitPtr& author);

    Kind kind_;
};

template <RoomObjectCast::Kind K>
class RoomCastRow : public RoomObjectCast {
public:
    RoomCastRow() : RoomObjectCast(K) {}
};

using DarkOrchidEffect = RoomCastRow<RoomObjectCast::Kind::Orchid>;
using HealingBushEffect = RoomCastRow<RoomObjectCast::Kind::Bush>;
using RipGraveEffect = RoomCastRow<RoomObjectCast::Kind::Grave>;
using ShipWreckageEffect = RoomCastRow<RoomObjectCast::Kind::Wreck>;
using ChestBattleHealEffect = RoomCastRow<RoomObjectCast::Kind::Chest>;
using ChestBattleHealEffect_old = RoomCastRow<RoomObjectCast::Kind::ChestOld>;

// A bomb from the chest: a hit that stuns, thrown after a short wind-up.
class ChestBombEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override { Finish(); }

    ThrowSchedule schedule;
};

// The main attributes raised by a percentage while it runs, once a proxy
// watches the unit.
class RogueEquipmentEffect : public EffectController {
public:
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }
    bool CheckReplace(const Models::Effect& running) override { return Stronger(*Model, running); }

    bool started = false;

private:
    void DoStart(Unit& author, Unit& target);
};

// Two consumables within 5 s raise both amplifications by a share of a stat
// until the streak ends.
class ToolkitEffect : public EffectController {
public:
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    bool isActive = false;
};

}  // namespace Controllers::Effects
