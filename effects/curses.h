#pragma once
// A curse laid with a direct hit after a cast: the mass curse charges and
// then curses and strikes every enemy the battle held at its start; the
// aura curses and strikes the one unit it was aimed at, turning its caster
// toward it until the curse lands.

#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class CurseCast : public EffectController {
public:
    struct Traits {
        bool mass = true;  // every enemy at the start; else the aimed unit
        float curseAt = 2.3f, hitAt = 2.5f, endAt = 2.5f;
        // The totem: times from the end of the row's cast, no animation of
        // its own, the room object animated for the party.
        bool totem = false;
    };

    explicit CurseCast(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    // The aura leaves the author's action to its own end step.
    void Finish() override {
        if (traits_.mass) ClearAction(*this);
    }
    void Cancel() override { Finish(); }

    float startTime = 0;
    UnitHandles targets;
    bool cursed = false, struck = false, ended = false;

private:
    bool Due(float after) const { return Passed(startTime + after); }

    Traits traits_;
};

class MassCurseEffect : public CurseCast {
public:
    MassCurseEffect() : CurseCast({}) {}
};
class AuraOfCurseEffect : public CurseCast {
public:
    AuraOfCurseEffect() : CurseCast({false, 2.1f, 2.1f, 2.5f}) {}
};
class TotemCurseEffect : public CurseCast {
public:
    TotemCurseEffect() : CurseCast({true, 0.3f, 0.5f, 0.5f, true}) {}
};

}  // namespace Controllers::Effects
