/*
 * Grants attribute bonuses while a unit's damage taken is above a share of its health and takes
 * them back once it recovers. The last two passives subscribe to the damage record through
 * OnDamageRecord and remember in shared flags which bonuses are active, so each raise is undone
 * once by the same amount. Their comparisons are strict both ways, so damage exactly on a mark
 * changes nothing. The trophy leaves the switching to DamageRecordSwitch and supplies only the
 * change.
 */
#include "effects/hysteresis_bonus.h"

#include "battle/entities/unit.h"
#include "effects/registry.h"

#include "core/models/attribute.h"
#include "battle/models/combat_attribute.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered = Register<HarpoonTrophyEffect>("HarpoonTrophyEffect") &&
                                         Register<HeartOfLightEffect>("HeartOfLightEffect") &&
                                         Register<PowerOfDarknessEffect>("PowerOfDarknessEffect");

using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;

// Runs change at every set of the unit's damage taken, and once at once,
// with (health, damage taken); it holds no handle of the unit.
void OnDamageRecord(Entites::Unit& unit, std::function<void(double health, double damage)> change) {
    auto damage = CombatRecord(unit, C::Damage, true);
    // Held weakly, so the damage handler does not keep the health record alive; once that record
    // is gone, the handler does nothing.
    auto health = std::weak_ptr(AttributeRecord(unit, A::Health, true));
    auto run = [health, change = std::move(change)](const std::int32_t& taken) {
        if (auto record = health.lock()) change(record->Value.Value(), taken);
    };
    damage->Value.OnChange.Add(run);
    run(damage->Value.Value());
}

void Raise(const std::weak_ptr<Models::Attribute>& handle, std::int64_t by) {
    if (auto record = handle.lock()) record->Value.SetValue(Sum(record->Value.Value(), by));
}

bool Has(const Entites::Unit& unit, A code) {
    return std::any_of(unit.Attributes.begin(), unit.Attributes.end(),
                       [code](const auto& a) { return a && a->Code == code; });
}

}  // namespace

void HarpoonTrophyEffect::Start() {
    auto target = Target();
    if (!target) return;
    value = Model->Value;
    // A missing resistance is created at 0, while one that exists keeps its value.
    for (A code : {A::PhysicalResistance, A::MagicResistance})
        if (!Has(*target, code)) target->SetAttribute(code, 0);
    // SecondValue is a percentage taken off the whole: 30 gives a limit of 0.7, and anything above
    // 100 is clamped to 0.
    const float limit = std::clamp(1.0f - static_cast<float>(Model->SecondValue) / 100.0f, 0.0f, 1.0f);
    // The switch outlives the behaviour, so it holds a copy of the value.
    DamageRecordSwitch(*target, limit, [value = value](Unit& unit, bool on) {
        // Switching off adds the negative of the same copied value, so an on and an off cancel
        // out.
        const std::int64_t change = on ? value : -static_cast<std::int64_t>(value);
        for (A code : {A::PhysicalResistance, A::MagicResistance})
            unit.SetAttribute(code, Sum(unit.Attribute(code), change));
    });
}

void HeartOfLightEffect::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    auto amplify = std::weak_ptr(AttributeRecord(*target, A::HealAmplify, true));
    // The bonus is scaled by the author's characteristic at Start but raises the target's
    // attribute.
    value = ShareUp(Model->Value, author->Attribute(Model->Characteristic));
    // OnDamageRecord stores one copy of the closure and calls another, so the flag must be shared;
    // a flag captured by value would differ between the two.
    auto more50 = std::make_shared<bool>(false);
    OnDamageRecord(*target, [amplify, more50, value = value](double health, double damage) {
        // With health 200, damage of 101 turns the bonus on, 100 leaves it as it is, and 99 turns
        // it off.
        if (health * 0.5 < damage && !*more50) {
            Raise(amplify, value);
            *more50 = true;
        }
        if (health * 0.5 > damage && *more50) {
            Raise(amplify, -static_cast<std::int64_t>(value));
            *more50 = false;
        }
    });
}

void PowerOfDarknessEffect::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    auto dark = std::weak_ptr(AttributeRecord(*target, A::DarkDamageAmplify, true));
    auto resistance = std::weak_ptr(AttributeRecord(*target, A::DarkDamageResistance, true));
    amplify = ShareUp(Model->Value, author->Attribute(Model->Characteristic));
    resist = ShareUp(Model->SecondValue, author->Attribute(Model->Characteristic));
    struct Steps {
        bool less50 = false, less25 = false;
    };
    auto steps = std::make_shared<Steps>();
    // One step moves both attributes together, by the full amounts; sign is 1 to grant and -1 to
    // take back. Two steps can be active at once, which doubles the bonus.
    const auto step = [dark, resistance, a = amplify, r = resist](int sign) {
        Raise(dark, static_cast<std::int64_t>(sign) * a);
        Raise(resistance, static_cast<std::int64_t>(sign) * r);
    };
    OnDamageRecord(*target, [steps, step](double health, double damage) {
        // All four tests run at each change, so one big hit or heal can cross both marks. With
        // health 400, damage of 310 takes both steps, a drop to 250 gives one back as it is below
        // 300, and a drop to 190 gives back the other.
        if (!steps->less50 && health * 0.5 < damage) step(1), steps->less50 = true;
        if (!steps->less25 && health * 0.75 < damage) step(1), steps->less25 = true;
        if (steps->less25 && health * 0.75 > damage) step(-1), steps->less25 = false;
        if (steps->less50 && health * 0.5 > damage) step(-1), steps->less50 = false;
    });
}

}  // namespace Controllers::Effects
