/*
 * Runs a channelled grip in which the caster holds a target and hurts it, or heals itself, once a
 * second. Tick waits for the hold time, then StartDamage sets the tick amount and takes hold, Step
 * repeats the amount and Blood redraws on a quarter-second clock. Hold and Release form a pair
 * joined by the flags startTick, raised and released. A break sets interrupted before ending the
 * action, since Finish reads it. The banshee's grip has its own Start, Tick and StartDamage but
 * shares Hold and Blood.
 */
#include "effects/grips.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "effects/registry.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Controllers::Effects {

namespace {

using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;

[[maybe_unused]] const bool registered =
    Register<EviscerationEffect>("EviscerationEffect") && Register<EricEviscerationEffect>("EricEviscerationEffect") &&
    Register<PhantomGripEffect>("PhantomGripEffect") &&
    Register<BloodyBansheeEviscerationEffect>("BloodyBansheeEviscerationEffect");

const FollowUp& Stun() {
    static const FollowUp row("StunEffect");
    return row;
}

bool Fat(const Entites::Unit& unit) { return unit.Attribute(A::FatMonster) != 0; }

}  // namespace

void Grip::Start() {
    beginTickTime = Now() + traits_.holdAfter;
    // Read once here; the amount, the length and the closing stun all go by this value, even if
    // the caster's attribute changes during the grip.
    if (auto caster = Autor()) brutalGripValue = caster->CombatAttribute(C::BrutalGripValue);
    SendAnimation();
}

void Grip::SendAnimation() {
    if (auto caster = Autor()) caster->SetAnimation(static_cast<std::uint8_t>(traits_.animation), traits_.loop);
}

void Grip::Tick() {
    auto caster = Autor();
    auto target = Target();
    if (!caster || !target) return;
    if (caster->Interrupted()) {
        // Set before EndAction, because Finish withholds the closing stun from a grip that was
        // broken.
        interrupted = true;
        EndAction();
        return;
    }
    // A break before the hold keeps it from ever taking hold.
    if (Passed(beginTickTime) && !startTick && !interrupted) {
        // Besides making this block run once, startTick is what later allows Release to undo the
        // hold.
        startTick = true;
        StartDamage(*caster, target);
        // StartDamage has already asked for the first tick, so the clock starts a full second
        // later.
        nextTickTime = Now() + 1.0f;
        if (!traits_.heals) Blood(*target, *caster, true);
    }
    // Tested here as well because OnDealDamageHandler can set interrupted from outside this
    // method.
    if (!startTick || interrupted) return;
    if (Passed(nextTickTime)) {
        Step(caster, target);
        nextTickTime = Now() + 1.0f;
    }
    if (!traits_.heals && Passed(nextTickBloodTime)) Blood(*target, *caster, false);
}

void Grip::Blood(Unit& target, const Unit& caster, bool first) {
    target.ShowSpineEffect(static_cast<std::uint8_t>(curBlood), !caster.Flip, false, first ? 0.5f : -1.0f, false, 0);
    nextTickBloodTime = Now() + 0.25f;
    // Cycles through the pictures 0 to 3, so each quarter second shows a different one from the
    // last.
    curBlood = (curBlood + 1) % 4;
}

void Grip::StartDamage(Unit& caster, const UnitPtr& target) {
    float v = static_cast<float>(Model->Value);
    if (Model->Characteristic != A::None)
        v = static_cast<float>(Model->Value) / 100.0f * static_cast<float>(caster.Attribute(Model->Characteristic));
    // Rounded up after the bonus is added: a Value of 150 on an attribute of 33 gives 49.5, and a
    // brutal grip of 4 makes it 53.5, so 54. Without a characteristic, Value counts as a flat
    // amount.
    const std::int32_t amount = Truncated(std::ceil(v + static_cast<float>(brutalGripValue)));
    // The last argument is None because the attribute's share is already in the amount.
    Managers::Combat::DamageSettings settings(amount, Model->DamageCode, Model->Elements, A::None);
    // Brutal grip holds 2 s shorter and hits harder a second; a Duration of 0
    // or less leaves one tick of the whole amount to the combat rules' guard.
    Model->Duration = brutalGripValue > 0 ? Model->FullDuration - 2.0f : Model->FullDuration;
    const auto self = caster.shared_from_this();
    const auto stored = [this](std::int32_t tick) { tickValue = tick; };
    if (auto* combat = Rules()) {
        if (traits_.heals) {
            // The healing grip still holds the target below, but the caster is both source and
            // receiver of the ticks.
            combat->HealOfTime(self, self, settings, Model->Duration, stored);
        } else {
            settings.CanDodge = false;
            combat->DealDamageOfTime(self, target, settings, Model->Duration, stored);
        }
    }
    // Has to follow the change of Model->Duration above, from which Hold works out the end of the
    // cooldown.
    Hold(*target, true);
    if (traits_.heals) target->GlobalCooldownStartTime = Now();
    // The stun lasts at least 3 s: a BrutalGripDuration of 2 gives 3, one of 5 gives 5. Units with
    // FatMonster set get none.
    if (!Fat(*target) && traits_.stun == StunAt::Hold)
        StunFollowUp(self, target,
                     std::max(static_cast<float>(caster.CombatAttribute(C::BrutalGripDuration)), 3.0f));
    target->SetInterrupt(Entites::UnitCodes::Flight, true);
}

void Grip::Hold(Unit& target, bool spareFat) {
    target.SetAction(nullptr, nullptr);
    target.GlobalCooldownEndTime = Now() + Model->Duration;
    // A spared unit loses its action and gets the cooldown, but its interrupt count stays as it
    // was; raised tells Release whether there is a count to give back.
    if (spareFat && Fat(target)) return;
    target.InterruptCount(target.InterruptCount() + 1);
    raised = true;
}

void Grip::Release(Unit& target) {
    // A grip that never took hold has nothing to undo, and a second call must not lower the count
    // again, as that would eat into another effect's share.
    if (!startTick || released) return;
    released = true;
    if (raised) target.InterruptCount(target.InterruptCount() - 1);
    target.GlobalCooldownEndTime = Now();
    target.SetInterrupt(Entites::UnitCodes::Flight, false);
}

void Grip::Step(const UnitPtr& caster, const UnitPtr& target) {
    auto* combat = Rules();
    if (!combat) return;
    if (traits_.heals) combat->SimpleHeal(caster, caster, tickValue);
    else combat->DealSimpleDamage(caster, target, tickValue, Model->DamageCode);
}

void Grip::StunFollowUp(const UnitPtr& caster, const UnitPtr& target, float duration) const {
    Stun().Apply(target, caster, 0, 0, duration);
}

void Grip::Finish() {
    auto caster = Autor();
    auto target = Target();
    ClearAction(*this);
    // Comes before the closing stun, because Release ends the cooldown at once and
    // StunEffect::Start sets a new one that would otherwise be cut off.
    if (target) Release(*target);
    if (caster && traits_.idleAfter) caster->SetAnimation(Entites::UnitCodes::Idle, true);
    if (traits_.stun == StunAt::End && !interrupted && brutalGripValue > 0 && caster && target)
        StunFollowUp(caster, target, static_cast<float>(caster->CombatAttribute(C::BrutalGripDuration)));
}

void BreakableGrip::OnDealDamageHandler(const UnitPtr&, const UnitPtr& target, std::int32_t damage,
                                        Managers::Combat::DamageSettings&) {
    // Here target is the unit that was hit: the grip breaks when its own caster takes damage above
    // 0, and a hit for nothing leaves it running.
    if (damage <= 0 || !IsAutor(target)) return;
    interrupted = true;
    EndAction();
}

// ---- the banshee's grip ----

void BloodyBansheeEviscerationEffect::Start() {
    auto caster = Autor();
    if (!caster) return;
    iniDamage = caster->CombatAttribute(C::Damage);
    // No hold delay: the grip starts on the first Tick that finds both units and no interruption,
    // and its animation waits for StartDamage.
    beginTickTime = Now();
    brutalGripValue = caster->CombatAttribute(C::BrutalGripValue);
}

void BloodyBansheeEviscerationEffect::Tick() {
    auto caster = Autor();
    auto target = Target();
    if (!caster || !target) return;
    const auto battle = target->Battle.lock();
    // A battle that has turned Unactive counts as a break, just like an interrupted caster; a
    // battle already gone does not.
    if (caster->Interrupted() || (battle && battle->State() == Models::Battle::BattleState::Unactive)) {
        interrupted = true;
        EndAction();
        return;
    }
    if (Passed(beginTickTime) && !startTick && !interrupted) {
        startTick = true;
        StartDamage(*caster, target);
        nextTickTime = Now() + 1.0f;
        Blood(*target, *caster, true);
    }
    if (!startTick) return;
    // A dead target ends the grip unbroken.
    if (target->IsDead) {
        // Also catches a target killed by the first blow in this same tick; interrupted stays
        // false.
        EndAction();
        return;
    }
    if (interrupted) return;
    if (Passed(nextTickTime)) {
        Log::Info("{} {}", caster->CombatAttribute(C::Damage), iniDamage);
        if (auto* combat = Rules()) combat->DealSimpleDamage(caster, target, tickValue, Model->DamageCode);
        nextTickTime = Now() + 1.0f;
        iniDamage = caster->CombatAttribute(C::Damage);
        // Ends the grip in the tick that kills, without waiting for the check above on the next
        // one.
        if (target->IsDead) EndAction();
    }
    if (!interrupted && Passed(nextTickBloodTime)) Blood(*target, *caster, false);
}

void BloodyBansheeEviscerationEffect::StartDamage(Unit& caster, const UnitPtr& target) {
    iniDamage = caster.CombatAttribute(C::Damage);
    SendAnimation();
    // Taken before the first blow and kept for the whole grip, so ticks do not shrink as health
    // falls: 950 health gives 47 a tick, the fraction dropped.
    tickValue = target->Attribute(A::Health) / 20;
    if (auto* combat = Rules()) combat->DealSimpleDamage(caster.shared_from_this(), target, tickValue, Model->DamageCode);
    // Passing false raises the interrupt count of FatMonster units too, which the common grip
    // spares.
    Hold(*target, false);
    // The lifted look a frame later, even when the grip has ended by then.
    std::weak_ptr<Unit> held = target;
    NextFrameThen([held] {
        if (auto unit = held.lock()) unit->SetInterrupt(Entites::UnitCodes::Flight, true);
    });
}

}  // namespace Controllers::Effects
