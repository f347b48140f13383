/*
 * Defines a family of strikes that differ only in data. Each subclass is a constructor that hands
 * a set of traits to the base, which stores them and reads them in its shared Start, Tick and
 * Callback, while the schedule carries the timing from one tick to the next.
 */
#pragma once
// Close-range strikes after a wind-up: released when the wind-up ends and
// struck once the (tiny) travel time has passed, on the thrown hits'
// schedule but with no projectile.

#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class WindUpStrike : public EffectController {
public:
    using Animations = VisualCodes::Animations;
    using SpineEffects = VisualCodes::SpineEffects;

    // What a landed (or any) strike adds.
    enum class Extra : std::uint8_t { None, SwordLight, VampireHeal, DarknessBleed };

    // Subclasses fill this by position, so the order of the fields matters. Fields left out at the
    // end keep their defaults: the lance's {SpearPrick, 0.13f} still marks with blood01 and has no
    // extra.
    struct Traits {
        Animations animation = Animations::Attack;
        float animationTime = 0.3f;
        SpineEffects mark = SpineEffects::blood01;
        Extra extra = Extra::None;
    };

    explicit WindUpStrike(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    // Goes through the virtual Finish, so a subclass that overrides Finish changes cancelling too.
    void Cancel() override { Finish(); }

    ThrowSchedule schedule;

private:
    void Callback(std::int32_t amount);

    Traits traits_;
};

class CrabHitEffect : public WindUpStrike {
public:
    // Empty braces keep the defaults: Attack, 0.3, blood01 and no extra.
    CrabHitEffect() : WindUpStrike({}) {}
};
class KickThugEffect : public WindUpStrike {
public:
    KickThugEffect() : WindUpStrike({Animations::Hit}) {}
};
class ProtectorLungeEffect : public WindUpStrike {
public:
    ProtectorLungeEffect() : WindUpStrike({Animations::WordPrick}) {}
};
class FireWhipEffect : public WindUpStrike {
public:
    FireWhipEffect() : WindUpStrike({Animations::FireWhip}) {}
};
class FireFlashEffect : public WindUpStrike {
public:
    FireFlashEffect() : WindUpStrike({Animations::BirdChallenge, 0.3f, SpineEffects::fire04}) {}
};
class LanceHitEffect : public WindUpStrike {
public:
    LanceHitEffect() : WindUpStrike({Animations::SpearPrick, 0.13f}) {}
};
class QuickSpikeEffect : public WindUpStrike {
public:
    // The default mark is spelled out only to reach the extra after it.
    QuickSpikeEffect() : WindUpStrike({Animations::Piercing, 0.2f, SpineEffects::blood01, Extra::SwordLight}) {}
};
class BatVampireBiteEffect : public WindUpStrike {
public:
    BatVampireBiteEffect() : WindUpStrike({Animations::Bite, 0.3f, SpineEffects::blood01, Extra::VampireHeal}) {}
};
class BurnsSkinEffect : public WindUpStrike {
public:
    BurnsSkinEffect() : WindUpStrike({Animations::Combustion, 0.3f, SpineEffects::fire04, Extra::DarknessBleed}) {}
};

}  // namespace Controllers::Effects
