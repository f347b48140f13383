#pragma once
// A bonus switched by the damage a unit has taken: on once the damage
// exceeds a share of its maximum health, off once heals bring it back
// below. The switch runs once at the start and then at every change of the
// damage taken, for good: neither its subscription nor a bonus in force is
// undone when the behaviour ends.

#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

// Both resistances up by Value while less than SecondValue % health is left.
class HarpoonTrophyEffect : public EffectController {
public:
    void Start() override;

    std::int32_t value = 0;
};

// Heals given grow by a share of an attribute while less than half of the
// maximum health is left; compared in double precision at every change of
// the damage taken.
class HeartOfLightEffect : public EffectController {
public:
    void Start() override;

    std::int32_t value = 0;
};

// Dark damage and dark resistance grow by one step below half health and by
// a second one below a quarter.
class PowerOfDarknessEffect : public EffectController {
public:
    void Start() override;

    std::int32_t amplify = 0, resist = 0;
};

}  // namespace Controllers::Effects
