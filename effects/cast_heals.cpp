/*
 * Plays a cast and heals when its deadline passes. Start sets the deadline and animation for the
 * kind, and Tick then does the work once, guarded by stepCompleted. The mass kind heals its whole
 * side and ends at once; the other two pass through BlessAndHeal, the banshee kind only after a
 * second deadline for the ball's flight. An interruption before the first deadline cancels the
 * heal.
 */
#include "effects/cast_heals.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/visual_codes.h"
#include "effects/registry.h"

#include <cmath>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered = Register<MassHealEffect>("MassHealEffect") &&
                                         Register<GiftOfLightEffect>("GiftOfLightEffect") &&
                                         Register<BansheeBlessingEffect>("BansheeBlessingEffect");

namespace V = VisualCodes;
using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;

// Built on first use and shared by both blessing kinds.
const FollowUp& Blessing() {
    static const FollowUp row("BlessingEffect");
    return row;
}

}  // namespace

void CastHeal::Start() {
    auto author = Autor();
    if (!author) return;
    const float now = Now();
    switch (kind_) {
    case Kind::Mass:
        // The field enters as a length of 2 seconds and leaves as a moment in time, so Start may
        // run only once per object.
        castTime = now + castTime;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::MassHealing), false);
        return;
    case Kind::Gift:
        shield = static_cast<std::int32_t>(std::ceil(static_cast<double>(Model->Value)));
        endTime = now + 1.8f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::GiftOfLight), false);
        author->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::GiftOfLight), true, 0);
        return;
    case Kind::Banshee:
        endTime = now + 0.7f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::Cust), false);
        return;
    }
}

// Turns the author towards the target, and does nothing when it targets itself. At equal x the
// author ends up unflipped.
void CastHeal::Face(Unit& author, const Unit& target) const {
    if (author.ID == target.ID) return;
    const bool left = target.PosX < author.PosX;
    if (author.Flip != left) author.SetFlip(left);
}

// The blessing takes its strength from value, the heal from SecondValue, so the two are tuned
// separately.
void CastHeal::BlessAndHeal(const UnitPtr& author, const UnitPtr& target, std::int32_t value) {
    Blessing().Apply(target, author, value, 0, Model->FullDuration);
    ClearAction(*this);
    auto settings = SettingsOf(*Model, Model->SecondValue);
    if (auto* combat = Rules()) combat->Heal(author, target, settings, nullptr);
}

void CastHeal::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (kind_ == Kind::Mass) {
        if (author->Interrupted()) return EndAction();
        if (stepCompleted || !Passed(castTime)) return;
        stepCompleted = true;
        if (const auto battle = target->Battle.lock())
            for (const auto& handle : battle->Units) {
                auto unit = handle.lock();
                if (unit && unit->Team == author->Team &&
                    unit->CombatAttribute(C::Damage) < unit->Attribute(A::Health))
                    LightHeal(author, unit, Model->Value, Model->DamageCode);
            }
        return EndAction();
    }
    // Counts only before the deadline. Once the ball is thrown, stepCompleted is set and an
    // interruption no longer stops it.
    if (author->Interrupted() && !stepCompleted) {
        stepCompleted = true;
        if (kind_ == Kind::Gift)
            author->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::GiftOfLight), false, 0);
        ClearAction(*this);
    }
    if (!stepCompleted) Face(*author, *target);
    if (!stepCompleted && Passed(endTime)) {
        stepCompleted = true;
        if (kind_ == Kind::Gift) return BlessAndHeal(author, target, shield);
        // Flight time is fixed at the throw, even if the target moves: 3 and 4 units apart makes a
        // distance of 5, or 0.25 seconds at speed 20. On itself the author throws no ball and the
        // time is 0.
        destinationTime = std::hypot(author->PosX - target->PosX, author->PosY - target->PosY) / speed;
        endTime2 = Now() + destinationTime;
        thrown = true;
        if (author->ID != target->ID)
            author->ShowProjectile(static_cast<std::int32_t>(V::Projectiles::Healball), author->PosX, author->PosY,
                                   target->ID, destinationTime, 0, std::int16_t{0}, std::int16_t{0});
        ClearAction(*this);
        return;
    }
    // Reached on a later Tick than the throw, since that branch returns.
    if (kind_ == Kind::Banshee && thrown && !stepCompleted2 && Passed(endTime2)) {
        stepCompleted2 = true;
        BlessAndHeal(author, target, Model->Value);
    }
}

void CastHeal::Finish() {
    if (kind_ == Kind::Mass) ClearAction(*this);
}

void CastHeal::Cancel() {
    if (kind_ == Kind::Mass) Finish();
}

}  // namespace Controllers::Effects
