#pragma once
// Hits on every enemy beyond the area line in the enemy half, over three
// schedules: one strike a fixed delay after the cast, waves once a second
// for the usable's duration, and lobbed grenades that lie for that duration
// and then explode. The victims are chosen by the line, never by where a
// visual or a grenade lies.

#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <array>
#include <cstdint>

namespace Controllers::Effects {

class AreaLine : public EffectController {
public:
    using Animations = VisualCodes::Animations;
    using Areas = VisualCodes::AreaSpineEffects;

    enum class Schedule : std::uint8_t { Strike, Waves, Grenade, Bombardment };
    // Where the strike's visual is shown.
    enum class Place : std::uint8_t { FirstPoint, SeaSky, Rift };
    // What each damaged unit suffers besides the damage.
    enum class Victim : std::uint8_t { Mark, MarkAndPull, MarkAndStun, MarkAndStunBehind, MarkAndShortStun };

    struct Traits {
        Schedule schedule = Schedule::Strike;
        float hit = 0.2f, end = 1.5f;
        Animations animation = Animations::HornBlow;
        Areas area = Areas::RainOfArrows;
        Place place = Place::FirstPoint;
        bool gush = true;          // the crushing gush's bonus after the block factor
        Victim victim = Victim::Mark;
        bool shake = false;        // a screen shake on a positive total
        bool everyEnemy = false;   // waves on every enemy, wherever it is
        std::int16_t paro = 0;     // of the first wave's visual
        bool freeAfterFirst = true;
    };

    explicit AreaLine(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Finish() override { ClearAction(*this); }
    void Cancel() override { Finish(); }

    static constexpr float BlockWindow = 5.0f, BlockFactor = 1.5f;
    static constexpr int Grenades = 6;

    EnemySpawnPoints points;
    float wait1 = 0, wait2 = 0;
    bool step1Complete = false, step2Complete = false;
    int cnt = 0;
    bool breakSkill = false;

    struct Grenade {
        float endAnimationTime = 0, destinationTime = 0, explosionTime = 0;
        float startPos[2] = {0, 0}, endPos[2] = {0, 0};
        bool thrown = false, exploded = false;
    };
    std::array<Grenade, Grenades> grenades{};
    std::int32_t item = 0;

private:
    UnitHandles GetTargets(const Unit& author) const;
    void StrikeTick(const UnitPtr& author);
    void WavesTick(const UnitPtr& author);
    void GrenadeTick(const UnitPtr& author);
    void BombardmentTick(const UnitPtr& author);
    void Explode(const UnitPtr& author);
    void Victimise(const UnitPtr& author, const UnitPtr& unit, std::int32_t damage) const;
    float Flight(const Grenade& g) const;

    Traits traits_;
};

namespace Area {
using T = AreaLine::Traits;
using S = AreaLine::Schedule;
using A = AreaLine::Animations;
using V = AreaLine::Victim;

inline T Strike(float hit, float end, A animation, AreaLine::Place place, bool gush, V victim) {
    T t;
    t.hit = hit, t.end = end, t.animation = animation, t.place = place, t.gush = gush, t.victim = victim;
    t.shake = victim != V::Mark;
    if (place == AreaLine::Place::Rift) t.area = AreaLine::Areas::RiftOfLight;
    return t;
}
inline T Rain(A animation, bool sea) {
    T t;
    t.schedule = S::Waves, t.animation = animation, t.area = AreaLine::Areas::FireRain;
    t.everyEnemy = sea;
    t.freeAfterFirst = !sea;
    t.paro = sea ? 1 : 0;
    return t;
}
inline T Lobbed(S schedule) {
    T t;
    t.schedule = schedule;
    t.animation = schedule == S::Grenade ? A::GrenadeThrow : A::Bombardment;
    t.victim = schedule == S::Grenade ? V::MarkAndShortStun : V::Mark;
    return t;
}
}  // namespace Area

class RainOfArrowsEffect : public AreaLine {
public:
    RainOfArrowsEffect()
        : AreaLine(Area::Strike(0.2f, 1.5f, Area::A::HornBlow, Place::FirstPoint, true, Area::V::Mark)) {}
};
class SeaArrowSkyEffect : public AreaLine {
public:
    SeaArrowSkyEffect()
        : AreaLine(Area::Strike(1.1f, 1.5f, Area::A::SpearOfDarkness, Place::SeaSky, true, Area::V::Mark)) {}
};
class RiftOfLightEffect : public AreaLine {
public:
    RiftOfLightEffect()
        : AreaLine(Area::Strike(0.5f, 0.6f, Area::A::RiftOfLight, Place::Rift, false, Area::V::MarkAndPull)) {}
};
class StunningBlacksmithEffect : public AreaLine {
public:
    StunningBlacksmithEffect()
        : AreaLine(Area::Strike(1.3f, 1.4f, Area::A::DeafeningRift, Place::Rift, true, Area::V::MarkAndStun)) {}
};
class StunningRiftEffect : public AreaLine {
public:
    StunningRiftEffect()
        : AreaLine(Area::Strike(0.8f, 0.9f, Area::A::RiftOfLight, Place::Rift, true, Area::V::MarkAndStunBehind)) {}
};
class FireRainEffect : public AreaLine {
public:
    FireRainEffect() : AreaLine(Area::Rain(Area::A::FieryRain, false)) {}
};
class SeaAngerEffect : public AreaLine {
public:
    SeaAngerEffect() : AreaLine(Area::Rain(Area::A::SeaOfAnger, true)) {}
};
class ThrowGrenadeEffect : public AreaLine {
public:
    ThrowGrenadeEffect() : AreaLine(Area::Lobbed(Schedule::Grenade)) {}
};
class CreatorBombardmentEffect : public AreaLine {
public:
    CreatorBombardmentEffect() : AreaLine(Area::Lobbed(Schedule::Bombardment)) {}
};

}  // namespace Controllers::Effects
