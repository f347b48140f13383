#pragma once
// Heals after a cast: the mass heal's light projectiles to every living
// ally, and the two blessings that bless one unit and heal it, the second by
// a thrown heal ball. The blessings linger, idle, until their lifetime ends.

#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class CastHeal : public EffectController {
public:
    enum class Kind { Mass, Gift, Banshee };

    explicit CastHeal(Kind kind) : kind_(kind) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override;

    float castTime = 2.0f;
    std::int32_t shield = 0;
    float endTime = 0, endTime2 = 0, destinationTime = 0;
    float speed = 20.0f;
    bool stepCompleted = false, stepCompleted2 = false, thrown = false;

private:
    void Face(Unit& author, const Unit& target) const;
    void BlessAndHeal(const UnitPtr& author, const UnitPtr& target, std::int32_t value);

    Kind kind_;
};

class MassHealEffect : public CastHeal {
public:
    MassHealEffect() : CastHeal(Kind::Mass) {}
};
class GiftOfLightEffect : public CastHeal {
public:
    GiftOfLightEffect() : CastHeal(Kind::Gift) {}
};
class BansheeBlessingEffect : public CastHeal {
public:
    BansheeBlessingEffect() : CastHeal(Kind::Banshee) {}
};

}  // namespace Controllers::Effects
