#pragma once
// Protection: the temporary shield on a unit's one shield total and the
// behaviours that grant it or answer its fall, the block stances that hold a
// block flag, and the aura that raises resistances at the unit's own spot.

#include "effects/toolkit.h"

#include <cstdint>
#include <memory>

namespace Controllers::Effects {

// Adds Value to the target's shield total while it lasts; its end takes off
// at most that amount. A cancel leaves both the amount and the sphere.
class TemporaryShieldEffect : public EffectController {
public:
    void Start() override;
    void Finish() override;

    std::weak_ptr<Models::CombatAttribute> attribute;
};

class ShieldGrant : public EffectController {
public:
    enum class Kind { Raise, Pharmacist, Divine, Explosion, Double };

    explicit ShieldGrant(Kind kind) : kind_(kind) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override;

    std::int32_t shield = 0;
    float endTime = 0, animationEnd = 0, nextTickTime = 0;
    bool stepCompleted = false, doneAnimation = false, exploded = false;
    std::weak_ptr<Models::CombatAttribute> shieldAttribute;

    // A temporary shield of amount on the receiver by the author; grants stack.
    static void Grant(const UnitPtr& receiver, const UnitPtr& author, std::int32_t amount, float duration);

private:
    void Explode(const UnitPtr& author, const UnitPtr& target);

    Kind kind_;
};

template <ShieldGrant::Kind K>
class ShieldRow : public ShieldGrant {
public:
    ShieldRow() : ShieldGrant(K) {}
};

using RaiseShieldEffect = ShieldRow<ShieldGrant::Kind::Raise>;
using PharmacistShieldEffect = ShieldRow<ShieldGrant::Kind::Pharmacist>;
using DivineShieldEffect = ShieldRow<ShieldGrant::Kind::Divine>;
using ExplosionShieldEffect = ShieldRow<ShieldGrant::Kind::Explosion>;
using DoubleShieldEffect = ShieldRow<ShieldGrant::Kind::Double>;

// A block flag set to 1 shortly after the start and to 0 at the end; set,
// not counted, so the first of two overlapping stances to end lowers it.
class BlockStance : public EffectController {
public:
    explicit BlockStance(bool iceSkin) : iceSkin_(iceSkin) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float wait1 = 0, endActionTime = 0;
    bool step1Complete = false, endAction = false;

private:
    bool iceSkin_;
};

class IceSkinEffect : public BlockStance {
public:
    IceSkinEffect() : BlockStance(true) {}
};
class ProtectorSheildUpEffect : public BlockStance {
public:
    ProtectorSheildUpEffect() : BlockStance(false) {}
};

// Both resistances up while the unit stands within its default spot's zone;
// a bonus in place when the aura ends stays.
class ProtectiveAuraEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;

    std::int32_t value = 0;
    std::weak_ptr<Models::Attribute> physRes, magRes;
    float rangeX = 1.5f, rangeY = 0.35f;
    bool buffed = false, isEffect = false;
};

}  // namespace Controllers::Effects
