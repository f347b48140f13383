#pragma once
// Strikes on every unit in the box around the caster (|dx| < 4, |dy| < 3):
// the spin hits the enemies once, the counter stance answers each tick
// with a fresh hit on the caster by a blast on everyone near it.

#include "effects/toolkit.h"

namespace Controllers::Effects {

class AroundCaster : public EffectController {
public:
    static constexpr float BoxX = 4.0f, BoxY = 3.0f;

protected:
    // The units of the target's battle in the box around the caster.
    std::vector<UnitPtr> Around(const Unit& caster, const std::function<bool(const Unit&)>& keep) const;
    void Blast(const UnitPtr& author, const std::vector<UnitPtr>& victims);
};

class RoundAboutEffect : public AroundCaster {
public:
    void Start() override;
    void Tick() override;

    float shieldTime = 0.25f, shieldStart = 0;
    bool shield = false, started = false;
};

class PowerOverwhelmingEffect : public AroundCaster {
public:
    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float endAnimationTime = 0;
    bool breakSkill = false;

private:
    void Explosion(Unit& caster);
};

}  // namespace Controllers::Effects
