#pragma once
// One object thrown at one unit without aiming: it leaves when the throwing
// animation is over and the hit comes at a time fixed in advance from the
// distance (at the start, or at the release for the re-aimed throws). The
// double throws, the coconuts, the harpoon and the bombs are the same shape
// with their own schedule, interruption rule and landing.

#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>

namespace Controllers::Effects {

class ThrownHit : public EffectController {
public:
    using Animations = VisualCodes::Animations;
    using Projectiles = VisualCodes::Projectiles;
    using SpineEffects = VisualCodes::SpineEffects;

    // The order of the steps in a tick and what an interruption does.
    enum class Shape : std::uint8_t {
        Fixed,      // hit time fixed at the start; an interruption gives the throw up
        ReAimed,    // points and hit time taken at the release
        DaggerStep, // a dagger from a step in front, re-aimed at the release
        Coconut,    // an interruption before the throw gives the skill up
        TwoBlades,  // two throws half a second apart, no end of its own
        TwoSaws,    // two at once; an interruption suspends it
        Harpoon,    // hit at a fixed 1.4 s; an interruption ends it
    };
    enum class Landing : std::uint8_t { Strike, Bleeding, AreaBurning, MonsterBurning, ThrowOnly };
    // What a hit that got through adds.
    enum class Mark : std::uint8_t { None, Bomb04Stun, Blood01, Blood02Stun, Bomb01Freeze };
    // What follows the hit whatever its outcome.
    enum class After : std::uint8_t { None, Burning, Freezing };
    enum class ValueRule : std::uint8_t { Plain, DoubleOnEqualFlip, ShadowBlade };

    struct Traits {
        Shape shape = Shape::Fixed;
        float animationTime = 0.3f, speed = 25.0f;
        Animations animation = Animations::Throw;
        Projectiles projectile = Projectiles::ThrowProjectile, second = Projectiles::ThrowProjectile;
        std::int32_t itemType = 0;
        bool itemOfUsable = false;  // the consumable's Prototype, 0 without one
        bool authorId = false;
        Landing landing = Landing::Strike;
        Mark mark = Mark::Blood01;
        After after = After::None;
        ValueRule value = ValueRule::Plain;
        float hitShift = 0;         // added to the hit time
        bool boomerangPoint = false;
        float startOffset[2] = {0, 0};
    };

    explicit ThrownHit(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override { Finish(); }

    float endAnimationTime = 0, destinationTime = 0, applyEffectTime = 0, applyEffectTime2 = 0;
    float startPos[2] = {0, 0}, endPos[2] = {0, 0};
    bool isCompleted1 = false, isCompleted1a = false;
    bool isProjectileThrowed = false, isProjectileThrowed2 = false;
    bool isCompleted2 = false, isCompleted2a = false;
    bool breakSkill = false, isThrowed = false;
    std::int32_t item = 0;  // the thrown item type

    static constexpr float SecondBladeDelay = 0.5f, HarpoonRelease = 1.0f, HarpoonHit = 0.4f;

private:
    void TickFixed(const UnitPtr& author, const UnitPtr& target);
    void TickCoconut(const UnitPtr& author, const UnitPtr& target);
    void TickTwoBlades(const UnitPtr& author, const UnitPtr& target);
    void TickTwoSaws(const UnitPtr& author, const UnitPtr& target);
    void TickHarpoon(const UnitPtr& author, const UnitPtr& target);
    void Show(Unit& author, const Unit& target, Projectiles projectile, float flight) const;
    void Land(const UnitPtr& author, const UnitPtr& target);
    void Strike(const UnitPtr& author, const UnitPtr& target, std::int64_t value);
    void Callback(std::int32_t amount);

    Traits traits_;
};

namespace Thrown {
using T = ThrownHit::Traits;
using S = ThrownHit::Shape;
using A = ThrownHit::Animations;
using P = ThrownHit::Projectiles;
using M = ThrownHit::Mark;
using L = ThrownHit::Landing;

inline T Twister() {
    T t;
    t.itemType = 151;
    t.mark = M::Bomb04Stun;
    return t;
}
inline T Spit(A animation, float speed, P projectile) {
    T t;
    t.animation = animation, t.speed = speed, t.projectile = projectile, t.authorId = true;
    return t;
}
inline T Suriken() {
    T t = Spit(A::Throw, 37, P::Suriken);
    t.value = ThrownHit::ValueRule::DoubleOnEqualFlip;
    return t;
}
inline T Boomerang() {
    T t = Spit(A::Blowgun, 37, P::Dart);
    t.boomerangPoint = true, t.hitShift = 0.2f;
    return t;
}
inline T Item() {
    T t;
    t.itemOfUsable = true, t.landing = L::ThrowOnly, t.mark = M::None;
    return t;
}
inline T Cheap() {
    T t = Spit(A::Throw, 25, P::Dagger1);
    t.shape = S::DaggerStep, t.mark = M::Blood02Stun, t.value = ThrownHit::ValueRule::ShadowBlade;
    return t;
}
inline T Breath(float animationTime, A animation, P projectile) {
    T t = Spit(animation, 20, projectile);
    t.animationTime = animationTime, t.shape = S::ReAimed, t.hitShift = -0.2f, t.after = ThrownHit::After::Burning;
    return t;
}
inline T Daggers() {
    T t = Spit(A::DoubleThrow, 37, P::Blade1);
    t.shape = S::TwoBlades, t.second = P::Blade2;
    return t;
}
inline T Saws() {
    T t = Spit(A::SawThrow, 37, P::Saw1);
    t.shape = S::TwoSaws, t.second = P::Saw2;
    return t;
}
inline T Coconut(float animationTime, P projectile) {
    T t;
    t.shape = S::Coconut, t.animationTime = animationTime, t.animation = A::Attack, t.projectile = projectile;
    t.itemOfUsable = true;
    if (projectile == P::IceCoconut) t.after = ThrownHit::After::Freezing, t.startOffset[0] = -0.6f, t.startOffset[1] = 1.1f;
    return t;
}
inline T Harpoon() {
    T t;
    t.shape = S::Harpoon, t.animationTime = 0.5f, t.speed = 32, t.animation = A::HarpoonThrow;
    t.projectile = P::Harpoon, t.mark = M::None;
    return t;
}
inline T Bomb(L landing, std::int32_t itemType) {
    T t;
    t.landing = landing, t.itemType = itemType, t.itemOfUsable = itemType == 0;
    t.mark = landing == L::Strike ? M::Bomb01Freeze : M::None;
    return t;
}
}  // namespace Thrown

class LightTwisterEffect : public ThrownHit {
public:
    LightTwisterEffect() : ThrownHit(Thrown::Twister()) {}
};
class BansheeHitEffect : public ThrownHit {
public:
    BansheeHitEffect() : ThrownHit(Thrown::Spit(Thrown::A::Cust, 15, Thrown::P::Deadball)) {}
};
class BatArrowDarknessEffect : public ThrownHit {
public:
    BatArrowDarknessEffect() : ThrownHit(Thrown::Spit(Thrown::A::Spit, 15, Thrown::P::Spitball)) {}
};
class SurikenEffect : public ThrownHit {
public:
    SurikenEffect() : ThrownHit(Thrown::Suriken()) {}
};
class ThrowBoomerangEffect : public ThrownHit {
public:
    ThrowBoomerangEffect() : ThrownHit(Thrown::Boomerang()) {}
};
class ThrowItemEffect : public ThrownHit {
public:
    ThrowItemEffect() : ThrownHit(Thrown::Item()) {}
};
class CheapShotEffect : public ThrownHit {
public:
    CheapShotEffect() : ThrownHit(Thrown::Cheap()) {}
};
class FireBatSpittleEffect : public ThrownHit {
public:
    FireBatSpittleEffect() : ThrownHit(Thrown::Breath(0.5f, Thrown::A::Spit, Thrown::P::HealballBat)) {}
};
class JungleMotherFireBreathEffect : public ThrownHit {
public:
    JungleMotherFireBreathEffect() : ThrownHit(Thrown::Breath(1.5f, Thrown::A::Fireball, Thrown::P::Fireball)) {}
};
class EricThrowingDaggersEffect : public ThrownHit {
public:
    EricThrowingDaggersEffect() : ThrownHit(Thrown::Daggers()) {}
};
class RobotSawShotEffect : public ThrownHit {
public:
    RobotSawShotEffect() : ThrownHit(Thrown::Saws()) {}
};
class ThrowCoconutEffect : public ThrownHit {
public:
    ThrowCoconutEffect() : ThrownHit(Thrown::Coconut(0.4f, Thrown::P::Coconut)) {}
};
class ThrowIceCoconutEffect : public ThrownHit {
public:
    ThrowIceCoconutEffect() : ThrownHit(Thrown::Coconut(0.5f, Thrown::P::IceCoconut)) {}
};
class ThrowHarpoonEffect : public ThrownHit {
public:
    ThrowHarpoonEffect() : ThrownHit(Thrown::Harpoon()) {}
};
class AreaBleedingEffect : public ThrownHit {
public:
    AreaBleedingEffect() : ThrownHit(Thrown::Bomb(Thrown::L::Bleeding, 0)) {}
};
class AreaBurningEffect : public ThrownHit {
public:
    AreaBurningEffect() : ThrownHit(Thrown::Bomb(Thrown::L::AreaBurning, 0)) {}
};
class AreaFreezingEffect : public ThrownHit {
public:
    AreaFreezingEffect() : ThrownHit(Thrown::Bomb(Thrown::L::Strike, 71)) {}
};
class MonsterAreaBleedingEffect : public ThrownHit {
public:
    MonsterAreaBleedingEffect() : ThrownHit(Thrown::Bomb(Thrown::L::Bleeding, 69)) {}
};
class MonsterAreaBurningEffect : public ThrownHit {
public:
    MonsterAreaBurningEffect() : ThrownHit(Thrown::Bomb(Thrown::L::MonsterBurning, 70)) {}
};
class MonsterAreaFreezingEffect : public ThrownHit {
public:
    MonsterAreaFreezingEffect() : ThrownHit(Thrown::Bomb(Thrown::L::Strike, 144)) {}
};

}  // namespace Controllers::Effects
