#pragma once
// Damage on a one-second clock: bleeding, burning and the insect swarm
// spread a rolled amount over their length and mark their target; the
// poison fog and the burning arena tick fixed amounts; the mosquito swarm
// is the cast that lets the insects loose.

#include "battle/models/tags.h"
#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Models {
class Attribute;
}

namespace Controllers::Effects {

// A status whose first tick comes from the spread rule inside Start, then
// one tick of that amount a second while it lasts.
class DotStatus : public EffectController {
public:
    using Particle = VisualCodes::ParticleEffects;

    struct Traits {
        std::optional<Particle> particle;
        std::optional<Models::Tags> tag;
        bool decayRule = true;       // the author's DecayMask changes the length
        bool pauseCheck = true;      // ticks wait while the battle is paused
        const char* cancels = nullptr;  // the status it ends first
    };

    explicit DotStatus(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }
    bool CheckReplace(const Models::Effect& effect) override { return Stronger(*Model, effect); }

    float nextTickTime = 0;
    std::int32_t value = 0;  // one tick; -1 when avoided
    bool applied = false;

protected:
    // The mark of a landed first tick, and its undo.
    virtual void Mark(Unit& target);
    virtual void Unmark(Unit& target);
    virtual void Prepare(Unit&) {}
    // The ticks the damage is spread over: the first one and one a second.
    virtual float TickSpan(float length) const { return length + 1.0f; }

private:
    void Reported(std::int32_t tick);

    Traits traits_;
};

class BleedingEffect : public DotStatus {
public:
    BleedingEffect() : DotStatus({Particle::Bleeding, Models::Tags::Bleeding, true, true, nullptr}) {}
};
class BurningEffect : public DotStatus {
public:
    BurningEffect() : DotStatus({Particle::Burning, Models::Tags::Burning, true, true, "FreezingEffect"}) {}
};
// Lowers the target's self-heal while it ticks.
class SwarmEffect : public DotStatus {
public:
    SwarmEffect() : DotStatus({std::nullopt, std::nullopt, false, false, nullptr}) {}

    std::weak_ptr<Models::Attribute> selfhealPower;
    std::int32_t debuffValue = 0;

protected:
    void Prepare(Unit& target) override;
    void Mark(Unit& target) override;
    void Unmark(Unit& target) override;
    // It runs at least its minimum time, however short its skill's duration:
    // the damage is spread over the ticks it really runs.
    float TickSpan(float length) const override;
};

// A fixed step each second from one second after the start.
class PeriodicTicker : public EffectController {
public:
    void Start() override;
    void Tick() override;

    float nextTickTime = 0;

protected:
    virtual void Shown() {}
    virtual void Burn() = 0;
};

// Hurts its target by Value each second, from nobody.
class PoisonFogEffect : public PeriodicTicker {
protected:
    void Burn() override;
};

// Burns a share of the health of every unit on the enemy half of the field.
class BurningArenaEffect : public PeriodicTicker {
protected:
    void Shown() override;
    void Burn() override;
};

class MosquitoesSwarmEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    Step sting, swarm, end;
    bool halved = false;  // the sting halved the target's speed
    std::uint8_t floor = 0;
};

}  // namespace Controllers::Effects
