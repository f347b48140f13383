/*
 * Works out damage and healing between units, applies it and tells the listeners. The damage entry
 * points for direct, mass and over-time hits scale the value with GetMeKoef, make their rolls, get
 * an amount from CalculateDamage and apply it with TakeDamage; the heals follow a similar path to
 * TakeHeal. Events and callbacks come after the amount is applied, except the mass event, which
 * precedes the hits. Chance comes from the battle's own source when there is one, so the number
 * and order of draws must stay as they are for a battle to replay. The simple variants skip rolls,
 * formula and events.
 */
#include "battle/combat.h"

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/messages/skill_messages.h"
#include "battle/models/battle.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/numeric.h"
#include "core/players.h"
#include "economy/statistics.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>

namespace Managers {

namespace {

using A = ::Definitions::AttributeCode;
using C = ::Definitions::CombatAttributeCode;
using D = ::Definitions::DamageCode;
using E = ::Definitions::ElementCode;

// The kinds of floating number the clients show.
namespace Kind {
constexpr std::uint8_t SimpleRed = 10, SimpleGreen = 11, SimpleBlue = 12, SimpleRedShield = 20, SimpleBlueShield = 21,
                       SimpleMessage = 30, CriticalRed = 40, CriticalGreen = 41, CriticalBlue = 42, SmallBlue = 50,
                       SmallGreen = 51, SmallRed = 52, SmallBlueShield = 60, SmallRedShield = 61,
                       SmallBlueCritical = 70, SmallGreenCritical = 71, SmallRedCritical = 72;
}

// Anything but Physical takes the second kind, not just Magical.
std::uint8_t Pick(D code, std::uint8_t physical, std::uint8_t other) { return code == D::Physical ? physical : other; }

// The draw is made whatever the percentage, so the source moves on equally for hopeless chances.
// 25 succeeds on 0 to 24; 0 or less never does.
bool Roll(::Random& random, std::int32_t percentage) { return random.Range(0, 101) < percentage; }

// Saturated, NaN as 0.
std::int32_t Ceil(float value) { return Numeric::TruncSaturated(std::ceil(static_cast<double>(value))); }

// The parameters are 64 bits wide, so two 32-bit values cannot overflow before the clamp:
// 2147483000 + 1000 gives 2147483647.
std::int32_t Sum(std::int64_t a, std::int64_t b) { return Numeric::Clamp32(a + b); }

// The author's attribute a percentage is taken of; the integer mean of the
// three for Power.
std::int32_t Stat(const Entites::Unit& unit, A code) {
    // The first operand is widened, which makes the whole sum 64-bit. Strength 10, intelligence 20
    // and constitution 31 give 61 / 3 = 20.
    if (code == A::Power)
        return Numeric::Clamp32((static_cast<std::int64_t>(unit.Attribute(A::Strength)) +
                                 unit.Attribute(A::Intelligence) + unit.Attribute(A::Constitution)) /
                                3);
    return unit.Attribute(code);
}

// Last-attacker record: beyond 3.5 the author counts as ranged.
void RecordAttacker(Entites::Unit& target, const Entites::Unit& author) {
    // Distance is taken along X alone, and exactly 3.5 is still melee. One flag is set and the
    // other cleared, so a bot answers the latest hit; the ID of the other kind stays as it was.
    if (std::fabs(target.PosX - author.PosX) > 3.5f) {
        target.LastAttackerRangeID = author.ID;
        target.NeedTriggerRangeDamage = true;
        target.NeedTriggerMeleeDamage = false;
    } else {
        target.LastAttackerMeleeID = author.ID;
        target.NeedTriggerMeleeDamage = true;
        target.NeedTriggerRangeDamage = false;
    }
}

// A spread of 0 or less would divide by zero: the whole amount in one tick.
float Spread(float duration) {
    // NaN fails this test as well and is replaced by 1.
    if (duration > 0) return duration;
    Log::Warning("Over-time spread {} counts as 1", duration);
    return 1.0f;
}

}  // namespace

// Critical, then the block roll (always made), then dodge only without a
// critical, in this order from the battle's source.
Combat::Outcome Combat::Rolls(const Entites::Unit& author, const Entites::Unit& target, const DamageSettings& settings) {
    auto& random = ChanceOf(&author, &target);
    // A guaranteed critical makes no draw, so the block roll then gets the number the critical
    // would have used. An empty check is passed over.
    const bool critical = (settings.CheckAlwaysCritical && settings.CheckAlwaysCritical(target)) ||
                          Roll(random, GetCritChance(author, settings.DamageCode));
    const bool blocked = Roll(random, target.Attribute(A::BlockChance));
    const bool dodged = !critical && settings.CanDodge && Roll(random, GetDodgeChance(target, settings.DamageCode));
    return {critical, blocked, dodged};
}

// With a dependedStat the value is a percentage of that attribute of the author; with None it is
// the amount itself.
Combat::DamageSettings::DamageSettings(std::int32_t value, ::Definitions::DamageCode damageCode, Elements elementCode,
                                       ::Definitions::AttributeCode dependedStat)
    : Value(static_cast<float>(value)),
      DamageCode(damageCode),
      ElementCode(std::move(elementCode)),
      DependedStat(dependedStat),
      CheckAlwaysCritical(&Combat::NeverCritical) {}

::Random& Combat::ChanceOf(const Entites::Unit* author, const Entites::Unit* target) {
    // The author's battle goes first, then the target's. Either may be null or out of battle; the
    // shared source is the last resort, and its draws do not follow a battle's seed.
    for (const auto* unit : {author, target})
        if (unit)
            if (auto battle = unit->Battle.lock()) return battle->Random();
    return ::Random::Shared();
}

// ---- attribute lookups ----

namespace {
// The attribute of a damage code: physical and magical each have their own.
std::int32_t ByDamageCode(const Entites::Unit& unit, D code, A physical, A magical) {
    // A code that is neither physical nor magical gives 0: no critical, no dodge, no amplification
    // and no resistance.
    return code == D::Physical ? unit.Attribute(physical) : code == D::Magical ? unit.Attribute(magical) : 0;
}
// The attribute of an element, given in the order dark, fire, frost, light.
std::int32_t ByElement(const Entites::Unit& unit, E code, const A (&attributes)[4]) {
    // The array reference fixes the length at four, so a table of another size does not compile.
    switch (code) {
        case E::Dark: return unit.Attribute(attributes[0]);
        case E::Fire: return unit.Attribute(attributes[1]);
        case E::Frost: return unit.Attribute(attributes[2]);
        case E::Light: return unit.Attribute(attributes[3]);
        default: return 0;
    }
}
}  // namespace

std::int32_t Combat::GetCritChance(const Entites::Unit& unit, D code) {
    return ByDamageCode(unit, code, A::WeaponCritChance, A::MagicCritChance);
}
std::int32_t Combat::GetCritPower(const Entites::Unit& unit, D code) {
    return ByDamageCode(unit, code, A::WeaponCritPower, A::MagicCritPower);
}
std::int32_t Combat::GetDodgeChance(const Entites::Unit& unit, D code) {
    return ByDamageCode(unit, code, A::PhysicalDodge, A::MagicDodge);
}
std::int32_t Combat::GetDamageAmplify(const Entites::Unit& unit, D code) {
    return ByDamageCode(unit, code, A::PhysicalAmplify, A::MagicAmplify);
}
std::int32_t Combat::GetDamageResistance(const Entites::Unit& unit, D code) {
    return ByDamageCode(unit, code, A::PhysicalResistance, A::MagicResistance);
}
std::int32_t Combat::GetElementAmplify(const Entites::Unit& unit, E code) {
    // Must keep the order ByElement expects; Light, the fourth, maps to the holy attribute.
    static constexpr A Amplify[] = {A::DarkDamageAmplify, A::FireDamageAmplify, A::FrostDamageAmplify,
                                    A::HolyDamageAmplify};
    return ByElement(unit, code, Amplify);
}
std::int32_t Combat::GetElementResistance(const Entites::Unit& unit, E code) {
    static constexpr A Resistance[] = {A::DarkDamageResistance, A::FireDamageResistance, A::FrostDamageResistance,
                                       A::HolyDamageResistance};
    return ByElement(unit, code, Resistance);
}

// Gives percentage points that CalculateDamage adds to the amplification; conditions that hold
// together add up.
std::int32_t Combat::GetTagsInfluence(const Entites::Unit& author, const Entites::Unit& target, bool includeStun) {
    auto has = [&](Models::Tags tag) { return std::find(target.Tags.begin(), target.Tags.end(), tag) != target.Tags.end(); };
    std::int64_t bonus = 0;
    if (target.Interrupted() || includeStun) bonus += author.CombatAttribute(C::AddDamageForStunned);
    // True while the target has lost less than half its health: with health 100, damage 49 counts
    // and 50 does not. Doubling in 64 bits avoids both rounding and overflow.
    if (2 * static_cast<std::int64_t>(target.CombatAttribute(C::Damage)) < target.Attribute(A::Health))
        bonus += author.CombatAttribute(C::AddDamageForMoreThan50pp);
    // Units facing the same way count as a hit from behind; their positions are not compared.
    if (author.Flip == target.Flip) bonus += author.CombatAttribute(C::AddBackstabDamage);
    if (has(Models::Tags::Bleeding)) bonus += author.CombatAttribute(C::DamageWhileBleeding);
    // The mirror case for the author, who must have lost more than half: 51 of 100 counts, 50 does
    // not.
    if (2 * static_cast<std::int64_t>(author.CombatAttribute(C::Damage)) > author.Attribute(A::Health))
        bonus += author.CombatAttribute(C::BloodyContractValue);
    // Paid once for each of the four states present: 5 against a burning and bleeding target adds
    // 10. The same tag listed twice still counts once.
    if (const std::int64_t sadizm = author.CombatAttribute(C::AddSadizmDamageBonus); sadizm > 0)
        for (auto tag : {Models::Tags::Burning, Models::Tags::Stunned, Models::Tags::Bleeding, Models::Tags::Frozen})
            if (has(tag)) bonus += sadizm;
    return Numeric::Clamp32(bonus);
}

// ---- the damage formula ----

std::int32_t Combat::CalculateDamage(const Entites::Unit& author, Entites::Unit& target, float value, D damageCode,
                                     const Elements& elementCode, A dependedStat, bool critical, bool blocked,
                                     bool includeStun, bool canKill) {
    float base = value;
    // A value of 150 with a stat of 200 makes a base of 300.
    if (dependedStat != A::None) base = value / 100.0f * static_cast<float>(Stat(author, dependedStat));
    std::int64_t amplify = GetDamageAmplify(author, damageCode);
    std::int64_t resistance = GetDamageResistance(target, damageCode);
    // Elements add to the damage code's own percentages, and an element listed twice counts twice.
    for (auto e : elementCode) {
        amplify += GetElementAmplify(author, e);
        resistance += GetElementResistance(target, e);
    }
    amplify += GetTagsInfluence(author, target, includeStun);
    Log::Info("bababa {} {} {}", base, amplify, resistance);
    // Base 200 with amplification 25 gives 250. The floor of 1 also catches amplification below
    // -100, which would turn the hit negative.
    const std::int64_t raw =
        std::max(Ceil(base * static_cast<float>(amplify + 100) / 100.0f), std::int32_t{1});
    // Limited upward only: resistance 90 works as 70, while -20 stays and raises the damage to 120
    // percent.
    resistance = std::min<std::int64_t>(resistance, 70);
    const std::int64_t p = raw * (100 - resistance);
    // 250 against resistance 30 is 17500 / 100 = 175. The division truncates, so products below
    // 100 are lifted to 1 instead of vanishing.
    std::int32_t result = p >= 100 ? Numeric::Clamp32(p / 100) : 1;
    if (blocked) {
        const float r = static_cast<float>(result);
        // 175 with block power 40 leaves 105. Block power of 100 or more still lets 1 through.
        result = std::max(Ceil(r - r * static_cast<float>(target.Attribute(A::BlockPower)) / 100.0f), std::int32_t{1});
        target.lastBlockTime = Engine::Instance().TimeF();
    }
    // Critical power is a bonus on top, rounded up: 175 with power 50 gains 88 and becomes 263.
    if (critical)
        result = Sum(result, Ceil(static_cast<float>(result) *
                                  static_cast<float>(GetCritPower(author, damageCode)) / 100.0f));
    if (!canKill) {
        const std::int64_t health = target.Attribute(A::Health);
        const std::int64_t damage = target.CombatAttribute(C::Damage);
        // Leaves the target 1 health: with health 100, damage taken 60 and no shield, a hit of 50
        // is cut to 39. A shield raises the limit by its amount, so with shield 20 up to 59 may be
        // dealt.
        if (static_cast<std::int64_t>(result) + damage >= health)
            result = Numeric::Clamp32(
                std::min<std::int64_t>(result, health + target.CombatAttribute(C::Shield) - damage - 1));
    }
    return result;
}

// ---- hits ----

void Combat::ChronoRefund(const UnitPtr& target) {
    // Without chrono or a usables holder nothing is refunded and nobody is told.
    const std::int32_t chrono = target->Attribute(A::Chrono);
    auto* skills = App::Manager<Managers::Skills>();
    auto holder = skills ? skills->GetUsablesHolderCor(target->ID) : nullptr;
    if (chrono <= 0 || !holder) return;
    // The refund is the dodger's: only the connection that plays it hears of it.
    Net::ConnectionPtr connection;
    if (auto* battles = App::Manager<Managers::Battles>())
        for (const auto& proxy : battles->Proxies)
            if (proxy && proxy->Avatar.lock() == target) {
                connection = proxy->Connection;
                break;
            }
    for (const auto& skill : holder->skills) {
        // All skills of the dodger are shortened, consumables are not. An end time may land in the
        // past, which simply means ready. Without a connection the refund still applies, just
        // without a message.
        skill->CooldownEndTime -= static_cast<float>(chrono);
        if (connection)
            UseSkillEvent(skill->ID, skill->CooldownStartTime, static_cast<float>(chrono), true).Send(connection);
    }
}

// Returns the calculated damage, -1 for a dodge or a frontal block, 1 for a full block and 0 when
// a unit is missing. It raises no event and does not scale the value; its callers do that.
std::int32_t Combat::DealDamage(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings) {
    if (!author || !target) return 0;
    const D code = settings.DamageCode;
    const auto [critical, blocked, dodged] = Rolls(*author, *target, settings);
    // A block cancels the critical, so the formula never gets both at once.
    const std::int32_t damage =
        CalculateDamage(*author, *target, settings.Value, code, settings.ElementCode, settings.DependedStat,
                        critical && !blocked, blocked, settings.IncludeStun, settings.CanKill);
    const std::uint8_t shield = Pick(code, Kind::SimpleRedShield, Kind::SimpleBlueShield);
    // Checked before the blocks, so a dodge wins over them. The attacker is recorded even so,
    // which lets a bot react to a miss, and the 0 damage carries the message to show.
    if (dodged) {
        ChronoRefund(target);
        RecordAttacker(*target, *author);
        target->TakeDamage(0, Kind::SimpleMessage, author.get());
        return -1;
    }
    // Works only when the two face opposite ways; units facing the same way get past it.
    if (target->Attribute(A::FrontBlock) > 0 && author->Flip != target->Flip) {
        target->TakeDamage(1, shield, author.get());
        return -1;
    }
    // Works from any side, unlike the frontal block above.
    if (target->Attribute(A::AllBlock) > 0) {
        target->TakeDamage(1, shield, author.get());
        return 1;
    }
    const std::uint8_t kind = blocked    ? shield
                              : critical ? Pick(code, Kind::CriticalRed, Kind::CriticalBlue)
                                         : Pick(code, Kind::SimpleRed, Kind::SimpleBlue);
    if (critical && !blocked) {
        if (const std::int32_t lamp = author->Attribute(A::Lamp); lamp > 0) {
            // The lamp's value is already the amount to restore.
            DamageSettings heal(lamp, author->lampCode, {}, A::None);
            // This heal rolls for its own critical and so takes one more number from the battle's
            // source; changing when it runs shifts the draws that follow.
            Heal(author, author, heal, nullptr);
        }
    }
    // Goes straight to TakeDamage with a fixed amount: no rolls, and the author's own thorns
    // cannot answer back. A distance of exactly 5 is out of reach.
    if (const std::int32_t thorns = target->Attribute(A::Thorns);
        thorns > 0 && std::fabs(author->PosX - target->PosX) < 5.0f)
        author->TakeDamage(thorns, Kind::SimpleRed, target.get());
    RecordAttacker(*target, *author);
    target->TakeDamage(damage, kind, author.get());
    return damage;
}

void Combat::DealDirectDamage(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings,
                              const Callback& callback) {
    // Changes the caller's settings, so the listeners see the scaled value. Settings passed in
    // twice are scaled twice: 100 becomes 200, then 400, while the factor is 2.
    settings.Value *= GetMeKoef(author);
    const std::int32_t result = DealDamage(author, target, settings);
    // General listeners hear first, then those registered for either of the two units, and the
    // caller's callback last.
    OnDealDamage(author, target, result, settings);
    OnDealDamageOf.Invoke({&author, &target}, author, target, result, settings);
    if (callback) callback(result);
}

void Combat::DealMassDamage(const UnitPtr& author, const UnitHandles& targets, DamageSettings& settings,
                            const TargetCallback& targetCallback, const Callback& totalCallback) {
    // Applied once, ahead of the loop, so all targets are hit with the same base value.
    settings.Value *= GetMeKoef(author);
    std::vector<UnitPtr> present;
    for (const auto& handle : targets)
        if (auto unit = handle.lock()) present.push_back(std::move(unit));
    // Listeners learn of the mass hit before anybody is hurt. The per-target damage events of
    // DealDirectDamage are not raised on this path.
    OnDealMassDamage(author, present, settings.DamageCode, settings.ElementCode);
    OnDealMassDamageOf.Invoke({&author}, author, present, settings.DamageCode, settings.ElementCode);
    // Dropped so that this list does not keep units alive during the hits; a unit freed by an
    // earlier hit is then skipped by the lock below.
    present.clear();
    std::int64_t total = 0;
    for (const auto& handle : targets) {
        const auto target = handle.lock();
        if (!target) continue;
        // Rolls are made anew per target, in the order of the handles.
        const std::int32_t r = DealDamage(author, target, settings);
        total += r;
        if (targetCallback) targetCallback(target, r);
    }
    if (totalCallback) totalCallback(Numeric::Clamp32(total));
}

// Deals one tick and returns; nothing here repeats it. A repeated call rolls and calculates
// afresh, and also scales the settings again.
void Combat::DealDamageOfTime(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings, float duration,
                              const Callback& callback) {
    if (!author || !target) return;
    const D code = settings.DamageCode;
    const auto [critical, blocked, dodged] = Rolls(*author, *target, settings);
    settings.Value *= GetMeKoef(author);
    const std::int32_t total =
        CalculateDamage(*author, *target, settings.Value, code, settings.ElementCode, settings.DependedStat,
                        critical && !blocked, blocked, settings.IncludeStun, settings.CanKill);
    // The total is spread over the duration: 263 over 5 is 52.6 and becomes 53. A small total can
    // round to 0.
    std::int32_t tick = Numeric::RoundSaturated(static_cast<float>(total) / Spread(duration));
    std::uint8_t kind = critical && !blocked ? Pick(code, Kind::SmallRedCritical, Kind::SmallBlueCritical)
                        : blocked            ? Pick(code, Kind::SmallRedShield, Kind::SmallBlueShield)
                                             : Pick(code, Kind::SmallRed, Kind::SmallBlue);
    // Both kinds of block bring the tick down to 1 here. This path has no thorns, no lamp heal and
    // no attacker record, so bots do not react to ticks.
    if ((target->Attribute(A::FrontBlock) > 0 && author->Flip != target->Flip) ||
        target->Attribute(A::AllBlock) > 0) {
        tick = 1;
        kind = Pick(code, Kind::SimpleRedShield, Kind::SimpleBlueShield);
    }
    target->TakeDamage(tick, kind, author.get());
    OnDealDamage(author, target, tick, settings);
    OnDealDamageOf.Invoke({&author, &target}, author, target, tick, settings);
    if (callback) callback(dodged ? -1 : tick);
}

// The value is applied as given. The author may be null, in which case the target gets a null
// attacker.
void Combat::DealSimpleDamage(const UnitPtr& author, const UnitPtr& target, std::int32_t value, D damageCode) {
    if (!target) return;
    target->TakeDamage(value, Pick(damageCode, Kind::SmallRed, Kind::SmallBlue), author.get());
}

// Doubles the damage of a player's unit until the current character has 10 PvP battles on record:
// a count of 9 still gives 2, 10 gives 1. Bots and units whose account cannot be found get 1, and
// so does an account in a level run.
float Combat::GetMeKoef(const UnitPtr& author) {
    if (!author || author->IsBot || !author->CharacterPrototype) return 1.0f;
    auto* players = App::Manager<Managers::Players>();
    if (!players) return 1.0f;
    const auto account = players->GetAccount(players->GetAccountByCharacter(author->CharacterPrototype->ID));
    if (!account) return 1.0f;
    auto* statistics = App::Manager<Managers::Statistics>();
    const auto character = account->CurrentCharacter();
    // Without statistics or a current character the count is passed over, and the level run check
    // below decides.
    if (statistics && character && statistics->GetStatitic(account->ID, character->ID, "totalNumberPvP") > 9)
        return 1.0f;
    if (const auto* pve = App::Manager<Managers::PvE>(); pve && pve->InLevelRun(account->ID)) return 1.0f;
    return 2.0f;
}

// ---- heals ----

void Combat::Heal(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings, const Callback& callback) {
    // A dead target ends it here: no roll, no event, and the callback is not called.
    if (!author || !target || target->IsDead) return;
    float value = settings.Value;
    if (settings.DependedStat != A::None)
        value = settings.Value / 100.0f * static_cast<float>(Stat(*author, settings.DependedStat));
    // The percentages are added, not multiplied: 20 from the author, 10 from the target and 5
    // fixed make 135, so 200 heals 270. The fraction of fixHeal is dropped.
    const std::int64_t amplify = static_cast<std::int64_t>(author->Attribute(A::HealAmplify)) +
                                 target->Attribute(A::SelfHealAmplify) + Numeric::TruncSaturated(settings.fixHeal) +
                                 100;
    std::int32_t amount = Ceil(value * static_cast<float>(amplify) / 100.0f);
    std::uint8_t kind = Kind::SimpleGreen;
    // Uses the critical attributes of the settings' damage code, and the draw is made for every
    // heal that gets this far. 270 with power 50 becomes 405.
    if (Roll(ChanceOf(author.get(), target.get()), GetCritChance(*author, settings.DamageCode))) {
        amount = Sum(amount, Ceil(static_cast<float>(amount) *
                                  static_cast<float>(GetCritPower(*author, settings.DamageCode)) / 100.0f));
        kind = Kind::CriticalGreen;
    }
    target->TakeHeal(amount, kind, author.get());
    Log::Info("Heal!");
    OnHeal(author, target, settings.DamageCode, settings.ElementCode);
    // Reports the amount calculated here, not what TakeHeal made of it.
    if (callback) callback(amount);
}

// Applies a single tick, as DealDamageOfTime does, with its own critical roll; a dead target gets
// nothing.
void Combat::HealOfTime(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings, float duration,
                        const Callback& callback) {
    if (!author || !target || target->IsDead) return;
    float value = settings.Value;
    if (settings.DependedStat != A::None)
        value = settings.Value / 100.0f * static_cast<float>(author->Attribute(settings.DependedStat));
    // The fixed bonus of the settings is not part of this sum, and the 100 is added further down.
    const std::int64_t amplify =
        static_cast<std::int64_t>(author->Attribute(A::HealAmplify)) + target->Attribute(A::SelfHealAmplify);
    Log::Info("baseheal: {}", value);
    Log::Info("basehealamplif: {}", amplify);
    std::int32_t total = Ceil(value * static_cast<float>(amplify + 100) / 100.0f);
    std::uint8_t kind = Kind::SmallGreen;
    if (Roll(ChanceOf(author.get(), target.get()), GetCritChance(*author, settings.DamageCode))) {
        total = Sum(total, Ceil(static_cast<float>(total) *
                                static_cast<float>(GetCritPower(*author, settings.DamageCode)) / 100.0f));
        kind = Kind::SmallGreenCritical;
    }
    // Rounded up, so a positive total never ends as a tick of 0: 120 over 7 is 17.14 and heals 18.
    const std::int32_t tick = Ceil(static_cast<float>(total) / Spread(duration));
    target->TakeHeal(tick, kind, author.get());
    OnHeal(author, target, settings.DamageCode, settings.ElementCode);
    if (callback) callback(tick);
}

// The value is applied as given, with no amplification and no critical. The author may be null.
void Combat::SimpleHeal(const UnitPtr& author, const UnitPtr& target, std::int32_t value) {
    if (!target) return;
    target->TakeHeal(value, Kind::SmallGreen, author.get());
}

}  // namespace Managers
