#include "effects/hysteresis_bonus.h"

#include "battle/entities/unit.h"
#include "effects/registry.h"

#include <algorithm>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered = Register<HarpoonTrophyEffect>("HarpoonTrophyEffect");

using A = Definitions::AttributeCode;

bool Has(const Entites::Unit& unit, A code) {
    return std::any_of(unit.Attributes.begin(), unit.Attributes.end(),
                       [code](const auto& a) { return a && a->Code == code; });
}

}  // namespace

void HysteresisBonus::Start() {
    auto target = Target();
    if (!target) return;
    Prepare(*target);
    DamageRecordSwitch(*target, Limit(), Switch());
}

float HarpoonTrophyEffect::Limit() const {
    return std::clamp(1.0f - static_cast<float>(Model->SecondValue) / 100.0f, 0.0f, 1.0f);
}

void HarpoonTrophyEffect::Prepare(Unit& unit) {
    value = Model->Value;
    for (A code : {A::PhysicalResistance, A::MagicResistance})
        if (!Has(unit, code)) unit.SetAttribute(code, 0);
}

std::function<void(Entites::Unit&, bool)> HarpoonTrophyEffect::Switch() const {
    return [value = value](Unit& unit, bool on) {
        const std::int64_t change = on ? value : -static_cast<std::int64_t>(value);
        for (A code : {A::PhysicalResistance, A::MagicResistance})
            unit.SetAttribute(code, Sum(unit.Attribute(code), change));
    };
}

}  // namespace Controllers::Effects
