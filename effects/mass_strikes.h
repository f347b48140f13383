#pragma once
// Hits on the enemies close to the caster: the sweeps strike once through a
// strip in front of it and make the damaged bleed with the inquisitor's
// bonus; the quake shakes the box around it in five doubling waves, asking
// a stun of every unit it hits.

#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class MassStrike : public EffectController {
public:
    using Areas = VisualCodes::AreaSpineEffects;

    enum class Selector : std::uint8_t { StripInFront, BoxAround };

    struct Traits {
        Selector selector = Selector::StripInFront;
        Areas area = Areas::SeaOfSwords;
        bool alwaysCriticalFromBehind = false;
    };

    static constexpr float StripX = 6.0f, StripY = 1.6f, BoxX = 4.0f, BoxY = 3.0f;
    static constexpr int Waves = 5;
    static constexpr float FirstWave = 0.33f, OneTick = 1.6f / Waves;

    explicit MassStrike(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override { Finish(); }

    float wait1 = 0, wait2 = 0;
    bool step1Complete = false, step2Complete = false;
    float applyEffectTime = 0;
    int count = 0;

private:
    bool Match(const Unit& author, const Unit& unit) const;
    void Sweep(const UnitPtr& author);
    void Wave(const UnitPtr& author);
    void Callback(const UnitPtr& author, const UnitPtr& unit, std::int32_t damage) const;

    Traits traits_;
};

class SeaOfSwordsEffect : public MassStrike {
public:
    SeaOfSwordsEffect() : MassStrike({}) {}
};
class WarriorSkeletonSeaSwordsEffect : public MassStrike {
public:
    WarriorSkeletonSeaSwordsEffect() : MassStrike({Selector::StripInFront, Areas::SkeletonSeaOfSwords, true}) {}
};
class JungleMotherEarthquakeEffect : public MassStrike {
public:
    JungleMotherEarthquakeEffect() : MassStrike({Selector::BoxAround, Areas::EarthQuake, false}) {}
};

}  // namespace Controllers::Effects
