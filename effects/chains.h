#pragma once
// A visible link from the caster to the aimed unit: the thrown chain strikes
// and pulls, the warlock's chain passes the caster's every loss of health on
// until a share of the skill's value has passed and then breaks with a final
// blow, the destructive beam burns the unit once a second, and the healing
// ray heals it once a second.

#include "effects/toolkit.h"

#include <cstdint>
#include <memory>

namespace Controllers::Effects {

class Chain : public EffectController {
public:
    // What the client draws: the thrown chain, the warlock's chain, the beam.
    enum class Link : std::int32_t { Thrown = 0, Warlock = 1, Beam = 2, HealingRay = 3 };

    explicit Chain(Link link) : link_(link) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    // Thrown chain.
    float wait1 = 0, wait2 = 0;
    bool step1Complete = false, step2Complete = false;
    // Warlock's chain.
    float chainTime = 0, beginDmgTime = 0, animationTime = 0;
    bool chainEnd = false, stepBeamEnd = false, animationEnded = false;
    // Beam.
    float beamAnimStart = 0, beginBeamTime = 0, nextTickTime = 0, readyNextTime = 0;
    bool beamAnimStarted = false, interrupted = false, readyNext = false;
    std::int32_t tickValue = 0, healValue = 0;

    // What the warlock's handler shares with the behaviour; it outlives it.
    struct Redirect;

private:
    void TickThrown(const UnitPtr& author, const UnitPtr& target);
    void TickWarlock(const UnitPtr& author, const UnitPtr& target);
    void TickBeam(const UnitPtr& author, const UnitPtr& target);
    void StartDamage(const UnitPtr& author, const UnitPtr& target);
    void StartHeal(const UnitPtr& author, const UnitPtr& target);
    void Detach();

    Link link_;
    std::shared_ptr<Redirect> redirect_;
};

class ChainsOfPainEffect : public Chain {
public:
    ChainsOfPainEffect() : Chain(Link::Thrown) {}
};
class ChainsOfPainWarlockEffect : public Chain {
public:
    ChainsOfPainWarlockEffect() : Chain(Link::Warlock) {}
};
class DestructiveBeamEffect : public Chain {
public:
    DestructiveBeamEffect() : Chain(Link::Beam) {}
};

class LucasHealingRayEffect : public Chain {
public:
    LucasHealingRayEffect() : Chain(Link::HealingRay) {}
};

}  // namespace Controllers::Effects
