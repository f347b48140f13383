/*
 * Registers four passives by name and carries out their reactions. Each Start derives a number
 * from the model, in three of them also from the author's attributes, and stores it as a combat
 * attribute of the author. The healing reactions read that attribute back when they fire, so they
 * use its current value and not the one computed at Start. Three classes filter the author's
 * skills by effect row or element, while the bloodsucker listens to damage dealt. Delayed work
 * captures weak unit handles and plain copies, so a timer neither keeps a unit alive nor needs the
 * behaviour that set it.
 */
#include "effects/heal_passives.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usable.h"
#include "battle/models/battle.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "effects/registry.h"
#include "persistence/definitions/battles.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Controllers::Effects {

namespace {

// The && chain stops at the first Register that yields false, and the names after it would then
// stay unregistered.
[[maybe_unused]] const bool registered =
    Register<HeraldOfLightEffect>("HeraldOfLightEffect") && Register<HealingShield>("HealingShield") &&
    Register<SpearmanEffect>("SpearmanEffect") && Register<BloodsuckerEffect>("BloodsuckerEffect");

namespace V = VisualCodes;
using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;

// Row 0 stands for a usable without an effect, and none of the rows tested in this code is 0.
std::int32_t EffectRow(const Entites::IUsable& usable) { return usable.Effect ? usable.Effect->ID : 0; }

bool Bleeding(const UnitPtr& unit) {
    // Without an effects manager no unit counts as bleeding, so the bloodsucker then heals
    // nothing.
    auto* effects = App::Manager<Managers::Effects>();
    return effects && effects->GetEffect(unit, "BleedingEffect", true) != nullptr;
}

}  // namespace

void HeraldOfLightEffect::Start() {
    if (auto author = Autor())
        author->SetCombatAttribute(C::HeraldOfLightPassive,
                                   ShareUp(Model->Value, author->Attribute(Model->Characteristic)));
}

void HeraldOfLightEffect::React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) {
    // Drawn at every use, whichever skill it is.
    const bool lucky = author.Chance().Range(0, 4) == 0;
    const std::int32_t row = EffectRow(*skill);
    // Rows 31 and 6 pass whatever was drawn; any other row needs the draw to be 0.
    if (!lucky && row != 31 && row != 6) return;
    const std::int32_t amount = author.CombatAttribute(C::HeraldOfLightPassive);
    const auto& elements = skill->Elements;
    // Passing the draw or the row test is not enough: the skill must also carry the Light element,
    // and the stored amount must be positive.
    if (std::find(elements.begin(), elements.end(), Definitions::ElementCode::Light) == elements.end() || amount <= 0)
        return;
    HealMostWounded(author.shared_from_this(), amount, Model->DamageCode);
}

void HealingShield::Start() {
    if (auto author = Autor())
        author->SetCombatAttribute(C::AddHealingShieldValue,
                                   ShareUp(Model->Value, author->Attribute(Model->Characteristic)));
}

bool HealingShield::Takes(const Entites::IUsable& skill) const { return EffectRow(skill) == RegenerationRow; }

void HealingShield::React(Unit& author, const std::shared_ptr<Entites::IUsable>&) {
    const auto battle = author.Battle.lock();
    // Only a live battle in the Paused state stops the heal; an expired battle handle does not.
    if (battle && battle->State() == Models::Battle::BattleState::Paused) return;
    HealMostWounded(author.shared_from_this(), author.CombatAttribute(C::AddHealingShieldValue), Model->DamageCode);
}

void SpearmanEffect::Start() {
    auto author = Autor();
    if (!author) return;
    duration = Model->FullDuration;
    author->Tags.push_back(Models::Tags::Spearman);
    author->SetCombatAttribute(C::AddSpearmanDamageBonus, Model->Value);
}

bool SpearmanEffect::Takes(const Entites::IUsable& skill) const { return EffectRow(skill) == DarkSpearRow; }

void SpearmanEffect::React(Unit& author, const std::shared_ptr<Entites::IUsable>&) {
    author.Tags.push_back(Models::Tags::ThrowedDarkSpear);
    author.OnMarkSkill.Invoke(4, duration);
    // The timer works on its own copy of the duration and a weak handle, so it does nothing to the
    // tags once the unit is gone.
    After(duration, [unit = author.weak_from_this(), d = duration] {
        Log::Info("duration{}", d);
        Log::Info("ToLate");
        auto spearman = unit.lock();
        if (!spearman) return;
        auto& tags = spearman->Tags;
        tags.erase(std::remove(tags.begin(), tags.end(), Models::Tags::ThrowedDarkSpear), tags.end());
    });
}

void BloodsuckerEffect::Start() {
    auto author = Autor();
    if (!author) return;
    // The mean is an integer division: attributes 40, 41 and 41 sum to 122 and give 40. A Value of
    // 25 percent then stores 10.
    const std::int32_t m =
        (author->Attribute(A::Strength) + author->Attribute(A::Intelligence) + author->Attribute(A::Constitution)) / 3;
    author->SetCombatAttribute(C::BloodsuckerPassive,
                               Truncated(static_cast<float>(Model->Value) / 100.0f * static_cast<float>(m)));
}

float BloodsuckerEffect::Suck(Unit& author, const Unit& from) const {
    // The flight time is the straight distance divided by 10: offsets of 3 and 4 make a distance
    // of 5 and a flight of 0.5. The caller needs it to time the heal.
    const float flight = std::hypot(from.PosX - author.PosX, from.PosY - author.PosY) / 10.0f;
    author.ShowProjectile(static_cast<std::int32_t>(V::Projectiles::BloodsuckerProjectile), from.PosX, from.PosY,
                          author.ID, flight, 0, std::int16_t{0}, std::int16_t{0});
    return flight;
}

void BloodsuckerEffect::HealLater(const UnitPtr& author, float flight, std::int64_t amount) const {
    // The heal comes a little before the flight time is over: a flight of 0.55 heals after 0.5.
    // The author is both healer and healed, and the amount is fixed now, not when the timer fires.
    After(flight / 1.1f, [unit = std::weak_ptr(author), code = Model->DamageCode, amount] {
        auto self = unit.lock();
        auto* combat = Rules();
        if (!self || !combat) return;
        auto settings = FlatSettings(code, amount);
        combat->Heal(self, self, settings, nullptr);
    });
}

void BloodsuckerEffect::OnDealDamageHandler(const UnitPtr& author, const UnitPtr& target, std::int32_t,
                                            Managers::Combat::DamageSettings&) {
    // Damage the author does to itself feeds nothing.
    if (!IsAutor(author) || !target || IsAutor(target)) return;
    const std::int32_t amount = author->CombatAttribute(C::BloodsuckerPassive);
    if (amount <= 0 || !Bleeding(target)) return;
    HealLater(author, Suck(*author, *target), amount);
}

// A mass hit gives one heal for all bleeding targets together, timed by the longest flight. With
// an amount of 10 and three such targets, three projectiles fly and a single heal of 30 follows.
void BloodsuckerEffect::OnDealMassDamageHandler(const UnitPtr& author, const std::vector<UnitPtr>& targets,
                                                Definitions::DamageCode, const std::vector<Definitions::ElementCode>&) {
    if (!IsAutor(author)) return;
    const std::int32_t amount = author->CombatAttribute(C::BloodsuckerPassive);
    if (amount <= 0) return;
    // The sum is 64-bit because it adds a 32-bit amount once per target.
    std::int64_t total = 0;
    float longest = 0;
    for (const auto& unit : targets) {
        if (!unit || unit->ID == author->ID) continue;
        // Targets count only inside a box around the author, 3 to either side in X and 2 in Y; a
        // unit exactly on the edge still counts.
        if (std::abs(author->PosX - unit->PosX) > 3.0f || std::abs(author->PosY - unit->PosY) > 2.0f) continue;
        if (!Bleeding(unit)) continue;
        longest = std::max(longest, Suck(*author, *unit));
        total += amount;
    }
    // As the amount is positive here, a total of 0 means that no target qualified.
    if (total > 0) HealLater(author, longest, total);
}

}  // namespace Controllers::Effects
