#pragma once
// Channelled grips: after a short delay the caster seizes its target and
// holds it lifted for the effect's length, bleeding it (or feeding on it)
// each second, until the time runs out or the grip is broken.

#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class Grip : public EffectController {
public:
    using Animations = VisualCodes::Animations;

    enum class StunAt : std::uint8_t { Hold, End };

    struct Traits {
        float holdAfter = 0.5f;
        Animations animation = Animations::Evisceration;
        bool loop = false;
        bool heals = false;            // the caster feeds instead of bleeding the target
        StunAt stun = StunAt::Hold;
        bool idleAfter = true;
    };

    explicit Grip(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float beginTickTime = 0, nextTickTime = 0, nextTickBloodTime = 0;
    bool startTick = false, interrupted = false;
    std::int32_t tickValue = 0, brutalGripValue = 0, curBlood = 0;

protected:
    void SendAnimation();
    virtual void StartDamage(Unit& caster, const UnitPtr& target);
    virtual void Step(const UnitPtr& caster, const UnitPtr& target);
    // The hold's first three parts; raises the interrupt count unless spared.
    void Hold(Unit& target, bool spareFat);
    void Release(Unit& target);
    void Blood(Unit& target, const Unit& caster, bool first);
    void StunFollowUp(const UnitPtr& caster, const UnitPtr& target, float duration) const;
    bool raised = false;  // the hold raised the target's interrupt count
    bool released = false;
    Traits traits_;
};

class EviscerationEffect : public Grip {
public:
    EviscerationEffect() : Grip({}) {}
};
// A grip its caster's hurt breaks; only these listen to every hit.
class BreakableGrip : public Grip {
public:
    using Grip::Grip;

    void OnDealDamageHandler(const UnitPtr& author, const UnitPtr& target, std::int32_t damage,
                             Managers::Combat::DamageSettings& settings) override;
};

class EricEviscerationEffect : public BreakableGrip {
public:
    EricEviscerationEffect() : BreakableGrip({0.5f, Animations::Evisceration, false, false, StunAt::End, false}) {}
};
class PhantomGripEffect : public Grip {
public:
    PhantomGripEffect() : Grip({0.25f, Animations::GhostGrip, true, true, StunAt::Hold, true}) {}
};

// Takes hold at once, bleeds 5 % of the target's maximum health a second
// for the whole Duration, and ends when the target dies.
class BloodyBansheeEviscerationEffect : public BreakableGrip {
public:
    BloodyBansheeEviscerationEffect()
        : BreakableGrip({0.0f, Animations::Evisceration, true, false, StunAt::End, true}) {}

    void Start() override;
    void Tick() override;

    std::int32_t iniDamage = 0;

protected:
    void StartDamage(Unit& caster, const UnitPtr& target) override;
};

}  // namespace Controllers::Effects
