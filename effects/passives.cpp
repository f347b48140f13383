/*
 * Applies passive effects to units. Factories are registered by UID at start-up, and a created
 * writer carries its row of the table: Start turns the model's numbers and the author's attributes
 * into values, and the row's functions put them into the author or, for an aura, into the units of
 * other teams. The reactors wait until their author uses a usable, filter it and then answer it
 * with what Start or the model prepared. The visual effects change no stats: they show an area at
 * the start or raise a tier event from Tick.
 */
#include "effects/passives.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/visual_codes.h"
#include "core/numeric.h"
#include "effects/registry.h"
#include "platform/log/log.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Controllers::Effects {

namespace {

using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;
using F = PassiveWriter::Formula;
using Unit = Entites::Unit;

// The code is a template argument, so each instance is a plain function the table can point to.
// The value is handed over as the new one, with no regard to the old, unlike in Add.
template <C Code>
void Combat(Unit& unit, std::int32_t value, const Models::Effect&) {
    unit.SetCombatAttribute(Code, value);
}
template <A Code>
void Set(Unit& unit, std::int32_t value, const Models::Effect&) {
    unit.SetAttribute(Code, value);
}
template <A Code, int Sign>
void Add(Unit& unit, std::int32_t value, const Models::Effect&) {
    // The sign is widened to 64 bits before the multiplication, so negating even the lowest 32-bit
    // value cannot overflow.
    unit.SetAttribute(Code, Sum(unit.Attribute(Code), static_cast<std::int64_t>(Sign) * value));
}
// Takes its data from the model and ignores the value, so the formula beside it in the table has
// no influence.
void LampCodes(Unit& unit, std::int32_t, const Models::Effect& model) {
    unit.lampCode = model.DamageCode;
    unit.lampAttr = model.Characteristic;
}
void OneSec(Unit& unit, std::int32_t value, const Models::Effect&) { unit.oneSec = value; }
void Ignored(Unit& unit, std::int32_t, const Models::Effect&) { unit.IsIgnored = true; }
void Exp(Unit& unit, std::int32_t value, const Models::Effect&) { unit.AdditionalExp = value; }
void Reward(Unit& unit, std::int32_t value, const Models::Effect&) { unit.AdditionalReward = value; }
void AllAmplify(Unit& unit, std::int32_t value, const Models::Effect&) { unit.allAmplify = value; }
void AllHealDecay(Unit& unit, std::int32_t value, const Models::Effect&) { unit.allHealDecay = value; }

}  // namespace

// A row's position is the template argument of its PassiveRow, and the tower's registration below
// relies on index 23 being AuraPainEffect: a row inserted above that one shifts it. RowCount must
// equal the number of rows, since registration reads the uid of each. With resetAtFinish, the
// write to be zeroed has to come first.
const PassiveWriter::Row PassiveWriter::Rows[RowCount] = {
    {"LifestealEffect", {{Combat<C::LifestealValue>, F::ShareUp}}},
    {"KillerOfGiantsEffect", {{Combat<C::AddDamageForMoreThan50pp>, F::ShareUp}}},
    {"DamageWhileBleeding", {{Combat<C::DamageWhileBleeding>, F::ShareUp}}},
    {"SuppressionEffect", {{Combat<C::AddDamageForStunned>, F::ShareUpLessOne}}},
    {"SadizmEffect",
     {{Combat<C::AddSadizmDamageBonus>, F::IntegerShare}},
     "<color=blue>Start AddSadizmDamageBonus</color>: "},
    {"DeadlyShadowEffect",
     {{Combat<C::AddBackstabDamage>, F::ShareUp},
      {Add<A::PhysicalResistance, -1>, F::SecondValue},
      {Add<A::MagicResistance, -1>, F::SecondValue}}},
    {"BrutalGripEffect",
     {{Combat<C::BrutalGripValue>, F::ShareUp}, {Combat<C::BrutalGripDuration>, F::FullDurationUp}}},
    {"BladeOfInquisitorEffect",
     {{Combat<C::BladeOfInquisitorValue>, F::MeanShare}, {Combat<C::BladeOfInquisitorDuration>, F::FullDurationUp}}},
    {"WeaponsDarknessEffect",
     {{Combat<C::WeaponsDarknessValue>, F::MeanShare},
      {Combat<C::WeaponsDarknessChance>, F::SecondValue},
      {Combat<C::WeaponsDarknessDuration>, F::FullDurationUp}}},
    {"OctopusBottle", {{Combat<C::FixedBonusHeal>, F::ShareUp}}},
    {"MasterOfFliesEffect", {{Combat<C::AddMosquitoDmg>, F::Value}}},
    {"CrushingGushEffect", {{Combat<C::AddDamageWhileCrushingGush>, F::Value}}},
    {"JailerEffect", {{Combat<C::AddJailerBoneCageExplosionDamage>, F::Value}}},
    {"FrozenEmbrace",
     {{Combat<C::FreezeEffectPenaltyDuration>, F::Value}, {Combat<C::FreezeEffectBonusDuration>, F::SecondValue}}},
    {"SteelWarriorEffect",
     {{Add<A::HealAmplify, -1>, F::ShareUp},
      {Add<A::MagicResistance, +1>, F::SecondShareUp},
      {Add<A::PhysicalResistance, +1>, F::SecondShareUp}}},
    {"FatMonsterEffect", {{Set<A::FatMonster>, F::One}}},
    {"DecayMaskEffect", {{Set<A::DecayMask>, F::Value}}, nullptr, true},
    {"ChronometerEffect", {{Set<A::Chrono>, F::Value}}, nullptr, true},
    {"ProtectiveLampEffect", {{Set<A::Lamp>, F::ShareUp}, {LampCodes, F::One}}, nullptr, true},
    {"OneSecondControlEffect", {{OneSec, F::One}}},
    {"IgnoredEffect", {{Ignored, F::One}}, "<color=blue>Start IGNORING MONSTER Bonus</color>: "},
    {"IncreaseExpEffect", {{Exp, F::Value}}, nullptr, false, true},
    {"IncreaseRewardEffect", {{Reward, F::Value}}, nullptr, false, true},
    {"AuraPainEffect", {{AllAmplify, F::Value}}, nullptr, false, false, true},
    {"AuraDecayEffect", {{AllHealDecay, F::Value}}, nullptr, false, false, true},
};

namespace {

template <std::size_t... I>
bool RegisterRows(std::index_sequence<I...>) {
    // Register returns true, so the && fold runs through the whole table instead of stopping
    // early. It reads the UIDs, which is why Rows is defined above the registration.
    return (Register<PassiveRow<I>>(PassiveWriter::Rows[I].uid) && ...);
}

// The tower's aura is the pain aura under a second name.
[[maybe_unused]] const bool registered =
    RegisterRows(std::make_index_sequence<PassiveWriter::RowCount>{}) &&
    Register<PassiveRow<23>>("TowerDefEffect") && Register<BloodyContractEffect>("Bloody\u0421ontractEffect") &&
    Register<LordOfFliesEffect>("LordOfFliesEffect") && Register<ShadowBladeEffect>("ShadowBladeEffect") &&
    Register<RoomSpikeEffect>("RoomSpikeEffect") && Register<FireAreaEffect>("FireAreaEffect") &&
    Register<AnotherWorldEffect>("AnotherWorldEffect") && Register<VisuallTir2Effect>("VisuallTir2Effect");


}  // namespace

// ---- writers ----

std::int32_t PassiveWriter::Evaluate(Formula formula, const Models::Effect& model, const Unit& author) {
    // Read from the author even for an aura, so the units hit by one all get the same value
    // whatever their own attributes are.
    const std::int32_t a = author.Attribute(model.Characteristic);
    switch (formula) {
        case F::ShareUp: return ShareUp(model.Value, a);
        // With Value 25 and an attribute of 50 the share is 12.5, rounded up to 13, and the result
        // is 12.
        case F::ShareUpLessOne: return Sum(ShareUp(model.Value, a), -1);
        // The product is taken in 64 bits and the division drops the fraction: Value 15 with an
        // attribute of 50 gives 750 / 100 = 7, where ShareUp gives 8.
        case F::IntegerShare: return Numeric::Clamp32(static_cast<std::int64_t>(model.Value) * a / 100);
        // Ignores the model's characteristic and works from the author's Power attribute, which
        // stands for the mean.
        case F::MeanShare: return ShareDown(model.Value, author.Attribute(A::Power));
        case F::Value: return model.Value;
        case F::SecondValue: return model.SecondValue;
        case F::SecondShareUp: return ShareUp(model.SecondValue, a);
        // A started second counts as a whole one: 2.2 becomes 3.
        case F::FullDurationUp: return Numeric::TruncSaturated(std::ceil(static_cast<double>(model.FullDuration)));
        case F::One: return 1;
    }
    return 0;
}

void PassiveWriter::Start() {
    auto author = Autor();
    if (!author) return;
    if (row_.logLine) Log::Info("{}{}", row_.logLine, Model->Value);
    std::vector<UnitPtr> written;
    if (row_.aura) {
        // Only the units present now; late-comers are never reached.
        const auto team = author->Team;
        // The infinite extents take distance out of the choice, leaving the team as the filter.
        // Without a target the list stays empty and nothing is written.
        if (auto target = Target())
            written = UnitsInBox(*target, 0.0f, 0.0f, std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::infinity(),
                                 [team](const Unit& unit) { return unit.Team != team; });
    } else {
        written.push_back(author);
    }
    // A row with fewer than three writes leaves the rest with a null writer, which is skipped.
    for (const auto& write : row_.writes) {
        if (!write.writer) continue;
        // Evaluated anew for each write, after the earlier ones have landed. If a row changes the
        // very attribute its next formula reads, that formula sees the changed number, so the
        // order within a row matters.
        const std::int32_t value = Evaluate(write.formula, *Model, *author);
        for (const auto& unit : written) write.writer(*unit, value, *Model);
    }
    // Ends the action but takes nothing back: the rows that use this have no reset, so the number
    // stays in the unit.
    if (row_.endAtStart) EndAction();
}

void PassiveWriter::Finish() {
    // Rows without the flag leave their bonuses in place. With it, the first write is repeated
    // with 0, and later ones, such as the lamp's two codes, keep what they hold.
    if (!row_.resetAtFinish) return;
    if (auto author = Autor(); author && row_.writes[0].writer) row_.writes[0].writer(*author, 0, *Model);
}

void PassiveWriter::Cancel() {
    // A resetting row clears its value here and does not pass through the base Cancel; the others
    // have nothing to clear and leave it to the base.
    if (row_.resetAtFinish) Finish();
    else EffectController::Cancel();
}

// ---- reacting passives ----

void AuthorReactor::OnApplyEffectHandler(const std::shared_ptr<Entites::IUsable>& skill) {
    // The derived passives inherit this override, and that is enough for registration to see that
    // they handle uses. Takes decides first, so React can rely on a live author and a usable that
    // passed the filter.
    auto author = Autor();
    if (author && skill && Takes(*skill)) React(*author, skill);
}

void BloodyContractEffect::Start() {
    auto author = Autor();
    if (!author) return;
    // Keeps weak references to the records themselves, so that React reads the current numbers on
    // each use without searching again. If a code occurred twice, the last record would win.
    for (const auto& record : author->Attributes)
        if (record && record->Code == A::Health) health = record;
    for (const auto& record : author->CombatAttributes)
        if (record && record->Code == C::Damage) damage = record;
    author->SetCombatAttribute(C::BloodyContractValue, ShareUp(Model->Value, author->Attribute(Model->Characteristic)));
}

void BloodyContractEffect::React(Unit& author, const std::shared_ptr<Entites::IUsable>&) {
    const auto h = health.lock();
    const auto d = damage.lock();
    if (!h || !d) return;
    // The comparison is strict. With health 300 and damage 100, 150 > 100 holds and the author
    // pays 5 percent, 15; with damage 150 the two are equal and nothing is paid.
    if (!(static_cast<float>(h->Value.Value()) * 0.5f > static_cast<float>(d->Value.Value()))) return;
    if (auto* combat = Rules()) {
        // The author is both the dealer and the receiver of this damage.
        const auto self = author.shared_from_this();
        combat->DealSimpleDamage(self, self, PercentOf(h->Value.Value(), 5), Definitions::DamageCode::Physical);
    }
}

// Copied once, so a later change of the model does not alter the step by which the skill grows.
void LordOfFliesEffect::Start() { damageBonus = Model->Value; }

bool LordOfFliesEffect::Takes(const Entites::IUsable& skill) const {
    return skill.Effect && skill.Effect->ID == FliesEffect;
}

void LordOfFliesEffect::React(Unit&, const std::shared_ptr<Entites::IUsable>& skill) {
    // Writes into the usable itself, so the raises add up: with a bonus of 5, a value of 20
    // becomes 25 after the first use and 30 after the second. Nothing here lowers it again.
    skill->Value = Sum(skill->Value, damageBonus);
}

void ShadowBladeEffect::Start() {
    if (auto author = Autor()) author->SetCombatAttribute(C::ShadowBladeDamageBonus, Model->Value);
}

// Compares the skill's own ID, whereas the flies passive compares the ID of the skill's effect.
bool ShadowBladeEffect::Takes(const Entites::IUsable& skill) const { return skill.ID == CheapShot; }

void ShadowBladeEffect::React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) {
    // Rolls of 0 to 25 go on to the recharge; from 26 up the mark is set with a time of 0 and
    // nothing is scheduled.
    if (author.Chance().Range(0, 100) >= 26) {
        author.OnMarkSkill(CheapShot, 0.0f);
        return;
    }
    author.OnMarkSkill(CheapShot, 1000.0f);
    std::weak_ptr<Unit> self = author.shared_from_this();
    std::weak_ptr<Entites::IUsable> usable = skill;
    // Runs a moment after this use has been handled. The callbacks hold weak references because
    // the unit or the usable may be gone by then, and owning ones would keep them alive.
    After(0.1f, [self, usable] {
        auto unit = self.lock();
        auto shot = usable.lock();
        if (!unit || !shot) return;
        shot->StartCooldown(0.0f);
        unit->OnMarkSkill(CheapShot, 1000.0f);
        unit->OnSkillRecharge(CheapShot);
    });
    // Needs only the unit, so the tag is added even if the usable has disappeared meanwhile.
    After(1.0f, [self] {
        if (auto unit = self.lock()) unit->Tags.push_back(Models::Tags::ShadowBladeCasted);
    });
}

// ---- visuals ----

FireAreaEffect::FireAreaEffect()
    : VisualOnly({static_cast<int>(VisualCodes::AreaSpineEffects::FireArea), false}) {}
AnotherWorldEffect::AnotherWorldEffect()
    : VisualOnly({static_cast<int>(VisualCodes::AreaSpineEffects::AnotherWorld), false}) {}

void VisualOnly::Start() {
    // A negative number means there is no area to show, and it must not reach the cast to an
    // unsigned byte below.
    if (traits_.areaEffect < 0) return;
    if (auto author = Autor())
        author->ShowAreaEffect(static_cast<std::uint8_t>(traits_.areaEffect), 0.0f, 0.0f, 0.0f, false, 0);
}

void VisualOnly::Tick() {
    if (!traits_.tier || shown) return;
    auto author = Autor();
    // Raised with no subscriber, the event would be lost, so each tick checks again until somebody
    // listens.
    if (!author || !author->OnShowTier.HasSubscribers()) return;
    // Set before the event is raised, so that it goes out once per effect object.
    shown = true;
    author->OnShowTier(*author, 3);
}

}  // namespace Controllers::Effects
