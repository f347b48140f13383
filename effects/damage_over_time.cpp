/*
 * Deals damage once a second, either as a status on a unit or as a fixed ticker. DotStatus::Start
 * hands the whole amount to the combat rules, which report the size of one tick back through
 * Reported; Tick repeats that amount and Finish undoes the mark if one was made. PeriodicTicker
 * keeps the clock for its subclasses, which supply Burn. The mosquito cast runs three scheduled
 * steps and applies SwarmEffect, itself a DotStatus, in one of them.
 */
#include "effects/damage_over_time.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/numeric.h"
#include "effects/registry.h"

#include <algorithm>
#include <limits>

namespace Controllers::Effects {

namespace {

using Floor = VisualCodes::FloorSpineEffects;
using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;

[[maybe_unused]] const bool registered =
    Register<BleedingEffect>("BleedingEffect") && Register<BurningEffect>("BurningEffect") &&
    Register<SwarmEffect>("SwarmEffect") && Register<PoisonFogEffect>("PoisonFogEffect") &&
    Register<BurningArenaEffect>("BurningArenaEffect") && Register<MosquitoesSwarmEffect>("MosquitoesSwarmEffect");

const FollowUp& Swarm() {
    static const FollowUp row("SwarmEffect");
    return row;
}

// A unit whose battle is gone counts as not paused.
bool Paused(const Entites::Unit& unit) {
    const auto battle = unit.Battle.lock();
    return battle && battle->State() == Models::Battle::BattleState::Paused;
}

// Removes a single copy, because two statuses on one unit may each have pushed the same tag.
void RemoveOne(std::vector<Models::Tags>& tags, Models::Tags tag) {
    if (auto it = std::find(tags.begin(), tags.end(), tag); it != tags.end()) tags.erase(it);
}

}  // namespace

// ---- bleeding, burning, swarm ----

void DotStatus::Start() {
    auto target = Target();
    auto author = Autor();
    if (!target) return;
    if (traits_.cancels) CancelOpposite(target, traits_.cancels);
    // Not a maximum: a negative mask lengthens the status.
    float length = Model->FullDuration;
    if (traits_.decayRule) {
        const float mask = author ? static_cast<float>(author->Attribute(A::DecayMask)) : 0.0f;
        // With a FullDuration of 12, a mask of 3 gives 9; a mask of 9 would leave 3, which is
        // under 5, so the length is 12 - 5 = 7.
        length = Model->FullDuration - mask >= 5.0f ? Model->FullDuration - mask : Model->FullDuration - 5.0f;
        Model->FullDuration = Model->Duration = length;
    }
    // Must come before the damage call, whose report can reach Mark: SwarmEffect's Mark needs the
    // record that Prepare looks up.
    Prepare(*target);
    nextTickTime = Now() + 1.0f;
    if (traits_.particle) target->ShowParticleEffect(static_cast<std::uint8_t>(*traits_.particle), true, 0);
    // A spread of 0 or less is left to the combat rules' guard: one tick of
    // the whole amount.
    auto settings = SettingsOf(*Model, Model->Value);
    if (auto* combat = Rules(); combat && author)
        combat->DealDamageOfTime(author, target, settings, TickSpan(length),
                                 [this](std::int32_t tick) { Reported(tick); });
}

// The tick is stored even when it is 0 or less, which keeps Tick silent; applied is set just for a
// positive one, so Finish takes back a mark only if it was made.
void DotStatus::Reported(std::int32_t tick) {
    value = tick;
    if (tick <= 0) return;
    applied = true;
    if (auto target = Target()) Mark(*target);
}

void DotStatus::Mark(Unit& target) {
    if (traits_.tag) target.Tags.push_back(*traits_.tag);
}

void DotStatus::Unmark(Unit& target) {
    if (traits_.tag) RemoveOne(target.Tags, *traits_.tag);
}

void DotStatus::Tick() {
    if (!Passed(nextTickTime) || value <= 0) return;
    auto author = Autor();
    // Returns without moving nextTickTime, so the waiting tick falls on the first Tick after the
    // pause, once, however long the pause was.
    if (traits_.pauseCheck && author && Paused(*author)) return;
    if (auto* combat = Rules()) combat->DealSimpleDamage(author, Target(), value, Model->DamageCode);
    // Counted from now and not from the planned time, so a late tick pushes back those after it
    // instead of being made up for.
    nextTickTime = Now() + 1.0f;
}

void DotStatus::Finish() {
    auto target = Target();
    if (!target) return;
    if (traits_.particle) target->ShowParticleEffect(static_cast<std::uint8_t>(*traits_.particle), false, 0);
    if (applied) Unmark(*target);
}

void SwarmEffect::Prepare(Unit& target) {
    target.Register(A::SelfHealAmplify, 0);
    for (const auto& record : target.Attributes)
        if (record && record->Code == A::SelfHealAmplify) selfhealPower = record;
    // Kept as a copy so that Unmark gives back the amount Mark took, even if the model's
    // SecondValue changes meanwhile.
    debuffValue = Model->SecondValue;
}

// With a length of 3 and a Duration of 5 the damage is spread over 6 ticks: one at once and five
// on the clock.
float SwarmEffect::TickSpan(float length) const { return std::max(length, Model->Duration) + 1.0f; }

void SwarmEffect::Mark(Unit&) {
    // Widened before the minus sign, since the smallest 32-bit value has no positive counterpart
    // in 32 bits.
    if (auto record = selfhealPower.lock()) record->Value = Sum(record->Value.Value(), -std::int64_t{debuffValue});
}

void SwarmEffect::Unmark(Unit&) {
    if (auto record = selfhealPower.lock()) record->Value = Sum(record->Value.Value(), debuffValue);
}

// ---- fixed tickers ----

void PeriodicTicker::Start() {
    nextTickTime = Now() + 1.0f;
    Shown();
}

void PeriodicTicker::Tick() {
    if (!Passed(nextTickTime)) return;
    nextTickTime = Now() + 1.0f;
    Burn();
}

void PoisonFogEffect::Burn() {
    if (auto* combat = Rules()) combat->DealSimpleDamage(nullptr, Target(), Model->Value, Model->DamageCode);
}

void BurningArenaEffect::Shown() {
    auto author = Autor();
    if (!author) return;
    // Teams below 2 burn the right half and the others the left, the same split Burn uses to pick
    // its victims.
    const float x = author->Team < 2 ? 10.81f : -10.81f;
    author->ShowAreaEffect(static_cast<std::uint8_t>(VisualCodes::AreaSpineEffects::FireArea), x, 0.0f, 0.0f,
                           false, 0);
}

void BurningArenaEffect::Burn() {
    auto author = Autor();
    auto target = Target();
    auto* combat = Rules();
    if (!author || !target || !combat) return;
    const bool right = author->Team < 2;
    // Allies and the dead burn as well.
    const auto victims = UnitsInBox(*target, 0.0f, 0.0f, std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity(), [right](const Unit& unit) {
                                        // The search box has no bounds, so this test alone picks
                                        // the half; a unit at exactly x = 0 is on neither.
                                        return right ? unit.PosX > 0.0f : unit.PosX < 0.0f;
                                    });
    std::vector<std::weak_ptr<Unit>> handles(victims.begin(), victims.end());
    for (const auto& handle : handles) {
        auto unit = handle.lock();
        if (!unit) continue;
        // Multiplied in 64 bits before dividing, so large health cannot overflow and little is
        // lost to rounding: 950 health at a Value of 5 gives 4750 / 100 = 47.
        const std::int64_t amount = static_cast<std::int64_t>(unit->Attribute(A::Health)) * Model->Value / 100;
        combat->DealSimpleDamage(author, unit, Numeric::Clamp32(amount), Definitions::DamageCode::None);
    }
}

// ---- the mosquito swarm ----

void MosquitoesSwarmEffect::Start() {
    end.Schedule(Model->Duration);
    swarm.Schedule(0.15f);
    sting.Schedule(0.3f);
    // Set before any step runs, because Finish switches off whatever floor holds, even if the
    // sting never came.
    floor = static_cast<std::uint8_t>(Floor::mosquito01);
    if (auto author = Autor()) author->SetAnimation(static_cast<std::uint8_t>(VisualCodes::Animations::MosquitoSwarm), false);
}

void MosquitoesSwarmEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (sting.Due()) {
        sting.done = true;
        if (author->CombatAttribute(C::AddMosquitoDmg) > 0) {
            target->Speed /= 2.0f;
            halved = true;
            // Finish must hide the same picture that was shown, so the choice is kept in the
            // member.
            floor = static_cast<std::uint8_t>(Floor::mosquito02);
        }
        target->ShowFloorSpineEffect(floor, true, true, -1.0f, false, 0);
    }
    if (swarm.Due()) {
        swarm.done = true;
        // The author's extra damage goes on top of the skill's: 10 added to a Value of 40 lets
        // loose a swarm of 50.
        Swarm().Apply(target, author, Sum(author->CombatAttribute(C::AddMosquitoDmg), Model->Value), Model->SecondValue,
                      Model->DamageCode, Model->Elements, Model->Characteristic, Model->FullDuration);
        author->InUsingState = false;
        ClearAction(*this);
    }
    if (end.Due()) {
        end.done = true;
        ClearAction(*this);
        EndAction();
    }
}

void MosquitoesSwarmEffect::Finish() {
    auto author = Autor();
    auto target = Target();
    // Only a sting that halved the speed gives it back.
    if (target && halved) target->Speed *= 2.0f;
    if (target) target->ShowFloorSpineEffect(floor, true, true, -1.0f, true, 0);
    if (author) ClearAction(*this);
}

}  // namespace Controllers::Effects
