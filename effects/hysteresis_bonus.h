#pragma once
// A bonus switched by the damage a unit has taken: on once the damage
// exceeds a share of its maximum health, off once heals bring it back
// below. The switch runs once at the start and then at every change of the
// damage taken, for good: neither its subscription nor a bonus in force is
// undone when the behaviour ends.

#include "effects/toolkit.h"

#include <cstdint>
#include <functional>

namespace Controllers::Effects {

class HysteresisBonus : public EffectController {
public:
    void Start() override;

protected:
    // The share of maximum health, 0..1, the damage taken must exceed.
    virtual float Limit() const = 0;
    // Prepares the target once, before the first run.
    virtual void Prepare(Unit&) {}
    // What switching does; it outlives the behaviour, so it holds copies.
    virtual std::function<void(Unit&, bool on)> Switch() const = 0;
};

// Both resistances up by Value while less than SecondValue % health is left.
class HarpoonTrophyEffect : public HysteresisBonus {
public:
    std::int32_t value = 0;

protected:
    float Limit() const override;
    void Prepare(Unit& unit) override;
    std::function<void(Unit&, bool on)> Switch() const override;
};

}  // namespace Controllers::Effects
