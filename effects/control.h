#pragma once
// Taking control from a unit or changing how it moves: the stun, the
// freeze, immortality, the two speed writes, the shade escape and the
// sacrifice.

#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

// A status on its target whose length a unit with oneSec cuts to 1 s.
class ControlStatus : public EffectController {
public:
    void Cancel() override { Finish(); }

protected:
    static bool OneSecond(const Unit& target);
};

class StunEffect : public ControlStatus {
public:
    void Start() override;
    void Finish() override;
};

class FreezingEffect : public ControlStatus {
public:
    void Start() override;
    void Finish() override;
};

class ImmortalEffect : public ControlStatus {
public:
    void Start() override;
    void Finish() override;
};

// Writes on the author that nothing takes back.
class SpeedEffect : public ControlStatus {
public:
    void Start() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override {}
};
class ReverseEffect : public ControlStatus {
public:
    void Start() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override {}
};

// A jump behind the target (or to the skill point) after half a second,
// then a timed trade of resistance for damage that a routine takes back.
class GoingToShadowEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    // The routine ends the buff; nothing to undo here.
    void Cancel() override {}

    float delay = 0;
    std::int32_t value = 0, value2 = 0;
    float endBuffTime = 0;
    bool completed = false;

private:
    void Jump(Unit& author, const UnitPtr& target);
};

// A blow worth half the author's health two seconds after the cast, and a
// damage bonus that stays.
class PreyEffect : public EffectController {
public:
    void Start() override;
};

}  // namespace Controllers::Effects
