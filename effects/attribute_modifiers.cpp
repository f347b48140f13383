/*
 * Adds a signed amount to attributes of the target when an effect starts and takes it back when
 * the effect ends. A table row selects the attributes, the sign, the opposite effect and the
 * optional tag and particle, so one pair of Start and Finish serves every row, each registered
 * under its own uid. IncreaseCharEffect stands apart from the table: it scales three attributes
 * and remembers what it added. Both work on the live value and keep no old one, so changes made by
 * other effects in between survive the end.
 */
#include "effects/attribute_modifiers.h"

#include "battle/entities/unit.h"
#include "core/numeric.h"
#include "effects/registry.h"

#include <algorithm>
#include <utility>

namespace Controllers::Effects {

using Code = Definitions::AttributeCode;
using Tags = Models::Tags;
using P = VisualCodes::ParticleEffects;

// The number of rows must match RowCount. With fewer rows the tail would be zero-filled, and its
// null uid would go to the registry. Paired rows name each other as opposite, so a renamed uid has
// to change in both places.
const AttributeModifier::Row AttributeModifier::Rows[RowCount] = {
    {"IncreasePhysDamageEffect", Code::PhysicalAmplify, {}, +1, "DecreasePhysDamageEffect", {}, {}},
    {"DecreasePhysDamageEffect", Code::PhysicalAmplify, {}, -1, "IncreasePhysDamageEffect", {}, {}},
    {"IncreasePhysResistEffect", Code::PhysicalResistance, {}, +1, "DecreasePhysResistEffect", {}, {}},
    {"DecreasePhysResistEffect", Code::PhysicalResistance, {}, -1, "IncreasePhysResistEffect", {}, {}},
    {"IncreaseMagDamageEffect", Code::MagicAmplify, {}, +1, "DecreaseMagDamageEffect", {}, {}},
    {"DecreaseMagDamageEffect", Code::MagicAmplify, {}, -1, "IncreaseMagDamageEffect", {}, {}},
    {"IncreaseMagResistEffect", Code::MagicResistance, {}, +1, "DecreaseMagResistEffect", {}, {}},
    {"DecreaseMagResistEffect", Code::MagicResistance, {}, -1, "IncreaseMagResistEffect", {}, {}},
    {"IncreaseFireDamageEffect", Code::FireDamageAmplify, {}, +1, "DecreaseFireDamageEffect", {}, {}},
    {"DecreaseFireDamageEffect", Code::FireDamageAmplify, {}, -1, "IncreaseFireDamageEffect", {}, {}},
    {"IncreaseFireResistanceEffect", Code::FireDamageResistance, {}, +1, "DecreaseFireResistanceEffect", {}, {}},
    {"DecreaseFireResistanceEffect", Code::FireDamageResistance, {}, -1, "IncreaseFireResistanceEffect", {}, {}},
    {"IncreaseFrostDamageEffect", Code::FrostDamageAmplify, {}, +1, "DecreaseFrostDamageEffect", {}, {}},
    {"DecreaseFrostDamageEffect", Code::FrostDamageAmplify, {}, -1, "IncreaseFrostDamageEffect", {}, {}},
    {"IncreaseFrostResistanceEffect", Code::FrostDamageResistance, {}, +1, "DecreaseFrostResistanceEffect", {}, {}},
    {"DecreaseFrostResistanceEffect", Code::FrostDamageResistance, {}, -1, "IncreaseFrostResistanceEffect", {}, {}},
    {"IncreaseHolyDamageEffect", Code::HolyDamageAmplify, {}, +1, "DecreaseHolyDamageEffect", {}, {}},
    {"DecreaseHolyDamageEffect", Code::HolyDamageAmplify, {}, -1, "IncreaseHolyDamageEffect", {}, {}},
    {"IncreaseHolyResistanceEffect", Code::HolyDamageResistance, {}, +1, "DecreaseHolyResistanceEffect", {}, {}},
    {"DecreaseHolyResistanceEffect", Code::HolyDamageResistance, {}, -1, "IncreaseHolyResistanceEffect", {}, {}},
    {"IncreaseDarkDamageEffect", Code::DarkDamageAmplify, {}, +1, "DecreaseDarkDamageEffect", {}, {}},
    {"DecreaseDarkDamageEffect", Code::DarkDamageAmplify, {}, -1, "IncreaseDarkDamageEffect", {}, {}},
    {"IncreaseDarkResistanceEffect", Code::DarkDamageResistance, {}, +1, "DecreaseDarkResistanceEffect", {}, {}},
    {"DecreaseDarkResistanceEffect", Code::DarkDamageResistance, {}, -1, "IncreaseDarkResistanceEffect", {}, {}},
    {"CurseEffect", Code::MagicResistance, Code::PhysicalResistance, -1, "BlessingEffect", Tags::Cursed,
     P::GiftOfDarkAura},
    {"BlessingEffect", Code::MagicResistance, Code::PhysicalResistance, +1, "CurseEffect", Tags::Blessed,
     P::GiftOfLightAura},
};

namespace {

// Expands to one Register call per index, each with its own ModifierRow type. The fold over &&
// stops at the first registration that returns false.
template <std::size_t... I>
bool RegisterRows(std::index_sequence<I...>) {
    return (Register<ModifierRow<I>>(AttributeModifier::Rows[I].uid) && ...);
}

// The flag exists only so that its initialiser runs at program start. It must stay below Rows:
// within one source file, initialisation follows the order of definition, and the uids are read
// here.
[[maybe_unused]] const bool registered = RegisterRows(std::make_index_sequence<AttributeModifier::RowCount>{}) &&
                                         Register<IncreaseCharEffect>("IncreaseCharEffect");

void Add(Entites::Unit& unit, Code code, std::int64_t amount) {
    unit.SetAttribute(code, Sum(unit.Attribute(code), amount));
}

}  // namespace

// The opposite is ended before this change is added. Tag and particle are optional and are touched
// only when the row has them.
void AttributeModifier::Start() {
    auto target = Target();
    if (!target) return;
    CancelOpposite(target, row_.opposite);
    Change(*target, row_.sign);
    if (row_.tag) target->Tags.push_back(*row_.tag);
    if (row_.particle) target->ShowParticleEffect(static_cast<std::uint8_t>(*row_.particle), true, 0);
}

// Mirrors Start with the sign turned, so a curse of 20 that took 20 from both resistances gives 20
// back. Only the first matching tag is erased, because each application pushed its own and another
// one may still be running.
void AttributeModifier::Finish() {
    auto target = Target();
    if (!target) return;
    Change(*target, -row_.sign);
    if (row_.tag)
        if (auto it = std::find(target->Tags.begin(), target->Tags.end(), *row_.tag); it != target->Tags.end())
            target->Tags.erase(it);
    if (row_.particle) target->ShowParticleEffect(static_cast<std::uint8_t>(*row_.particle), false, 0);
}

// Reads Model->Value at both ends, so Value must not change while the effect runs, or the end
// would take back a different amount. The product is formed in 64 bits, which keeps a negated
// extreme value from overflowing.
void AttributeModifier::Change(Unit& target, int sign) const {
    const std::int64_t amount = static_cast<std::int64_t>(sign) * Model->Value;
    Add(target, row_.attribute, amount);
    if (row_.second) Add(target, *row_.second, amount);
}

void IncreaseCharEffect::Scale(bool up) {
    auto target = Target();
    if (!target) return;
    // The position in this list is also the slot in added, so both passes must use the same order.
    const Code codes[] = {Code::Strength, Code::Intelligence, Code::Constitution};
    for (std::size_t i = 0; i < added.size(); ++i) {
        const std::int32_t value = target->Attribute(codes[i]);
        if (up) {
            // The fraction is cut off: 27 gives 29.7, becomes 29, and 2 is stored. If something
            // else has raised it to 40 by the end, 38 remains. A value of 9 gives 9.9 and gains
            // nothing.
            const std::int32_t raised = Numeric::TruncSaturated(static_cast<double>(value) * 1.1);
            added[i] = Numeric::Clamp32(static_cast<std::int64_t>(raised) - value);
            target->SetAttribute(codes[i], raised);
        } else {
            target->SetAttribute(codes[i], Numeric::Clamp32(static_cast<std::int64_t>(value) - added[i]));
            // Zeroed so that a second Finish, or a Cancel after it, takes nothing more.
            added[i] = 0;
        }
    }
}

}  // namespace Controllers::Effects
