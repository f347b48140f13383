/*
 * Drives area attacks on one of four timetables chosen by the traits. Start stores the spawn
 * points, computes the due times and, for all but the single strike, sets the model's Duration to
 * cover them. Tick hands over to the routine for the schedule, which compares those times with the
 * clock and uses flags or a counter to run each step once. Targets are gathered anew by GetTargets
 * whenever damage is dealt, not at the cast. Strikes and explosions pass each damaged unit to
 * Victimise for its mark and follow-up, while waves deal damage alone.
 */
#include "effects/area_lines.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "economy/models/property.h"
#include "effects/registry.h"
#include "platform/random/random.h"

#include <cmath>

namespace Controllers::Effects {

namespace {

// The fire bats' rain is the same behaviour.
[[maybe_unused]] const bool registered =
    Register<RainOfArrowsEffect>("RainOfArrowsEffect") && Register<SeaArrowSkyEffect>("SeaArrowSkyEffect") &&
    Register<RiftOfLightEffect>("RiftOfLightEffect") && Register<StunningBlacksmithEffect>("StunningBlacksmithEffect") &&
    Register<StunningRiftEffect>("StunningRiftEffect") && Register<FireRainEffect>("FireRainEffect") &&
    Register<FireRainEffect>("FireBatRainEffect") && Register<SeaAngerEffect>("SeaAngerEffect") &&
    Register<ThrowGrenadeEffect>("ThrowGrenadeEffect") && Register<CreatorBombardmentEffect>("CreatorBombardmentEffect");

using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;
namespace V = VisualCodes;

// Built on first use, so no static in another source file has to be initialised before it.
const FollowUp& Stun() {
    static const FollowUp row("StunEffect");
    return row;
}
const FollowUp& Attraction() {
    static const FollowUp row("AttractionEffect");
    return row;
}

// These are seconds and units per second, except Lying, which multiplies the flight to get the
// landing time: a flight of 0.4 s puts the grenade down after 0.5 s.
constexpr float GrenadeAnimation = 1.2f, GrenadeSpeed = 22.0f, BombardmentAnimation = 0.45f,
                BombardmentSpeed = 17.0f, DeltaThrow = 0.15f, Lying = 1.25f, GrenadeStun = 2.0f, PullTime = 10.0f;
constexpr float LandingX = 0.690192f;

std::uint8_t Code(V::SpineEffects mark) { return static_cast<std::uint8_t>(mark); }

float Distance(const float a[2], const float b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

// The aimed unit is the starting point of the search, so once it is gone the list is empty and the
// hit finds nobody, though the timetable carries on.
UnitHandles AreaLine::GetTargets(const Unit& author) const {
    auto target = Target();
    if (!target) return {};
    const auto team = author.Team;
    if (traits_.everyEnemy) return UnitsWhere(*target, [team](const Unit& unit) { return unit.Team != team; });
    return UnitsWhere(*target, [this, team](const Unit& unit) { return points.Beyond(unit, team); });
}

void AreaLine::Start() {
    auto author = Autor();
    if (!author) return;
    const float now = Now();
    // This must come first: turning the author, the landing points and the line test in GetTargets
    // all read points.
    points = EnemySpawnPoints::Of(*author);
    author->SetAnimation(static_cast<std::uint8_t>(traits_.animation), false);
    const float full = Model->FullDuration;
    switch (traits_.schedule) {
    case Schedule::Strike:
        wait1 = now + traits_.hit, wait2 = now + traits_.end;
        points.Turn(*author);
        return;
    case Schedule::Waves:
        wait1 = now + 0.2f;
        // With a FullDuration of 3, waves fall due 0.2, 1.2, 2.2 and 3.2 s after the start, and
        // the extra 0.3 keeps the last one inside the 3.3 s duration.
        Model->Duration = full + 0.3f;
        points.Turn(*author);
        return;
    case Schedule::Grenade: {
        const auto battleItem = std::dynamic_pointer_cast<Entites::BattleItem>(author->CurrentUsable());
        // The item is read at the cast and kept for the throw; it is 0 when the current usable is
        // not a battle item or holds no item.
        item = battleItem && battleItem->Item ? battleItem->Item->Prototype : 0;
        auto& g = grenades[0];
        g.startPos[0] = author->PosX - 0.3f, g.startPos[1] = author->PosY + 2.3f;
        g.endPos[0] = points.point2[0] + LandingX, g.endPos[1] = points.point1[1] + 0.540596f;
        const float flight = Flight(g);
        // The last second is slack for the explosion, which comes after 1.25 flights rather than
        // one. With a FullDuration of 2 and a flight of 0.8, it explodes at 1.2 + 1.0 + 2 = 4.2 s,
        // within a Duration of 5.0 s.
        Model->Duration = full + GrenadeAnimation + flight + 1.0f;
        g.endAnimationTime = now + GrenadeAnimation;
        g.destinationTime = g.endAnimationTime + flight * Lying;
        g.explosionTime = g.destinationTime + full;
        return;
    }
    case Schedule::Bombardment: {
        auto& chance = author->Chance();
        for (int i = 0; i < Grenades; ++i) {
            auto& g = grenades[static_cast<std::size_t>(i)];
            g.startPos[0] = author->PosX + (i % 2 == 0 ? 0.4f : -2.0f), g.startPos[1] = author->PosY + 1.8f;
            // Two separate statements fix the order of the draws, x before y, grenade by grenade.
            // Reordering them would change where the grenades land for the same random sequence.
            const float r1 = chance.Range(0.0f, 3.1f);
            const float r2 = chance.Range(-3.1f, 1.0f);
            g.endPos[0] = points.point2[0] + LandingX + r1, g.endPos[1] = points.point1[1] + 0.040596f + r2;
            // The six throws are staggered, leaving 0.45, 0.60 and so on up to 1.20 s after the
            // start.
            g.endAnimationTime = now + BombardmentAnimation + DeltaThrow * static_cast<float>(i);
            g.destinationTime = g.endAnimationTime + Flight(g) * Lying;
            g.explosionTime = g.destinationTime + full;
        }
        // This has to follow the loop, since it needs the points of the first grenade. That one
        // flight stands for all six: with flights of 0.8 s the last explosion comes at
        // FullDuration + 2.2 and the Duration is FullDuration + 3.15.
        Model->Duration =
            full + BombardmentAnimation + DeltaThrow * static_cast<float>(Grenades) + Flight(grenades[0]) + 1.0f;
        return;
    }
    }
}

// 11 units at the single grenade's 22 take 0.5 s. The points do not change after Start, so the
// flight sent with the projectile matches the one used for the due times.
float AreaLine::Flight(const Grenade& g) const {
    const float speed = traits_.schedule == Schedule::Grenade ? GrenadeSpeed : BombardmentSpeed;
    return Distance(g.startPos, g.endPos) / speed;
}

void AreaLine::Tick() {
    auto author = Autor();
    if (!author) return;
    switch (traits_.schedule) {
    case Schedule::Strike: return StrikeTick(author);
    case Schedule::Waves: return WavesTick(author);
    case Schedule::Grenade: return GrenadeTick(author);
    case Schedule::Bombardment: return BombardmentTick(author);
    }
}

void AreaLine::StrikeTick(const UnitPtr& author) {
    if (author->Interrupted()) {
        // Marking both steps done stops a later tick from striking or ending the action again.
        step1Complete = step2Complete = true;
        EndAction();
        return;
    }
    if (!step1Complete && Passed(wait1)) {
        step1Complete = true;
        const auto targets = GetTargets(*author);
        const float factor = Now() - author->LastBlockTime() < BlockWindow ? BlockFactor : 1.0f;
        // A block within the last 5 s raises the value by half, rounded up, and the gush bonus is
        // added afterwards without being multiplied: 101 becomes 152, and a bonus of 10 makes it
        // 162.
        std::int64_t value = Truncated(std::ceil(static_cast<float>(Model->Value) * factor));
        const std::int32_t gush = author->CombatAttribute(C::AddDamageWhileCrushingGush);
        if (traits_.gush && gush > 0) value += gush;
        auto settings = SettingsOf(*Model, value);
        settings.CanDodge = false;
        const auto area = static_cast<std::uint8_t>(traits_.area);
        // The sky visual has a fixed place for each side and needs no spawn points. The others are
        // skipped when no points were found, but the damage is dealt regardless.
        if (traits_.place == Place::SeaSky) {
            author->ShowAreaEffect(area, author->Team == 1 ? 14.7f : 2.7f, -1.8f, 1.0f, true, 0);
        } else if (points.found) {
            const float x1 = points.point1[0];
            // The rift is pushed 2 further from the centre on either side: 5 becomes 7 and -5
            // becomes -7.
            const float x = traits_.place == Place::Rift ? (x1 > 0 ? x1 + 2.0f : x1 - 2.0f) : x1;
            author->ShowAreaEffect(area, x, points.point1[1], 1.0f, false, 0);
        }
        // total stays empty unless the traits ask for a shake. The weak pointer means this
        // callback does not keep the author alive, and a vanished author is skipped.
        Managers::Combat::Callback total;
        if (traits_.shake)
            total = [weak = std::weak_ptr<Unit>(author)](std::int32_t sum) {
                if (auto unit = weak.lock(); unit && sum > 0) unit->OnShakeScreen(*unit);
            };
        if (auto* combat = Rules())
            combat->DealMassDamage(
                author, targets, settings,
                [this, author](const UnitPtr& unit, std::int32_t damage) { Victimise(author, unit, damage); }, total);
    }
    if (!step2Complete && Passed(wait2)) {
        step2Complete = true;
        EndAction();
    }
}

void AreaLine::WavesTick(const UnitPtr& author) {
    const auto fireRain = static_cast<std::uint8_t>(Areas::FireRain);
    // A rain that frees its author after the first wave ignores interruptions altogether. The
    // other kind stops, and resends its visual with 2 where the first wave sent paro.
    if (!traits_.freeAfterFirst && author->Interrupted()) {
        if (points.found)
            author->ShowAreaEffect(fireRain, points.point1[0], points.point1[1], Model->FullDuration, author->Flip, 2);
        EndAction();
        return;
    }
    // At most one wave runs per tick. If wait1 is 10.2 and the next tick comes at 12.5, the waves
    // due at 11.2 and 12.2 follow on the next two ticks.
    if (!Passed(wait1)) return;
    const auto targets = GetTargets(*author);
    auto settings = SettingsOf(*Model, Model->Value);
    settings.CanDodge = false;
    if (cnt == 0 && points.found)
        author->ShowAreaEffect(fireRain, points.point1[0], points.point1[1], Model->FullDuration, author->Flip,
                               traits_.paro);
    if (auto* combat = Rules()) combat->DealMassDamage(author, targets, settings, nullptr, nullptr);
    // A fixed cadence from the previous due time, not from now.
    wait1 += 1.0f;
    // Finish just clears the action here, so the author is free while the waves go on. cnt must be
    // raised after this test, as both first-wave checks rely on it still being 0.
    if (traits_.freeAfterFirst && cnt == 0) Finish();
    ++cnt;
}

void AreaLine::GrenadeTick(const UnitPtr& author) {
    auto& g = grenades[0];
    // An interruption matters only until the throw is due. After that the grenade explodes
    // whatever happens to the author's action.
    if (Now() < g.endAnimationTime && author->Interrupted()) {
        EndAction();
        return;
    }
    if (Passed(g.endAnimationTime) && !g.thrown) {
        g.thrown = true;
        if (points.found) {
            if (author->Team != 1) author->SetFlip(true);
            author->ShowProjectile(static_cast<std::uint8_t>(V::Projectiles::Grenade), g.startPos[0], g.startPos[1],
                                   g.endPos[0], g.endPos[1], Flight(g), Model->FullDuration, item);
        }
    }
    if (Passed(g.explosionTime) && !g.exploded) {
        g.exploded = true;
        Explode(author);
        EndAction();
    }
}

void AreaLine::BombardmentTick(const UnitPtr& author) {
    if (author->Interrupted() && !breakSkill) {
        breakSkill = true;
        ClearAction(*this);
    }
    // An interruption holds back the grenades not yet thrown, while the loop below still explodes
    // those already out.
    if (!breakSkill)
        for (auto& g : grenades) {
            if (g.thrown || !Passed(g.endAnimationTime)) continue;
            g.thrown = true;
            if (points.found)
                author->ShowProjectile(static_cast<std::uint8_t>(V::Projectiles::Grenade), g.startPos[0],
                                       g.startPos[1], g.endPos[0], g.endPos[1], Flight(g), Model->FullDuration, 0);
        }
    for (auto& g : grenades) {
        // Nothing in this routine ends the effect after the last explosion, so the Duration set in
        // Start has to outlast it.
        if (!g.thrown || g.exploded || !Passed(g.explosionTime)) continue;
        g.exploded = true;
        Explode(author);
    }
}

// Each call hits the whole target list with the full Value, so a unit beyond the line can be hit
// by every grenade of a bombardment. Unlike strikes and waves, explosions leave CanDodge as
// SettingsOf gives it.
void AreaLine::Explode(const UnitPtr& author) {
    const auto targets = GetTargets(*author);
    auto settings = SettingsOf(*Model, Model->Value);
    if (auto* combat = Rules())
        combat->DealMassDamage(
            author, targets, settings,
            [this, author](const UnitPtr& unit, std::int32_t damage) { Victimise(author, unit, damage); }, nullptr);
}

// A unit that took no damage gets neither the mark nor the follow-up.
void AreaLine::Victimise(const UnitPtr& author, const UnitPtr& unit, std::int32_t damage) const {
    if (damage <= 0 || !unit) return;
    const float full = Model->FullDuration;
    switch (traits_.victim) {
    case Victim::Mark: HitMark(*unit, *author, Code(V::SpineEffects::blood02)); return;
    case Victim::MarkAndPull:
        HitMark(*unit, *author, Code(V::SpineEffects::blood01));
        // Units with a non-zero FatMonster attribute are marked but not pulled.
        if (unit->Attribute(A::FatMonster) == 0) Attraction().Apply(unit, author, 0, 0, PullTime);
        return;
    case Victim::MarkAndStun:
        HitMark(*unit, *author, Code(V::SpineEffects::blood02));
        Stun().Apply(unit, author, 0, 0, full);
        return;
    case Victim::MarkAndStunBehind: {
        HitMark(*unit, *author, Code(V::SpineEffects::blood02));
        const auto aimed = Target();
        // The test looks at the aimed unit, not at the one being hit, so all victims of a strike
        // share the result: with a FullDuration of 2 they are stunned for 6 s, or for 2 s if the
        // aimed unit faces the other way.
        const bool behind = aimed && aimed->Flip == author->Flip;
        Stun().Apply(unit, author, 0, 0, behind ? 3.0f * full : full);
        return;
    }
    case Victim::MarkAndShortStun:
        HitMark(*unit, *author, Code(V::SpineEffects::blood02));
        // For a grenade FullDuration is the time it lies on the ground, so the stun has its own
        // fixed length.
        Stun().Apply(unit, author, 0, 0, GrenadeStun);
        return;
    }
}

}  // namespace Controllers::Effects
