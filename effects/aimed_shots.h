#pragma once
// One projectile aimed at one unit: a wind-up while the thrower turns toward
// it, the throw, and the strike once the flight from the throw point to the
// aim point fixed at the start has passed, wherever the target went. Heal or
// damage is decided by the teams at the arrival, the colours at the start.

#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <cstdint>
#include <vector>

namespace Controllers::Effects {

class AimedShot : public EffectController {
public:
    using Animations = VisualCodes::Animations;
    using Particles = VisualCodes::ParticleEffects;
    using Projectiles = VisualCodes::Projectiles;

    static constexpr float Speed = 40.0f, ParticleDelay = 0.15f;

    enum class Arrival : std::uint8_t { HealAlly, DamageThenFreeze, Ballista };
    enum class Spearman : std::uint8_t { None, Logged, Silent };

    struct Traits {
        std::vector<float> throwsAfter = {2.37f};  // one entry per shot
        Animations animation = Animations::SpearOfLight;
        Particles allyParticle = Particles::SpearOfLightGreen, enemyParticle = Particles::SpearOfLight;
        bool particleOn = true;       // switched on at 0.15 s
        bool particleOff = true;      // switched off on interruption
        bool projectile = true;
        Projectiles allyProjectile = Projectiles::SpearOfLightGreen, enemyProjectile = Projectiles::SpearOfLight;
        Arrival arrival = Arrival::HealAlly;
        Spearman spearman = Spearman::Logged;
        float early = 0;              // the strike comes that much before the flight ends
        bool freezeMark = true;       // the callback's "Freezing11Effect" besides blood02
        bool clearAtThrow = true;
        bool clearAtFinish = false;   // unless interrupted
        bool darkSpearLog = false;
    };

    explicit AimedShot(Traits traits) : traits_(std::move(traits)) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    struct Shot {
        float throwTime = 0, destinationTime = 0;
        bool isCompleted1 = false, thrown = false, isCompleted3 = false;
    };

    std::vector<Shot> shots;
    float startEffectTime = 0;
    float startPos[2] = {0, 0}, endPos[2] = {0, 0};
    bool ally = false, effectAlready = false, breakSkill = false;
    std::uint8_t facing = 0;

protected:
    void ThrowPoint(const Unit& author);
    void Arrive(const UnitPtr& author, const UnitPtr& target);
    void Callback(std::int32_t damage);

    Traits traits_;
    std::uint8_t ef = 0;
};

class SpearOfLightEffect : public AimedShot {
public:
    SpearOfLightEffect() : AimedShot({}) {}
};
class LucasSpearOfLightEffect : public AimedShot {
public:
    LucasSpearOfLightEffect() : AimedShot(Lucas()) {}
    static Traits Lucas() {
        Traits t;
        t.clearAtFinish = true;
        return t;
    }
};
class SpearWrathEffect : public AimedShot {
public:
    SpearWrathEffect() : AimedShot(Wrath()) {}
    static Traits Wrath() {
        Traits t;
        t.allyParticle = t.enemyParticle = Particles::SpearOfWrath;
        t.allyProjectile = t.enemyProjectile = Projectiles::SpearOfWrath;
        return t;
    }
};
class SpearOfDarknessEffect : public AimedShot {
public:
    SpearOfDarknessEffect() : AimedShot(Darkness()) {}
    static Traits Darkness() {
        Traits t;
        t.allyParticle = t.enemyParticle = Particles::SpearOfDarkness;
        t.allyProjectile = t.enemyProjectile = Projectiles::SpearOfDarkness;
        t.arrival = Arrival::DamageThenFreeze;
        t.spearman = Spearman::None;
        t.darkSpearLog = true;
        return t;
    }
};
class IceShotEffect : public AimedShot {
public:
    IceShotEffect() : AimedShot(Ice()) {}
    static Traits Ice() {
        Traits t = SpearOfDarknessEffect::Darkness();
        t.throwsAfter = {1.0f};
        t.animation = Animations::IceShot;
        t.particleOn = t.particleOff = false;
        t.allyProjectile = t.enemyProjectile = Projectiles::Arrow;
        return t;
    }
};
// The bow shots keep the author busy until their finish.
class SimetraIceBowShotEffect : public AimedShot {
public:
    SimetraIceBowShotEffect() : AimedShot(IceBow()) {}
    static Traits IceBow() {
        Traits t = SpearOfDarknessEffect::Darkness();
        t.throwsAfter = {0.88f};
        t.animation = Animations::SpearOfDarkness;
        t.particleOn = false;
        t.allyProjectile = t.enemyProjectile = Projectiles::Arrow;
        t.darkSpearLog = false;
        t.clearAtThrow = false;
        t.clearAtFinish = true;
        return t;
    }
};
class SimetraBowShotEffect : public AimedShot {
public:
    SimetraBowShotEffect() : AimedShot(Bow()) {}
    static Traits Bow() {
        Traits t;
        t.throwsAfter = {0.56f};
        t.particleOn = false;
        t.allyProjectile = t.enemyProjectile = Projectiles::Arrow;
        t.early = 0.1f;
        t.freezeMark = false;
        t.clearAtThrow = false;
        t.clearAtFinish = true;
        return t;
    }
};
class ArcherSkeletonShotEffect : public AimedShot {
public:
    ArcherSkeletonShotEffect() : AimedShot(Archer()) {}
    static Traits Archer() {
        Traits t = SimetraBowShotEffect::Bow();
        t.spearman = Spearman::Silent;
        return t;
    }
};
// Two shots and no projectile message: the animation shows both. It never
// ends itself.
class CorsairMacedonianShootEffect : public AimedShot {
public:
    CorsairMacedonianShootEffect() : AimedShot(Corsair()) {}
    static Traits Corsair() {
        Traits t = SimetraBowShotEffect::Bow();
        t.throwsAfter = {0.25f, 0.48f};
        t.animation = Animations::DoubleRangeHit;
        t.projectile = false;
        return t;
    }
};
// A bolt from the room's ballista, with a forced critical on a target facing
// the shooter's way.
class BallistaEffect : public AimedShot {
public:
    BallistaEffect() : AimedShot(Ballista()) {}
    static Traits Ballista() {
        Traits t;
        t.throwsAfter = {0.0f};
        t.animation = Animations::None;
        t.particleOn = t.particleOff = false;
        t.allyProjectile = t.enemyProjectile = Projectiles::BallistaProjectile;
        t.arrival = Arrival::Ballista;
        t.spearman = Spearman::None;
        t.freezeMark = false;
        t.clearAtThrow = false;
        return t;
    }
};

}  // namespace Controllers::Effects
