/*
 * Times close-range blows on a single target and reacts to the damage they deal. Start turns
 * delays into clock times and plays the animation, Tick fires whatever has come due, and the
 * combat manager reports the dealt amount to a callback that leads to Landed, where marks and
 * statuses are given. Flags let each step happen once. An interruption sets those flags before the
 * checks below it, so pending blows are dropped and the action ends.
 */
#include "effects/melee_hits.h"

#include "battle/entities/unit.h"
#include "core/app.h"
#include "effects/registry.h"

namespace Controllers::Effects {

namespace {

using SpineEffects = VisualCodes::SpineEffects;
using Animations = VisualCodes::Animations;

std::uint8_t Code(SpineEffects e) { return static_cast<std::uint8_t>(e); }

// Created on first use and kept, so every effect here that causes bleeding shares one row.
const FollowUp& Bleeding() {
    static const FollowUp row("BleedingEffect");
    return row;
}
const FollowUp& Stun() {
    static const FollowUp row("StunEffect");
    return row;
}

// Does nothing when there is no combat manager; the callback is then not called, so no marks or
// statuses follow.
void Strike(const UnitPtr& author, const UnitPtr& target, Managers::Combat::DamageSettings& settings,
            const Managers::Combat::Callback& callback) {
    if (auto* combat = App::Manager<Managers::Combat>()) combat->DealDirectDamage(author, target, settings, callback);
}

// Runs during static initialisation. Each class is registered under its own name, including those
// that add nothing to their base, and the chain breaks off at the first failure.
[[maybe_unused]] const bool registered = Register<BaseHitEffect>("BaseHitEffect") && Register<RhinoRunEffect>("RhinoRunEffect") &&
                        Register<TeleportEffect>("TeleportEffect") && Register<RatBiteBleeding>("RatBiteBleeding") &&
                        Register<ShieldPunchEffect>("ShieldPunchEffect") &&
                        Register<ProtectorSheildHitEffect>("ProtectorSheildHitEffect") &&
                        Register<ShockOfDarknessEffect>("ShockOfDarknessEffect") &&
                        Register<DoubleHitEffect>("DoubleHitEffect") &&
                        Register<DoubleStrikeWrathEffect>("DoubleStrikeWrathEffect") &&
                        Register<LucasDoubleHitEffect>("LucasDoubleHitEffect") &&
                        Register<DoubleHitEffect2>("DoubleHitEffect2") &&
                        Register<HammerBlacksmithEffect>("HammerBlacksmithEffect");

}  // namespace

// ---- the timed strike ----

void TimedStrike::Start() {
    wait1 = Now() + timing_.firstStrike;
    // A one-strike hit leaves wait2 at 0; Tick chooses the course by the same test, so that 0 is
    // not read.
    if (timing_.secondStrike > 0) wait2 = Now() + timing_.secondStrike;
    SendAnimation();
}

void TimedStrike::SendAnimation() {
    if (auto author = Autor()) author->SetAnimation(static_cast<std::uint8_t>(timing_.animation), false);
}

// The product is taken in 64 bits: coefficient 2 with a Value of 1,500,000,000 gives
// 3,000,000,000, too much for 32 bits.
void TimedStrike::Damage(std::int32_t coefficient, const Managers::Combat::Callback& callback) {
    auto settings = SettingsOf(*Model, static_cast<std::int64_t>(coefficient) * Model->Value);
    Strike(Autor(), Target(), settings, callback);
}

// Virtual, and called from the damage callbacks, so a derived hit changes what a blow leaves
// without touching the timing. The strike number only picks the mark here.
void TimedStrike::Landed(std::int32_t strike, std::int32_t amount) {
    auto target = Target();
    auto author = Autor();
    if (amount > 0 && target && author)
        HitMark(*target, *author, Code(strike == 1 ? SpineEffects::blood01 : SpineEffects::blood03));
}

void TimedStrike::Tick() {
    auto author = Autor();
    if (!author || !Target()) return;
    if (timing_.secondStrike > 0) TickTwo(*author);
    else TickOne(*author);
}

void TimedStrike::TickOne(const Unit& author) {
    if (author.Interrupted()) {
        // Marks the strike as done so that it cannot fall on a later tick.
        step1Complete = true;
        EndAction();
    } else if (Passed(wait1) && !step1Complete) {
        step1Complete = true;
        Damage(1, [this](std::int32_t amount) { Landed(1, amount); });
    }
    // Nothing on the one-strike course sets endActionTime, so it is still 0 and the action ends in
    // the same tick as the strike.
    if (step1Complete && !endAction && Passed(endActionTime)) {
        endAction = true;
        EndAction();
    }
}

void TimedStrike::TickTwo(const Unit& author) {
    if (author.Interrupted()) {
        // With both flags set the two strikes below are skipped in this very tick.
        step1Complete = step2Complete = true;
        EndAction();
    }
    if (Passed(wait1) && !step1Complete) {
        step1Complete = true;
        Damage(1, [this](std::int32_t amount) { Landed(1, amount); });
    }
    if (Passed(wait2) && !step2Complete) {
        step2Complete = true;
        Damage(2, [this](std::int32_t amount) { Landed(2, amount); });
        // Counted from the moment the second strike falls, not from the start: with strikes at
        // 0.25 and 0.45 s the action ends at about 0.95 s.
        endActionTime = Now() + 0.5f;
    }
    if (step2Complete && !endAction && Passed(endActionTime)) {
        endAction = true;
        EndAction();
    }
}

void TimedStrike::Finish() { ClearAction(*this); }

// Replaces the base reaction entirely, so the only mark is blood02. The bleeding takes its
// strength from SecondValue, while the bite itself used Value, and it carries the bite's own
// damage code, elements and characteristic.
void RatBiteBleeding::Landed(std::int32_t, std::int32_t amount) {
    auto target = Target();
    auto author = Autor();
    if (amount <= 0 || !target || !author) return;
    HitMark(*target, *author, Code(SpineEffects::blood02));
    Bleeding().Apply(target, author, Model->SecondValue, 0, Model->DamageCode, Model->Elements, Model->Characteristic,
                     Model->FullDuration);
}

// ---- the shield punch ----

void ShieldPunchEffect::Start() {
    // The blow falls at 0.35 s and the action ends at 0.5 s.
    wait1 = Now() + 0.35f;
    wait2 = Now() + 0.5f;
    if (auto author = Autor()) {
        author->SetAnimation(static_cast<std::uint8_t>(Animations::ShieldPunch), false);
        HitMark(*author, *author, Code(SpineEffects::ShieldPunch01));
    }
}

void ShieldPunchEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (author->Interrupted()) {
        // Setting both flags drops a blow still pending and keeps the closing step below from
        // running as well.
        stepComplete = true;
        animationComplete = true;
        EndAction();
    }
    if (Passed(wait1) && !stepComplete) {
        auto settings = SettingsOf(*Model, Model->Value);
        settings.IncludeStun = true;
        Strike(author, target, settings, [this](std::int32_t amount) { Landed(amount); });
        stepComplete = true;
    }
    if (Passed(wait2) && !animationComplete) {
        animationComplete = true;
        EndAction();
    }
}

// Needs a blow that dealt damage and both units still present. An immortal target is spared the
// stun but still gets both marks.
void ShieldPunchEffect::Landed(std::int32_t amount) {
    auto author = Autor();
    auto target = Target();
    if (amount <= 0 || !author || !target) return;
    if (!target->IsImmortal()) Stun().Apply(target, author, 2, 0, Model->FullDuration);
    HitMark(*target, *author, Code(SpineEffects::blood02));
    FloorMark(*target, *author, static_cast<std::uint8_t>(VisualCodes::FloorSpineEffects::dust01));
}

void ShieldPunchEffect::Finish() { ClearAction(*this); }

// ---- the shock of darkness ----

void ShockOfDarknessEffect::Start() {
    // The blow falls at 0.8 s, the end follows at 0.9 s.
    wait1 = Now() + 0.8f;
    wait2 = Now() + 0.9f;
    if (auto author = Autor()) {
        author->SetAnimation(static_cast<std::uint8_t>(Animations::ShockOfDarkness), false);
        author->ShowParticleEffect(static_cast<std::uint8_t>(VisualCodes::ParticleEffects::ShockOfDarkness),
                                   true, 0);
    }
}

void ShockOfDarknessEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (author->Interrupted()) {
        step1Complete = true;
        step2Complete = true;
        EndAction();
    }
    if (Passed(wait1) && !step1Complete) {
        // Set before the blow, so the strike is already counted as done while its callbacks run.
        step1Complete = true;
        Strike(author, target);
    }
    if (Passed(wait2) && !step2Complete) {
        step2Complete = true;
        EndAction();
    }
}

// Two separate blows: Value on the target, then SecondValue on the caster. The second does not
// depend on the first having dealt damage.
void ShockOfDarknessEffect::Strike(const UnitPtr& author, const UnitPtr& target) {
    auto settings = SettingsOf(*Model, Model->Value);
    // Qualified because this method hides the free function of the same name. The callback holds
    // both units by shared pointer, so Landed can use them without checking for null.
    Controllers::Effects::Strike(author, target, settings,
                                 [this, author, target](std::int32_t amount) { Landed(author, target, amount); });
    auto self = SettingsOf(*Model, Model->SecondValue);
    // Keeps the caster's own blow from killing it.
    self.CanKill = false;
    Controllers::Effects::Strike(author, author, self, [author](std::int32_t amount) {
        if (amount > 0) HitMark(*author, *author, Code(SpineEffects::blood01));
    });
}

void ShockOfDarknessEffect::Landed(const UnitPtr& author, const UnitPtr& target, std::int32_t amount) {
    if (amount <= 0) return;
    HitMark(*target, *author, Code(SpineEffects::blood01));
    author->OnShakeScreen(*author);
    using C = Definitions::CombatAttributeCode;
    const std::int32_t value = author->CombatAttribute(C::BladeOfInquisitorValue);
    const std::int32_t duration = author->CombatAttribute(C::BladeOfInquisitorDuration);
    // The strength and length come from the caster's attributes, not from this effect's model; if
    // either is zero or less, no bleeding is applied.
    if (value > 0 && duration > 0) Bleeding().Apply(target, author, value, 0, static_cast<float>(duration));
}

void ShockOfDarknessEffect::Finish() { ClearAction(*this); }

}  // namespace Controllers::Effects
