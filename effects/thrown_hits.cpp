/*
 * Times thrown projectiles and deals their damage, with traits_ choosing the shape of the throw,
 * the landing, the value rule and the mark. Start fixes positions and deadlines, and Tick polls
 * them in a routine for the shape, which calls Show at the release and Land, Strike or a direct
 * hit once the time has run out. No contact is tested: the picture and the damage are tied only by
 * computed times. Flags keep each throw and each hit from repeating, and Callback adds the mark
 * and any stun or freeze once the dealt amount is known.
 */
#include "effects/thrown_hits.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/tags.h"
#include "economy/models/property.h"
#include "effects/registry.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace Controllers::Effects {

namespace {

// The monster's twister is the same behaviour.
[[maybe_unused]] const bool registered =
    Register<LightTwisterEffect>("LightTwisterEffect") && Register<LightTwisterEffect>("MonsterLightTwisterEffect") &&
    Register<BansheeHitEffect>("BansheeHitEffect") && Register<BatArrowDarknessEffect>("BatArrowDarknessEffect") &&
    Register<SurikenEffect>("SurikenEffect") && Register<ThrowBoomerangEffect>("ThrowBoomerangEffect") &&
    Register<ThrowItemEffect>("ThrowItemEffect") && Register<CheapShotEffect>("CheapShotEffect") &&
    Register<FireBatSpittleEffect>("FireBatSpittleEffect") &&
    Register<JungleMotherFireBreathEffect>("JungleMotherFireBreathEffect") &&
    Register<EricThrowingDaggersEffect>("EricThrowingDaggersEffect") &&
    Register<RobotSawShotEffect>("RobotSawShotEffect") && Register<ThrowCoconutEffect>("ThrowCoconutEffect") &&
    Register<ThrowIceCoconutEffect>("ThrowIceCoconutEffect") && Register<ThrowHarpoonEffect>("ThrowHarpoonEffect") &&
    Register<AreaBleedingEffect>("AreaBleedingEffect") && Register<AreaBurningEffect>("AreaBurningEffect") &&
    Register<AreaFreezingEffect>("AreaFreezingEffect") &&
    Register<MonsterAreaBleedingEffect>("MonsterAreaBleedingEffect") &&
    Register<MonsterAreaBurningEffect>("MonsterAreaBurningEffect") &&
    Register<MonsterAreaFreezingEffect>("MonsterAreaFreezingEffect");

using C = Definitions::CombatAttributeCode;
namespace V = VisualCodes;

// This row and the three below are function-local statics, built at the first call and then
// shared, so none of them is constructed during static initialisation.
const FollowUp& Stun() {
    static const FollowUp row("StunEffect");
    return row;
}
const FollowUp& Freezing() {
    static const FollowUp row("FreezingEffect");
    return row;
}
const FollowUp& Burning() {
    static const FollowUp row("BurningEffect");
    return row;
}
const FollowUp& Bleeding() {
    static const FollowUp row("BleedingEffect");
    return row;
}

// Straight-line length, which divided by a speed gives a flight time: offsets of 3 and 4 give 5,
// and at speed 10 that is 0.5 seconds.
float Distance(const float a[2], const float b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

std::uint8_t Code(V::SpineEffects mark) { return static_cast<std::uint8_t>(mark); }

constexpr float AreaX = 4.0f, AreaY = 3.0f;

}  // namespace

void ThrownHit::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (traits_.itemOfUsable) {
        const auto battleItem = std::dynamic_pointer_cast<Entites::BattleItem>(author->CurrentUsable());
        // Stays 0 when the usable in hand is no battle item or carries no item, since the cast
        // then yields null.
        item = battleItem && battleItem->Item ? battleItem->Item->Prototype : 0;
    } else {
        item = traits_.itemType;
    }
    const float now = Now();
    const auto shape = traits_.shape;
    // The harpoon uses its own offsets and fixed delays. Its hit comes HarpoonHit after the
    // release however far the target stands; the distance only changes the flight time given to
    // Show. Its animation is left to TickHarpoon.
    if (shape == Shape::Harpoon) {
        startPos[0] = author->PosX - 1.0f, startPos[1] = author->PosY;
        endPos[0] = target->PosX + 0.5f, endPos[1] = target->PosY;
        destinationTime = traits_.animationTime + Distance(startPos, endPos) / traits_.speed;
        endAnimationTime = now + HarpoonRelease;
        applyEffectTime = endAnimationTime + HarpoonHit;
        return;
    }
    endAnimationTime = now + traits_.animationTime;
    author->SetAnimation(static_cast<std::uint8_t>(traits_.animation), false);
    startPos[0] = author->PosX + traits_.startOffset[0], startPos[1] = author->PosY + traits_.startOffset[1];
    if (traits_.boomerangPoint) {
        startPos[1] += 1.1f;
        // Half a unit towards the target: an author on the target's right starts further left, any
        // other further right.
        startPos[0] += author->PosX > target->PosX ? -0.5f : 0.5f;
    }
    // Replaces the x offset set above with one unit in the direction of the author's Flip; y keeps
    // its offset.
    if (shape == Shape::DaggerStep) startPos[0] = author->PosX + (author->Flip ? -1.0f : 1.0f);
    endPos[0] = target->PosX, endPos[1] = target->PosY;
    destinationTime = Distance(startPos, endPos) / traits_.speed;
    // Elsewhere the time includes the wind-up, because it is added to now. A distance of 6 at
    // speed 12 with a wind-up of 0.4 gives 0.9. The coconut keeps the bare 0.5, since TickCoconut
    // counts from endAnimationTime.
    if (shape != Shape::Coconut) destinationTime += traits_.animationTime;
    applyEffectTime = now + destinationTime + traits_.hitShift;
    applyEffectTime2 = applyEffectTime + SecondBladeDelay;
    // The duration is overwritten from the wind-up, leaving 3 seconds after the release for the
    // saws' flight.
    if (shape == Shape::TwoSaws) Model->Duration = traits_.animationTime + 3.0f;
}

void ThrownHit::Tick() {
    auto author = Autor();
    auto target = Target();
    // Without both units nothing advances, so a projectile already on its way does not land
    // either.
    if (!author || !target) return;
    switch (traits_.shape) {
    case Shape::Coconut: return TickCoconut(author, target);
    case Shape::TwoBlades: return TickTwoBlades(author, target);
    case Shape::TwoSaws: return TickTwoSaws(author, target);
    case Shape::Harpoon: return TickHarpoon(author, target);
    // Shapes without a routine of their own, ReAimed and DaggerStep among them, share TickFixed
    // and differ only in what it recomputes at the release.
    default: return TickFixed(author, target);
    }
}

void ThrownHit::TickFixed(const UnitPtr& author, const UnitPtr& target) {
    // Checked before the interrupt, so a projectile already thrown still lands when its author is
    // interrupted. One not yet thrown never does, because the interrupt sets isCompleted1 and so
    // blocks the throw that this test requires.
    if (Passed(applyEffectTime) && isProjectileThrowed && !isCompleted2) {
        Land(author, target);
        isCompleted2 = true;
        EndAction();
    }
    if (author->Interrupted()) {
        isCompleted1 = true;
        return;
    }
    if (!Passed(endAnimationTime) || isCompleted1) return;
    if (traits_.shape == Shape::ReAimed) {
        startPos[0] = author->PosX, startPos[1] = author->PosY;
    }
    // Every shape but Fixed aims again at the release, at the spot where the target stands now.
    // The wind-up is over, so only the flight counts: a distance of 6 at speed 12 lands 0.5
    // seconds from now, plus hitShift. Fixed keeps the values from Start even if the target has
    // moved.
    if (traits_.shape != Shape::Fixed) {
        endPos[0] = target->PosX, endPos[1] = target->PosY;
        destinationTime = Distance(startPos, endPos) / traits_.speed;
        applyEffectTime = Now() + destinationTime + traits_.hitShift;
    }
    Show(*author, *target, traits_.projectile, destinationTime);
    isCompleted1 = isProjectileThrowed = true;
    // There is no hit to wait for, so the action ends with the throw; Land returns at once for
    // this landing.
    if (traits_.landing == Landing::ThrowOnly) EndAction();
}

void ThrownHit::TickCoconut(const UnitPtr& author, const UnitPtr& target) {
    if (breakSkill) return;
    if (author->Interrupted()) {
        // Before the throw an interrupt breaks the skill for good, as breakSkill is not reset in
        // this routine. After it only the action is cleared and the coconut still lands.
        if (!isProjectileThrowed) breakSkill = true;
        ClearAction(*this);
        if (breakSkill) return;
    }
    if (Passed(endAnimationTime) && !isProjectileThrowed) {
        Show(*author, *target, traits_.projectile, destinationTime);
        isProjectileThrowed = true;
        ClearAction(*this);
    }
    // destinationTime is flight alone here. With a start at 10, a wind-up of 0.4 and a flight of
    // 0.5, the throw comes at 10.4 and the landing at 10.9.
    if (Passed(endAnimationTime + destinationTime) && !isCompleted2) {
        isCompleted2 = true;
        Land(author, target);
        EndAction();
    }
}

void ThrownHit::TickTwoBlades(const UnitPtr& author, const UnitPtr& target) {
    // Each blade deals the full Value and waits for its own throw flag. Both hits come before the
    // interrupt check, so blades in the air still strike.
    if (Passed(applyEffectTime) && isProjectileThrowed && !isCompleted2) {
        isCompleted2 = true;
        Strike(author, target, Model->Value);
    }
    if (Passed(applyEffectTime2) && isProjectileThrowed2 && !isCompleted2a) {
        isCompleted2a = true;
        Strike(author, target, Model->Value);
    }
    if (author->Interrupted()) {
        isCompleted1 = true;
        return;
    }
    if (Passed(endAnimationTime) && !isCompleted1) {
        Show(*author, *target, traits_.projectile, destinationTime);
        isCompleted1 = isProjectileThrowed = true;
    }
    // The second throw trails the first by the same SecondBladeDelay that separates the two hit
    // deadlines, so both blades get equal flight times.
    if (Passed(endAnimationTime + SecondBladeDelay) && !isCompleted1a) {
        Show(*author, *target, traits_.second, destinationTime);
        isCompleted1a = isProjectileThrowed2 = true;
        ClearAction(*this);
    }
}

void ThrownHit::TickTwoSaws(const UnitPtr& author, const UnitPtr& target) {
    // This return stands before the hits, so in this shape an interrupt holds back saws already
    // thrown for as long as it lasts.
    if (author->Interrupted()) {
        ClearAction(*this);
        return;
    }
    // Both saws share one deadline and strike in the same tick, each for the full Value, so the
    // target takes two separate hits rather than one of double size.
    if (Passed(applyEffectTime) && isProjectileThrowed) {
        if (!isCompleted2) {
            isCompleted2 = true;
            Strike(author, target, Model->Value);
        }
        if (!isCompleted2a) {
            isCompleted2a = true;
            Strike(author, target, Model->Value);
        }
    }
    if (author->Interrupted()) {
        isCompleted1 = true;
    } else if (Passed(endAnimationTime) && !isCompleted1) {
        Show(*author, *target, traits_.projectile, destinationTime);
        Show(*author, *target, traits_.second, destinationTime);
        isCompleted1 = isProjectileThrowed = true;
    }
}

void ThrownHit::TickHarpoon(const UnitPtr& author, const UnitPtr& target) {
    if (author->Interrupted()) {
        EndAction();
        return;
    }
    // isThrowed marks the start of the animation, not the release, which has isProjectileThrowed.
    // It keeps the animation from being set again on each tick.
    if (!isThrowed) {
        author->SetAnimation(static_cast<std::uint8_t>(traits_.animation), false);
        isThrowed = true;
    }
    if (Passed(endAnimationTime) && !isProjectileThrowed) {
        Show(*author, *target, traits_.projectile, destinationTime);
        isProjectileThrowed = true;
        ClearAction(*this);
        // Leaving here puts the hit on a later tick than the throw, even if both deadlines have
        // passed.
        return;
    }
    // No callback: the hit shows no mark and stuns nobody.
    if (Passed(applyEffectTime) && !isCompleted2) {
        isCompleted2 = true;
        auto settings = SettingsOf(*Model, Model->Value);
        if (auto* combat = Rules()) combat->DealDirectDamage(author, target, settings, nullptr);
        EndAction();
    }
}

// Only sends the picture; no damage depends on it. The start point and item come from the effect's
// fields, and the author's id is replaced by 0 unless the traits ask for it.
void ThrownHit::Show(Unit& author, const Unit& target, Projectiles projectile, float flight) const {
    author.ShowProjectile(static_cast<std::uint8_t>(projectile), startPos[0], startPos[1], target.ID, flight, item,
                          traits_.authorId ? author.ID : std::int16_t{0}, std::int16_t{0});
}

void ThrownHit::Land(const UnitPtr& author, const UnitPtr& target) {
    const auto& m = *Model;
    // Bleeding and burning landings apply their follow-up with Value as its strength and deal no
    // direct hit. Only Landing::Strike goes on to the code below the switch.
    switch (traits_.landing) {
    case Landing::ThrowOnly: return;
    case Landing::Bleeding:
        HitMark(*target, *author, Code(SpineEffects::bomb02));
        Bleeding().Apply(target, author, m.Value, 0, m.DamageCode, m.Elements, m.Characteristic, m.FullDuration);
        return;
    case Landing::MonsterBurning:
        HitMark(*target, *author, Code(SpineEffects::bomb03));
        Burning().Apply(target, author, m.Value, 0, m.DamageCode, m.Elements, m.Characteristic, m.FullDuration);
        return;
    case Landing::AreaBurning: {
        HitMark(*target, *author, Code(SpineEffects::bomb03));
        target->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::ShieldSphereBlast), true, 0);
        const auto team = author->Team;
        // The box is centred on where the target stands at the landing, not on the endPos the
        // throw was aimed at, and units of the author's team are left out.
        for (const auto& unit : UnitsInBox(*target, target->PosX, target->PosY, AreaX, AreaY,
                                           [team](const Unit& u) { return u.Team != team; }))
            Burning().Apply(unit, author, m.Value, 0, m.DamageCode, m.Elements, m.Characteristic, m.FullDuration);
        return;
    }
    case Landing::Strike: break;
    }
    // Held in 64 bits, which leaves room for the doubling and the bonus.
    std::int64_t value = m.Value;
    // Equal flips mean both units face the same way; a Value of 40 then strikes for 80.
    if (traits_.value == ValueRule::DoubleOnEqualFlip && author->Flip == target->Flip) value *= 2;
    if (traits_.value == ValueRule::ShadowBlade) {
        Log::Info("Cheap Shot attack!");
        auto& tags = author->Tags;
        // The tag is spent by the hit: with a Value of 100 and a bonus of 25 this throw strikes
        // for 125, and the next for 100 unless the tag has been set again. Only the first matching
        // entry is erased.
        if (const auto it = std::find(tags.begin(), tags.end(), Models::Tags::ShadowBladeCasted); it != tags.end()) {
            Log::Info("Tags.Contains(Models.Tags.ShadowBladeCasted");
            const std::int32_t bonus = author->CombatAttribute(C::ShadowBladeDamageBonus);
            tags.erase(it);
            Log::Info("Damage bonus + skill reload!");
            value += bonus;
        }
        Log::Info("{}", value);
    }
    Strike(author, target, value);
    // Shown whatever the strike dealt, unlike the marks in Callback, which need a positive amount.
    if (traits_.value == ValueRule::ShadowBlade) HitMark(*target, *author, Code(SpineEffects::blood01));
    // Value went into the direct hit, so SecondValue sets the strength of the burning. Neither
    // follow-up here depends on the damage dealt.
    if (traits_.after == After::Burning)
        Burning().Apply(target, author, m.SecondValue, 0, m.DamageCode, m.Elements, m.Characteristic, m.FullDuration);
    if (traits_.after == After::Freezing) Freezing().Apply(target, author, 0, 0, m.FullDuration);
}

void ThrownHit::Strike(const UnitPtr& author, const UnitPtr& target, std::int64_t value) {
    // Built anew for each strike, so two blades or saws do not share one settings object.
    auto settings = SettingsOf(*Model, value);
    auto* combat = Rules();
    if (!combat) return;
    // Without a mark there is nothing to do after the hit, so no callback is passed. The other
    // branch captures this, so the effect must still exist when the callback runs.
    if (traits_.mark == Mark::None) combat->DealDirectDamage(author, target, settings, nullptr);
    else combat->DealDirectDamage(author, target, settings, [this](std::int32_t amount) { Callback(amount); });
}

void ThrownHit::Callback(std::int32_t amount) {
    auto author = Autor();
    auto target = Target();
    // A hit that dealt nothing leaves no mark and neither stuns nor freezes. The units are looked
    // up again because the callback receives only the amount.
    if (amount <= 0 || !author || !target) return;
    const float full = Model->FullDuration;
    switch (traits_.mark) {
    case Mark::None: return;
    case Mark::Blood01: HitMark(*target, *author, Code(SpineEffects::blood01)); return;
    case Mark::Bomb04Stun:
        HitMark(*target, *author, Code(SpineEffects::bomb04));
        Stun().Apply(target, author, 0, 0, full);
        return;
    case Mark::Blood02Stun:
        HitMark(*target, *author, Code(SpineEffects::blood02));
        // Equal flips triple the stun: a FullDuration of 2 lasts 6 when both face the same way and
        // 2 otherwise.
        Stun().Apply(target, author, 0, 0, author->Flip == target->Flip ? 3.0f * full : full);
        return;
    case Mark::Bomb01Freeze:
        HitMark(*target, *author, Code(SpineEffects::bomb01));
        Freezing().Apply(target, author, 0, 0, full);
        return;
    }
}

}  // namespace Controllers::Effects
