#pragma once
// Bosses and their minions: the boss music for the players' party while the
// boss lives, the bone cage that hits or heals its target and locks it, and
// the transformation into another monster below a share of health.

#include "effects/toolkit.h"

namespace Controllers::Effects {

class BossMonsterEffect : public EffectController {
public:
    void Start() override;
};

class BoneCellEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float endAnimationTime = 0;
    bool stepCompleted = false, applied = false;

private:
    void Callback(std::int32_t value);
};

class TransformationEffect : public EffectController {
public:
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override {}

    bool triggered = false, started = false;
    float endTime = 0;

private:
    void Transform(const UnitPtr& author);
};

}  // namespace Controllers::Effects
