/*
 * Changes what a unit can do, how fast it moves or how hard it hits. The stun, the freeze and
 * immortality alter their target in Start and undo it in Finish, which Cancel calls too, so the
 * two methods must stay in step. The speed effects write once on the author. The shade escape
 * waits in Tick for its moment, and the sacrifice strikes from a delayed routine; such routines
 * hold units by weak handles, because they can run when the behaviour is gone.
 */
#include "effects/control.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "effects/registry.h"
#include "platform/log/log.h"

#include <algorithm>
#include <memory>

namespace Controllers::Effects {

namespace {

using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;
namespace V = VisualCodes;
using Tags = Models::Tags;

constexpr std::uint8_t StunAnimation = static_cast<std::uint8_t>(V::Animations::Stun);

// The && chain stops at the first Register that returns false, so the names after it would stay
// unregistered.
[[maybe_unused]] const bool registered =
    Register<StunEffect>("StunEffect") && Register<FreezingEffect>("FreezingEffect") &&
    Register<ImmortalEffect>("ImmortalEffect") && Register<SpeedEffect>("SpeedEffect") &&
    Register<ReverseEffect>("ReverseEffect") && Register<GoingToShadowEffect>("GoingToShadowEffect") &&
    Register<PreyEffect>("PreyEffect");

void Add(Entites::Unit& unit, A code, std::int64_t amount) { unit.SetAttribute(code, Sum(unit.Attribute(code), amount)); }

void Stars(Entites::Unit& target) {
    target.ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::stars01), target.Flip, false, -1.0f, false, 0);
}

}  // namespace

bool ControlStatus::OneSecond(const Unit& target) { return target.oneSec > 0; }

// ---- stun ----

void StunEffect::Start() {
    auto target = Target();
    if (!target) return;
    // Both lengths are cut before the cooldown is worked out, so a unit with oneSec above 0 is
    // locked until Now() + 1.
    if (OneSecond(*target)) Model->FullDuration = Model->Duration = 1.0f;
    // The cooldown follows the nominal length, the lifetime Duration.
    target->GlobalCooldownStartTime = Now();
    target->GlobalCooldownEndTime = Now() + Model->FullDuration;
    target->SetAction(nullptr, nullptr);
    // A count, not a flag: with two stuns running, the first to end lowers it from 2 to 1 and
    // leaves the other's share.
    target->InterruptCount(target->InterruptCount() + 1);
    Stars(*target);
    target->SetInterrupt(StunAnimation, true);
    target->Tags.push_back(Tags::Stunned);
}

void StunEffect::Finish() {
    auto target = Target();
    if (!target) return;
    target->GlobalCooldownEndTime = Now();
    Stars(*target);
    target->InterruptCount(target->InterruptCount() - 1);
    target->SetInterrupt(StunAnimation, false);
    // Takes out one tag, as each stun pushed its own; the check is needed because erasing end() is
    // undefined when no tag is left.
    if (auto it = std::find(target->Tags.begin(), target->Tags.end(), Tags::Stunned); it != target->Tags.end())
        target->Tags.erase(it);
}

// ---- freeze ----

void FreezingEffect::Start() {
    auto target = Target();
    if (!target) return;
    // Burning and freezing exclude each other: BurningEffect names FreezingEffect as the status it
    // ends first.
    CancelOpposite(target, "BurningEffect");
    target->Immobilized(true);
    target->OnFreeze(*target, true, Model->Duration);
    target->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::Frozen), true, 0);
    target->Tags.push_back(Tags::Frozen);
    target->ShowFloorSpineEffect(static_cast<std::uint8_t>(V::FloorSpineEffects::ice01), !target->Flip, true, -1.0f,
                                 false, 0);
    const auto author = Autor();
    const std::int64_t bonus = author ? author->CombatAttribute(C::FreezeEffectBonusDuration) : 0;
    // A freeze of 3 s with an author's bonus of 2 and a target's penalty of 1 becomes 4 s. The cut
    // to one second comes last, so no bonus can stretch it.
    Model->Duration += static_cast<float>(bonus - target->CombatAttribute(C::FreezeEffectPenaltyDuration));
    if (OneSecond(*target)) Model->Duration = 1.0f;
}

void FreezingEffect::Finish() {
    auto target = Target();
    if (!target) return;
    // The first freeze to end frees the unit, whatever others still run.
    target->Immobilized(false);
    // Every Frozen tag goes, not one as with the stun, to match Immobilized, which is switched off
    // outright.
    std::erase(target->Tags, Tags::Frozen);
    target->OnFreeze(*target, false, 0.0f);
    target->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::Frozen), false, 0);
    target->ShowFloorSpineEffect(static_cast<std::uint8_t>(V::FloorSpineEffects::ice01), true, true, -1.0f, true, 0);
}

// ---- immortality and speed ----

void ImmortalEffect::Start() {
    auto target = Target();
    if (!target) return;
    if (auto* effects = App::Manager<Managers::Effects>()) effects->CancelEffects(target);
    // Set after the cancelling, because an ImmortalEffect cancelled there runs Finish, which
    // clears this same flag.
    target->IsImmortal(true);
}

void ImmortalEffect::Finish() {
    if (auto target = Target()) target->IsImmortal(false);
}

void SpeedEffect::Start() {
    if (auto author = Autor()) author->accSpeed = author->Speed = 20.0f;
}

void ReverseEffect::Start() {
    auto author = Autor();
    if (!author) return;
    author->SetAttribute(A::Reverse, 1);
    // Relative to the current speed, unlike SpeedEffect's fixed 20: a speed of 5 becomes 7, and a
    // second cast makes it 9.8.
    author->Speed *= 1.4f;
}

// ---- shade escape ----

void GoingToShadowEffect::Start() {
    delay = Now() + 0.5f;
    auto author = Autor();
    const std::int32_t attribute = author ? author->Attribute(Model->Characteristic) : 0;
    // Both amounts are fixed from the author's attribute at the cast, so a change to it before the
    // jump does not alter them.
    value = PercentOf(attribute, Model->Value);
    value2 = PercentOf(attribute, Model->SecondValue);
    endBuffTime = Model->FullDuration;
    Log::Info("Model.FullDuration {}", Model->FullDuration);
    if (author) author->SetAnimation(static_cast<std::uint8_t>(V::Animations::ShadeEscape), false);
}

void GoingToShadowEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    // Given up: it lingers until its Duration ends.
    if (author->Interrupted()) {
        completed = true;
        ClearAction(*this);
    }
    if (!Passed(delay) || completed) return;
    Jump(*author, target);
    completed = true;
    // Copied into locals so that the routine below needs nothing from this object. With up 30 and
    // down 10, a sign of +1 adds 30 to both amplifies and takes 10 from both resistances; -1
    // mirrors that.
    const std::int32_t up = value, down = value2;
    const auto change = [up, down](Unit& unit, int sign) {
        Add(unit, A::PhysicalAmplify, static_cast<std::int64_t>(sign) * up);
        Add(unit, A::MagicAmplify, static_cast<std::int64_t>(sign) * up);
        Add(unit, A::PhysicalResistance, -static_cast<std::int64_t>(sign) * down);
        Add(unit, A::MagicResistance, -static_cast<std::int64_t>(sign) * down);
    };
    change(*target, +1);
    std::weak_ptr<Unit> buffed = target;
    After(endBuffTime, [buffed, change] {
        if (auto unit = buffed.lock()) change(*unit, -1);
    });
    EndAction();
    ClearAction(*this);
}

void GoingToShadowEffect::Jump(Unit& author, const UnitPtr& target) {
    bool facingLeft = false;
    if (target.get() == &author) {
        author.PosX = author.SkillPosX;
        author.PosY = author.SkillPosY;
        // Left when the skill point and the default position lie on opposite sides of x = 0: a
        // default of -6 gives true for a skill point at 3 and false for one at -3.
        facingLeft = (author.SkillPosX < 0) != (author.DefaultPosX < 0);
    } else {
        // Two units behind the target's back, facing the way it does: a flipped target at x 4 puts
        // the author at x 6, flipped too.
        author.PosX = target->PosX + (target->Flip ? 2.0f : -2.0f);
        author.PosY = target->PosY;
        facingLeft = target->Flip;
    }
    author.SetFlip(facingLeft);
    author.OnTeleportChanged(author, author.PosX, author.PosY);
    author.OnBecameTransparent(author, Model->Duration);
}

// ---- sacrifice ----

void PreyEffect::Start() {
    auto author = Autor();
    if (!author) return;
    const std::int32_t bonus = ShareUp(Model->Value, author->Attribute(Model->Characteristic));
    Add(*author, A::MagicAmplify, bonus);
    Add(*author, A::PhysicalAmplify, bonus);
    // Weak handles only: the blow and the switch outlive the behaviour.
    std::weak_ptr<Unit> autor = author, victim = Model->Target;
    After(2.0f, [autor, victim] {
        auto self = autor.lock();
        if (!self) return;
        constexpr auto Victim = static_cast<std::uint8_t>(V::ParticleEffects::Victim);
        self->ShowParticleEffect(Victim, true, 0);
        // Health is read when the blow falls, not at the cast: an author down to 600 by then
        // strikes for 300.
        const auto blow = Truncated(static_cast<float>(self->Attribute(A::Health)) * 0.5f);
        if (auto target = victim.lock(); target && Rules())
            Rules()->DealSimpleDamage(self, target, blow, Definitions::DamageCode::None);
        After(1.0f, [autor] {
            if (auto unit = autor.lock()) unit->ShowParticleEffect(Victim, false, 0);
        });
    });
}

}  // namespace Controllers::Effects
