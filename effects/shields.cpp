/*
 * Runs the effects that give a unit a shield, a block or extra resistances. Shield grants do not
 * touch the shield record themselves: they apply a separate timed TemporaryShieldEffect, which
 * adds its amount on start and takes it off on finish. Start methods work out amounts and
 * deadlines, and Tick methods compare those deadlines with the clock, so flags such as
 * stepCompleted keep a step from running twice. Records of a unit's attributes are held weakly and
 * must be locked before each use, since they may be gone by then.
 */
#include "effects/shields.h"

#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "core/models/attribute.h"
#include "effects/registry.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace Controllers::Effects {

namespace {

// Registration happens while statics are initialised, and two classes serve two names each. The &&
// chain stops at the first Register that returns false, leaving the names after it unregistered.
[[maybe_unused]] const bool registered =
    Register<TemporaryShieldEffect>("TemporaryShieldEffect") && Register<RaiseShieldEffect>("RaiseShieldEffect") &&
    Register<RaiseShieldEffect>("LucasSheildProtectionEffect") &&
    Register<PharmacistShieldEffect>("PharmacistShieldEffect") && Register<DivineShieldEffect>("DivineShieldEffect") &&
    Register<ExplosionShieldEffect>("ExplosionShieldEffect") && Register<DoubleShieldEffect>("DoubleShieldEffect") &&
    Register<IceSkinEffect>("IceSkinEffect") && Register<ProtectorSheildUpEffect>("ProtectorSheildUpEffect") &&
    Register<ProtectorSheildUpEffect>("ThugProtectivePositionEffect") &&
    Register<ProtectiveAuraEffect>("ProtectiveAuraEffect");

namespace V = VisualCodes;
using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;

constexpr auto Sphere = static_cast<std::uint8_t>(V::ParticleEffects::ShieldSphere);

// Raises the health event with a change of 0, so its subscribers run after a shield change
// although health stays the same.
void Reannounce(Entites::Unit& target, Entites::Unit* author) { target.OnHealthChanged.Invoke(target, 0, author, 0); }

}  // namespace

void TemporaryShieldEffect::Start() {
    auto target = Target();
    if (!target) return;
    auto record = CombatRecord(*target, C::Shield, true);
    attribute = record;
    // Adds to whatever shield is already there: 50 held and 120 granted give 170.
    record->Value.SetValue(Sum(record->Value.Value(), Model->Value));
    Reannounce(*target, Autor().get());
    target->ShowParticleEffect(Sphere, true, 0);
}

void TemporaryShieldEffect::Finish() {
    auto target = Target();
    auto record = attribute.lock();
    if (!target || !record) return;
    // Takes off the full grant, however much of it damage has used up, and the floor keeps the
    // record from going negative: a grant of 100 with 30 left gives -70, stored as 0. The value is
    // widened before the minus so that the negation cannot overflow.
    record->Value.SetValue(std::max<std::int32_t>(0, Sum(record->Value.Value(), -static_cast<std::int64_t>(Model->Value))));
    Reannounce(*target, Autor().get());
    target->ShowParticleEffect(Sphere, false, 0);
}

// Silently grants nothing when the row, the effects manager or the receiver is missing. The amount
// travels as the new effect's value, so it must be final here.
void ShieldGrant::Grant(const UnitPtr& receiver, const UnitPtr& author, std::int32_t amount, float duration) {
    static const FollowUp row("TemporaryShieldEffect");
    const auto* definition = row.Row();
    auto* effects = App::Manager<Managers::Effects>();
    if (definition && effects && receiver) effects->Apply(*definition, receiver, author, amount, 0, duration, false, false);
}

void ShieldGrant::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    const float now = Now();
    switch (kind_) {
    case Kind::Raise:
        // A percentage of the author's constitution: 200 with a value of 15 gives 30. The grant
        // follows at once, and endTime only limits how long the action lasts.
        shield = HalfToEven(static_cast<float>(author->Attribute(A::Constitution)) * static_cast<float>(Model->Value) /
                            100.0f);
        endTime = now + 1.0f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::RaiseShield), false);
        Grant(target, author, shield, Model->FullDuration);
        return;
    case Kind::Pharmacist:
        shield = HalfToEven(static_cast<float>(author->Attribute(A::Constitution)) * static_cast<float>(Model->Value) /
                            100.0f);
        // The shield amount is fixed now but granted by Tick after 1.733 s; the action ends one
        // second later, at 2.733 s.
        animationEnd = now + 1.733f;
        endTime = animationEnd + 1.0f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::FrostFlash), false);
        return;
    case Kind::Divine: nextTickTime = now + static_cast<float>(Model->SecondValue); return;
    case Kind::Explosion:
        shieldAttribute = CombatRecord(*target, C::Shield, true);
        // Starts as already exploded so that a target without a shield does not blast on the first
        // tick.
        exploded = true;
        return;
    case Kind::Double:
        if (auto proxy = FindAuthorProxy(*Model)) {
            ShieldAccEvent event;
            // Turns a percentage bonus into a multiplier: a value of 50 sends 1.5.
            event.acc = static_cast<float>(Model->Value + 100) / 100.0f;
            SendTo(proxy->Connection, event);
        }
        return;
    }
}

void ShieldGrant::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    switch (kind_) {
    case Kind::Raise:
        if (!stepCompleted && (author->Interrupted() || Passed(endTime))) {
            stepCompleted = true;
            EndAction();
        }
        return;
    case Kind::Pharmacist:
        // Must come before the grant: an interruption sets stepCompleted, which blocks the grant
        // below in the same tick. Once granted, the shield is not withdrawn here.
        if (author->Interrupted() && !stepCompleted) {
            stepCompleted = true;
            EndAction();
        }
        // Does not look at endTime, so a late tick that has passed both deadlines still grants the
        // shield and then ends the action.
        if (Passed(animationEnd) && !doneAnimation && !stepCompleted) {
            doneAnimation = true;
            Grant(target, author, shield, Model->FullDuration);
        }
        if (Passed(endTime) && !stepCompleted) {
            stepCompleted = true;
            EndAction();
        }
        return;
    case Kind::Divine: {
        if (!Passed(nextTickTime)) return;
        // Widened before multiplying to avoid 32-bit overflow; the division drops the fraction, so
        // 155 at 10 percent gives 15.
        const std::int64_t amount =
            static_cast<std::int64_t>(author->Attribute(Model->Characteristic)) * Model->Value / 100;
        if (const auto battle = target->Battle.lock())
            for (const auto& handle : battle->Units)
                if (auto unit = handle.lock(); unit && unit->Team == author->Team)
                    Grant(unit, author, Sum(0, amount), 6.0f);
        // Counted from the current time, so a late tick delays the following grants instead of
        // causing several in a row.
        nextTickTime = Now() + static_cast<float>(Model->SecondValue);
        return;
    }
    case Kind::Explosion: {
        const auto record = shieldAttribute.lock();
        if (!record) return;
        // A shield above zero arms the blast and the drop to zero fires it once; a new shield arms
        // it again. Only the value is checked, so a shield that expires sets it off just as a
        // broken one does.
        if (record->Value.Value() > 0) exploded = false;
        else if (!exploded) {
            exploded = true;
            Explode(author, target);
        }
        return;
    }
    case Kind::Double: return;
    }
}

void ShieldGrant::Explode(const UnitPtr& author, const UnitPtr& target) {
    author->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::ShieldSphereBlast), true, 0);
    const auto team = author->Team;
    // The box is centred on the target, but sides are judged by the author's team.
    auto victims = UnitsInBox(*target, target->PosX, target->PosY, 4.0f, 3.0f,
                              [team](const Unit& unit) { return unit.Team != team; });
    auto settings = SettingsOf(*Model, Model->Value);
    if (auto* combat = Rules()) combat->DealMassDamage(target, Handles(victims), settings, nullptr, nullptr);
}

void ShieldGrant::Finish() {
    // Only these two kinds play an animation and end an action, so the others have nothing to
    // clear and Cancel leaves them to the base class.
    if (kind_ == Kind::Raise || kind_ == Kind::Pharmacist) ClearAction(*this);
}

void ShieldGrant::Cancel() {
    if (kind_ == Kind::Raise || kind_ == Kind::Pharmacist) return Finish();
    EffectController::Cancel();
}

void BlockStance::Start() {
    auto author = Autor();
    if (!author) return;
    const float now = Now();
    wait1 = now + 0.05f;
    // Includes the 0.05 s wind-up so the block keeps its full duration: with 3 s it is due on at
    // 0.05 and off at 3.05.
    endActionTime = now + 0.05f + Model->FullDuration;
    author->SetFlip(author->Team == 2);
    if (iceSkin_) author->OnChangeSpineSkin.Invoke(*author, "monkey3");
    else author->SetAnimation(static_cast<std::uint8_t>(V::Animations::DefensiveStance), false);
}

void BlockStance::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (author->Interrupted()) {
        Log::Info("------------PROTECTION IS INTERRUPTED---------------");
        // Marks the wind-up as done so that a later tick cannot raise the block after the
        // interruption.
        step1Complete = true;
        Finish();
        EndAction();
        return;
    }
    if (Passed(wait1) && !step1Complete) {
        step1Complete = true;
        target->SetAttribute(iceSkin_ ? A::AllBlock : A::FrontBlock, 1);
    }
    if (step1Complete && !endAction && Passed(endActionTime)) {
        Finish();
        endAction = true;
        EndAction();
    }
}

void BlockStance::Finish() {
    // Must clear the same attribute that Tick set, so both choose it by iceSkin_. It writes 0
    // rather than subtracting, so a repeated call leaves the block at 0.
    if (auto target = Target()) target->SetAttribute(iceSkin_ ? A::AllBlock : A::FrontBlock, 0);
    ClearAction(*this);
    if (auto author = Autor(); author && iceSkin_) author->OnChangeSpineSkin.Invoke(*author, "monkey2");
}

void ProtectiveAuraEffect::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    // Computed once, so the amount taken away later equals the amount added even if the author's
    // attribute changes meanwhile.
    value = ShareUp(Model->Value, author->Attribute(Model->Characteristic));
    physRes = AttributeRecord(*target, A::PhysicalResistance, true);
    magRes = AttributeRecord(*target, A::MagicResistance, true);
}

void ProtectiveAuraEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    // Waits until something subscribes to the event, then shows the area a single time.
    if (!isEffect && author->OnShowAreaEffect.HasSubscribers()) {
        isEffect = true;
        author->ShowAreaEffect(static_cast<std::uint8_t>(V::AreaSpineEffects::Pictogramm), author->DefaultPosX,
                               author->DefaultPosY, 1.0f, false, 0);
    }
    // Distance is measured from the target's own default position, not from the author.
    const float dx = std::abs(target->PosX - target->DefaultPosX), dy = std::abs(target->PosY - target->DefaultPosY);
    const auto change = [&](std::int64_t by) {
        for (const auto& handle : {physRes, magRes})
            if (auto record = handle.lock()) record->Value.SetValue(Sum(record->Value.Value(), by));
    };
    // Both axes must be inside to gain the bonus, while leaving on either one loses it. Exactly on
    // the edge nothing changes: with rangeX at 2, 1.9 can add, 2.0 keeps the current state and 2.1
    // removes. The buffed flag makes additions and removals alternate, so the bonus never stacks.
    if (!buffed && dx < rangeX && dy < rangeY) {
        change(value);
        buffed = true;
        return;
    }
    if (buffed && (dx > rangeX || dy > rangeY)) {
        change(-static_cast<std::int64_t>(value));
        buffed = false;
    }
}

}  // namespace Controllers::Effects
