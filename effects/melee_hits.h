#pragma once
// The melee hits: close-range skills and monster attacks that strike their
// one target once or twice at fixed delays after the cast begins. One timed
// strike base; the members differ by timings, animation, marks and the
// status they leave.

#include "battle/combat.h"
#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>
#include <functional>

namespace Controllers::Effects {

class TimedStrike : public EffectController {
public:
    using Animations = VisualCodes::Animations;
    using SpineEffects = VisualCodes::SpineEffects;

    // secondStrike 0: a one-strike hit, ended with its strike.
    struct Timing {
        Animations animation = Animations::Attack;
        float firstStrike = 0.25f;
        float secondStrike = 0;
    };

    explicit TimedStrike(Timing timing) : timing_(timing) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float wait1 = 0, wait2 = 0, endActionTime = 0;
    bool step1Complete = false, step2Complete = false, endAction = false;

protected:
    void SendAnimation();
    // One strike of coefficient × Value on the target.
    void Damage(std::int32_t coefficient, const Managers::Combat::Callback& callback);
    // What a strike that dealt amount leaves; strike 1 or 2.
    virtual void Landed(std::int32_t strike, std::int32_t amount);

private:
    void TickOne(const Unit& author);
    void TickTwo(const Unit& author);

    Timing timing_;
};

class BaseHitEffect : public TimedStrike {
public:
    BaseHitEffect() : TimedStrike({Animations::Attack, 0.25f, 0}) {}
};
class RhinoRunEffect : public TimedStrike {
public:
    RhinoRunEffect() : TimedStrike({Animations::Attack, 0.25f, 0}) {}
};
class TeleportEffect : public TimedStrike {
public:
    TeleportEffect() : TimedStrike({Animations::Attack, 0.5f, 0}) {}
};
// A bite that leaves bleeding of its second value for its full duration.
class RatBiteBleeding : public TimedStrike {
public:
    RatBiteBleeding() : TimedStrike({Animations::Attack, 0.25f, 0}) {}

protected:
    void Landed(std::int32_t strike, std::int32_t amount) override;
};

// Two strikes, the second of double strength.
class DoubleHitEffect : public TimedStrike {
public:
    DoubleHitEffect() : TimedStrike({Animations::DoubleHit, 0.25f, 0.45f}) {}

protected:
    explicit DoubleHitEffect(Animations animation) : TimedStrike({animation, 0.25f, 0.45f}) {}
};
class DoubleStrikeWrathEffect : public DoubleHitEffect {};
class LucasDoubleHitEffect : public DoubleHitEffect {};
class DoubleHitEffect2 : public DoubleHitEffect {
public:
    DoubleHitEffect2() : DoubleHitEffect(Animations::DoubleStrike) {}
};
class HammerBlacksmithEffect : public DoubleHitEffect {
public:
    HammerBlacksmithEffect() : DoubleHitEffect(Animations::HammerBlow) {}
};

// A shield punch that stuns on a landed strike.
class ShieldPunchEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float wait1 = 0, wait2 = 0;
    bool stepComplete = false, animationComplete = false;

private:
    void Landed(std::int32_t amount);
};
class ProtectorSheildHitEffect : public ShieldPunchEffect {};

// A dark strike that also hurts its caster, who cannot die of it.
class ShockOfDarknessEffect : public EffectController {
public:
    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    float wait1 = 0, wait2 = 0;
    bool step1Complete = false, step2Complete = false;

private:
    void Strike(const UnitPtr& author, const UnitPtr& target);
    void Landed(const UnitPtr& author, const UnitPtr& target, std::int32_t amount);
};

}  // namespace Controllers::Effects
