// The table of outcomes: one row per behaviour of the game data, each run
// in a real battle of the server's graph with ordinary health. The knight
// uses the row's carrier on the first enemy bot (or on itself where the
// carrier takes no enemy), after the row's set-up; every frame of the next
// 10 s is watched, and the row's outcome must show: health or shield changed
// by the data's amount, a status on and off again, an attribute changed and
// restored, a unit moved or summoned, a message the knight's client got.
// A behaviour that does nothing, or something else, fails its row by UID.

#include "battle/combat.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/models/tags.h"
#include "battle/units.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "tests/effects/outcome_table.h"
#include "tests/support/effect_battle.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace OutcomeTable;
using UnitPtr = std::shared_ptr<Entites::Unit>;
using Code = Definitions::AttributeCode;
using CombatCode = Definitions::CombatAttributeCode;

// Frame 0 is taken before the use, so a full trace holds 101 states for a unit: the starting one
// and one after each of the 100 steps.
constexpr int WatchedFrames = 100;  // 10 s at 10 frames a second

// What a unit shows in one frame.
struct UnitState {
    // Stays false when there was no unit to observe; the checks skip such a state, so its zeros
    // are not mistaken for a change.
    bool present = false;
    std::int32_t health = 0, damage = 0, shield = 0;
    // Indexed by the numeric combat attribute code, which is how Holds reads it back.
    std::vector<std::int32_t> combat;
    std::map<int, std::int32_t> attributes;
    std::map<int, int> tags;
    bool interrupted = false, immobilized = false, immortal = false, dead = false, caged = false, ignored = false;
    float x = 0, y = 0, speed = 0;
    std::int32_t exp = 0, reward = 0, oneSec = 0, amplify = 0, healDecay = 0, consumables = 0;
    // Health gained and lost so far by the unit's own events, which see a
    // heal that lands inside the blow it answers.
    std::int64_t gained = 0, lost = 0;
};

// Running totals filled by the health listeners in Play. Both are magnitudes, so a loss of 50 adds
// 50 to lost and does not lower gained.
struct Flow {
    std::int64_t gained = 0, lost = 0;
};

// What one row's battle showed. The state lists and unitCount grow together, one entry a snapshot,
// so the same index means the same frame in all of them.
struct Trace {
    std::map<Who, std::vector<UnitState>> frames;  // frame 0: before the use
    std::vector<std::size_t> unitCount;
    std::map<std::string, std::size_t> messages;     // the knight's client, after the use
    std::int32_t strikeBefore = 0, strikeAfter = 0;  // the strike's value, under Strikes
};

// Copies the unit's visible state by value, so that later frames can be compared with it after the
// unit has changed. A null unit yields a default state with present false.
UnitState Observe(const UnitPtr& unit, const Flow& flow) {
    UnitState s;
    if (!unit) return s;
    s.present = true;
    // The totals so far are copied in, which is why the last frame alone carries the gains and
    // losses of the whole watch.
    s.gained = flow.gained, s.lost = flow.lost;
    s.health = unit->Attribute(Code::Health);
    s.damage = unit->CombatAttribute(CombatCode::Damage);
    s.shield = unit->CombatAttribute(CombatCode::Shield);
    // Starting at 0 without gaps keeps the position in the vector equal to the code. Codes above
    // the upper bound are not recorded, and asking for one makes the Combat check throw.
    for (int c = 0; c <= static_cast<int>(CombatCode::FreezeEffectPenaltyDuration); ++c)
        s.combat.push_back(unit->CombatAttribute(static_cast<CombatCode>(c)));
    // Every code, so that an attribute a behaviour registers shows too.
    for (int a = 0; a <= static_cast<int>(Code::Fix); ++a) s.attributes[a] = unit->Attribute(static_cast<Code>(a));
    // Tags are counted rather than noted as present, since a unit may carry the same tag more than
    // once and a further copy must show as a change.
    for (auto t : unit->Tags) ++s.tags[static_cast<int>(t)];
    s.interrupted = unit->Interrupted();
    s.immobilized = unit->Immobilized();
    s.immortal = unit->IsImmortal();
    s.dead = unit->IsDead;
    s.caged = unit->isCaged;
    s.ignored = unit->IsIgnored;
    s.x = unit->PosX, s.y = unit->PosY;
    s.speed = unit->Speed;
    s.exp = unit->AdditionalExp, s.reward = unit->AdditionalReward, s.oneSec = unit->oneSec;
    s.amplify = unit->allAmplify, s.healDecay = unit->allHealDecay, s.consumables = unit->useConsNum;
    return s;
}

// Whether the check holds over the trace, and what was seen of its unit.
bool Holds(const Check& check, const Trace& trace, const Context& ctx, std::string& seen) {
    // This question and StrikeGrew are about the battle or the usable, not about a watched unit,
    // so they are answered before any unit is looked up.
    if (check.what == What::Summoned) {
        // The highest count of the watch decides, so a summoned unit that is gone by the end still
        // shows: counts of 6, 7, 6 hold. At least one snapshot must exist, or the dereference is
        // invalid.
        const auto most = *std::max_element(trace.unitCount.begin(), trace.unitCount.end());
        seen = fmt::format("units {} at most {}", trace.unitCount.front(), most);
        return most > trace.unitCount.front();
    }
    // Both values stay 0 when no strike was made, so the check then fails instead of passing on
    // leftovers.
    if (check.what == What::StrikeGrew) {
        seen = fmt::format("strike value {} then {}", trace.strikeBefore, trace.strikeAfter);
        return trace.strikeAfter > trace.strikeBefore;
    }
    // Asks the same check of the three enemies one by one through a recursive call; a single one
    // that holds is enough.
    if (check.who == Who::AnyEnemy) {
        std::string all;
        bool any = false;
        for (Who w : {Who::Target, Who::OtherEnemy, Who::ThirdEnemy}) {
            Check one = check;
            one.who = w;
            std::string part;
            // The call stands left of the || on purpose: the other way round, the first enemy that
            // holds would stop the later calls and leave their part of the seen text empty.
            any = Holds(one, trace, ctx, part) || any;
            all += part + "; ";
        }
        seen = all;
        return any;
    }
    if (check.what == What::Message) {
        // A message the client did not get has no entry and counts as 0, so the text names it even
        // when it is missing.
        const auto at = trace.messages.find(check.message);
        const std::size_t n = at == trace.messages.end() ? 0 : at->second;
        seen = fmt::format("{} {}", check.message, n);
        return n > 0;
    }
    const auto found = trace.frames.find(check.who);
    // The later cases use the first frame as the base of comparison, so a unit without one fails
    // here.
    if (found == trace.frames.end() || found->second.empty() || !found->second.front().present) {
        seen = "no such unit";
        return false;
    }
    const auto& f = found->second;
    const auto& start = f.front();
    const auto& last = f.back();
    // Looks from frame 1 on, as frame 0 is the state before the use and cannot show its effect.
    const auto any = [&](auto pred) {
        return std::any_of(f.begin() + 1, f.end(), [&](const UnitState& s) { return s.present && pred(s); });
    };
    // A check without an amount gets 0 here, which is a filler and not an expectation; the cases
    // test check.amount before they rely on it.
    const std::int32_t want = check.amount ? check.amount(ctx) : 0;
    switch (check.what) {
        // The highest damage counts, not the last, so a later heal does not hide the blow. With
        // damage 10, 45, 20 and an amount of 35, most is 45 and 45 - 10 = 35 holds. Without an
        // amount, the events' lost total also counts, which catches a blow healed again before the
        // snapshot.
        case What::Hurt: {
            std::int32_t most = start.damage;
            bool died = false;
            for (const auto& s : f)
                if (s.present) most = std::max(most, s.damage), died = died || s.dead;
            seen = fmt::format("damage {} to {} of {}{}, lost {}", start.damage, most, start.health,
                               died ? ", died" : "", last.lost);
            if (check.amount) return most - start.damage == want;
            return most > start.damage || last.lost > 0 || (died && !start.dead);
        }
        case What::Healed: {
            // The largest fall of the damage taken below an earlier frame's.
            std::int32_t peak = start.damage, fall = 0;
            // The peak is raised before the fall is measured, so a heal counts even if the damage
            // stays above its start: 50, 80, 60 gives a peak of 80 and a fall of 20.
            for (const auto& s : f)
                if (s.present) peak = std::max(peak, s.damage), fall = std::max(fall, peak - s.damage);
            seen = fmt::format("damage {}, peak {}, fell by {}, gained {}", start.damage, peak, fall, last.gained);
            // An exact amount is compared with the events' total, because a snapshot shows only
            // the net of a heal and a blow in the same frame.
            if (check.amount) return last.gained == want;
            return fall > 0 || last.gained > 0;
        }
        // Compares with frame 0 exactly, positions and speed included, so even a single step or
        // one lost point in one frame fails the check.
        case What::Untouched: {
            const auto same = [&](const UnitState& s) {
                return s.damage == start.damage && s.shield == start.shield && s.combat == start.combat &&
                       s.attributes == start.attributes && s.tags == start.tags && s.interrupted == start.interrupted &&
                       s.immobilized == start.immobilized && s.immortal == start.immortal && s.x == start.x &&
                       s.y == start.y && s.speed == start.speed;
            };
            seen =
                fmt::format("damage {} ... {}, position {:.2f} ... {:.2f}", start.damage, last.damage, start.x, last.x);
            return std::all_of(f.begin(), f.end(), [&](const UnitState& s) { return !s.present || same(s); });
        }
        // Uses the highest shield seen, since a shield may be spent or run out before the watch
        // ends. The amount is the gain over the starting shield, not the resulting value.
        case What::Shielded: {
            std::int32_t most = start.shield;
            for (const auto& s : f)
                if (s.present) most = std::max(most, s.shield);
            seen = fmt::format("shield {} to {}", start.shield, most);
            if (check.amount) return most - start.shield == want;
            return most > start.shield;
        }
        case What::Stunned:
        case What::Immobile:
        case What::Immortal:
        case What::Caged:
        case What::Ignored:
        case What::Dead: {
            // A flag that was off before the use comes on.
            bool UnitState::*flag = check.what == What::Stunned    ? &UnitState::interrupted
                                    : check.what == What::Immobile ? &UnitState::immobilized
                                    : check.what == What::Immortal ? &UnitState::immortal
                                    : check.what == What::Caged    ? &UnitState::caged
                                    : check.what == What::Ignored  ? &UnitState::ignored
                                                                   : &UnitState::dead;
            seen = fmt::format("{} ... {}", start.*flag, last.*flag);
            // A flag already on in frame 0 fails the check, as nothing could then be credited to
            // the use. One later frame with the flag on is enough.
            return !(start.*flag) && any([&](const UnitState& s) { return s.*flag; });
        }
        // Needs more copies of the tag than at the start, so a tag the unit already had does not
        // pass by itself.
        case What::Tagged: {
            const auto count = [&](const UnitState& s) {
                const auto t = s.tags.find(check.code);
                return t == s.tags.end() ? 0 : t->second;
            };
            seen = fmt::format("tag {} count {} ... {}", check.code, count(start), count(last));
            return any([&](const UnitState& s) { return count(s) > count(start); });
        }
        // The sign lets one loop follow a rise or a fall. With sign -1 and values 100, 80, 100,
        // the product (80 - 100) * -1 = 20 makes 80 the extreme; an amount of 20 matches because
        // 80 - 100 equals 20 * -1.
        case What::Attribute: {
            const auto value = [&](const UnitState& s) {
                const auto a = s.attributes.find(check.code);
                return a == s.attributes.end() ? 0 : a->second;
            };
            std::int32_t extreme = value(start);
            for (const auto& s : f)
                if (s.present && (value(s) - value(start)) * check.sign > (extreme - value(start)) * check.sign)
                    extreme = value(s);
            seen = fmt::format("attribute {} {} to {}, last {}", check.code, value(start), extreme, value(last));
            const bool changed =
                check.amount ? extreme - value(start) == want * check.sign : (extreme - value(start)) * check.sign > 0;
            // Restored compares the last frame with the first, so the change must have run out
            // within the watched time as well as have happened.
            return changed && (!check.restored || value(last) == value(start));
        }
        case What::Combat: {
            // Unlike the attribute and tag lookups, which give 0 for an unknown code, this one
            // throws on a code outside the recorded range.
            const auto value = [&](const UnitState& s) { return s.combat.at(static_cast<std::size_t>(check.code)); };
            std::set<std::int32_t> values;
            for (const auto& s : f)
                if (s.present) values.insert(value(s));
            seen = fmt::format("combat attribute {} {}, values", check.code, value(start));
            for (auto v : values) seen += fmt::format(" {}", v);
            // The amount is the value itself here, not a difference: for an amount of 25, some
            // frame must show exactly 25 and the start must not.
            if (check.amount) return value(start) != want && values.count(want);
            // The starting value is in the set too, so a second distinct value means the attribute
            // changed at some time, up or down.
            return values.size() > 1;
        }
        // Measures the straight distance from the start, not the path walked, and keeps the
        // largest, so a unit that returns still counts. From 2,0 to 5,4 is 5; shifts of up to 0.25
        // are not taken as a move.
        case What::Moved: {
            float most = 0;
            for (const auto& s : f)
                if (s.present) most = std::max(most, std::hypot(s.x - start.x, s.y - start.y));
            seen = fmt::format("moved at most {:.2f} from {:.2f},{:.2f}", most, start.x, start.y);
            return most > 0.25f;
        }
        // Both limits begin at the starting speed, so without a change neither comparison holds. A
        // unit that is first slowed and then hastened satisfies both checks.
        case What::Slowed:
        case What::Hastened: {
            float least = start.speed, most = start.speed;
            for (const auto& s : f)
                if (s.present) least = std::min(least, s.speed), most = std::max(most, s.speed);
            seen = fmt::format("speed {:.2f} between {:.2f} and {:.2f}", start.speed, least, most);
            return check.what == What::Slowed ? least < start.speed : most > start.speed;
        }
        // The code picks one of six counters, 0 to 4 by number and anything else the consumables.
        // It is judged on the last frame, so a counter that has returned to its start does not
        // pass, and the amount is the final value.
        case What::Field: {
            const auto value = [&](const UnitState& s) {
                switch (check.code) {
                    case 0:
                        return s.exp;
                    case 1:
                        return s.reward;
                    case 2:
                        return s.oneSec;
                    case 3:
                        return s.amplify;
                    case 4:
                        return s.healDecay;
                    default:
                        return s.consumables;
                }
            };
            seen = fmt::format("field {} {} ... {}", check.code, value(start), value(last));
            if (check.amount) return value(last) == want && value(start) != want;
            return value(last) != value(start);
        }
        // Already answered before the switch, so these cases are not reached in practice; they
        // stay listed beside the other kinds.
        case What::Summoned:
        case What::Message:
        case What::StrikeGrew:
            break;
    }
    return false;
}

// The parameter is the number of a shard, so one test case plays a twelfth of the behaviours and
// the shards can be run apart from each other.
class EffectOutcomeTableTest : public EffectBattleFixture, public ::testing::WithParamInterface<std::size_t> {
protected:
    // An effect goes to the shard of its index modulo 12: index 25 falls to shard 1, as 25 = 2 *
    // 12 + 1. The range at the instantiation must cover the same 12, or some rows would not be
    // played.
    static constexpr std::size_t Shards = 12;

    // One row in a battle of its own; the failures name the UID.
    void Play(const Row& row) {
        const auto* data = App::Definitions();
        const auto* effect = data->EffectByUID(row.uid);
        // Records the failure and leaves only this row, so the rest of the shard still runs.
        if (!effect) {
            ADD_FAILURE() << row.uid << ": no effect row";
            return;
        }
        auto usable = Carrier(*data, effect->ID, row.level);
        if (!usable) {
            ADD_FAILURE() << row.uid << ": no carrier";
            return;
        }
        std::shared_ptr<Managers::PvE::MapLevelProgress> level;
        auto battle = Open(knight, level, 2);
        if (!battle) return;
        Quiet(*battle);
        auto author = AvatarOf(knight);
        // The battle keeps weak handles, so these lists hold the fighters alive while the row is
        // played. That is why they must be emptied before the battle is closed below.
        std::vector<UnitPtr> allies, enemies;
        for (const auto& h : battle->Units)
            if (auto u = h.lock(); u && u != author) (u->Team == author->Team ? allies : enemies).push_back(u);
        // The watch needs the target, two more enemies and an ally; with fewer, the indexing of
        // enemies further down would go out of range.
        if (!author || enemies.size() < 3 || allies.empty()) {
            ADD_FAILURE() << row.uid << ": no fighters";
            return;
        }
        // A hero of some levels, so that every share of an attribute shows in
        // whole points; health stays as the character has it.
        for (Code c : {Code::Strength, Code::Intelligence}) author->SetAttribute(c, 100);
        auto enemy = enemies.front();
        // Points from the author to the enemy along x. With the author at 2 and the enemy at 8 it
        // is 1, and Near puts the enemy at 3.5.
        const float facing = author->PosX < enemy->PosX ? 1.0f : -1.0f;
        if (row.setup & Near) {
            enemy->PosX = author->PosX + facing * 1.5f, enemy->PosY = author->PosY;
            // The default position moves along, since it would otherwise still name the place the
            // enemy was taken from.
            enemy->DefaultPosX = enemy->PosX, enemy->DefaultPosY = enemy->PosY;
        }
        author->SetDirectFlip(facing < 0);
        enemy->SetDirectFlip(facing > 0);
        // Gives the enemy the author's own flip, so both look the same way and the author stands
        // at its back.
        if (row.setup & Behind) enemy->SetDirectFlip(facing < 0);
        auto* combat = App::Manager<Managers::Combat>();
        // Dealt before frame 0, so the wound is part of the starting damage and a Hurt check does
        // not count it. It leaves room for a heal to show.
        if (row.setup & Wounded) author->TakeDamage(author->Attribute(Code::Health) / 2, 0, enemy.get());
        if (row.setup & AllyWounded)
            allies.front()->TakeDamage(allies.front()->Attribute(Code::Health) / 2, 0, enemy.get());
        if (row.setup & TargetBleeding)
            App::Manager<Managers::Effects>()->Apply(*data->EffectByUID("BleedingEffect"), enemy, author, 1, 0, 9.0f,
                                                     false, true);
        if (row.setup & TargetStunned)
            App::Manager<Managers::Effects>()->Apply(*data->EffectByUID("StunEffect"), enemy, author, 0, 0, 9.0f, false,
                                                     true);
        if (row.setup & ShieldedFirst) author->SetCombatAttribute(CombatCode::Shield, 50);
        if (row.setup & BuildsTurret) {
            // The builder walks onto the object and stands by it a while.
            const auto* builder = data->EffectByUID("TurretCreationEffect");
            Use(Carrier(*data, builder->ID), author, enemy);
            // Forty frames are 4 s. Afterwards the author is put back at its default place, all
            // before frame 0, so the walk is not taken for a move of the row's own behaviour.
            Step(40);
            author->PosX = author->DefaultPosX, author->PosY = author->DefaultPosY;
        }
        // Lets one frame pass so that the set-up has been through a battle step before the
        // starting state is taken.
        Step(1);
        // Held by pointer so that it can be destroyed before the battle is closed, while the
        // checks can still use it until then.
        auto ctx = std::make_unique<Context>(Context{author, enemy, usable});
        Trace trace;
        std::vector<std::pair<Who, UnitPtr>> watched = {{Who::Author, author},
                                                        {Who::Target, enemy},
                                                        {Who::Ally, allies.front()},
                                                        {Who::OtherEnemy, enemies[1]},
                                                        {Who::ThirdEnemy, enemies[2]}};
        // The listeners keep pointers to these entries. A std::map does not move its entries when
        // more are added, so the pointers stay good as the loop fills it; a growing vector would
        // break them.
        std::map<Who, Flow> flows;
        using Listener = decltype(author->OnHealthChanged.Add(nullptr));
        std::vector<std::pair<std::weak_ptr<Entites::Unit>, Listener>> listeners;
        for (const auto& [who, unit] : watched) {
            Flow* flow = &flows[who];
            listeners.emplace_back(
                unit, unit->OnHealthChanged.Add(
                          [flow](Entites::Unit&, std::int32_t change, Entites::Unit*, Entites::UnitCodes::Billboard) {
                              (change > 0 ? flow->gained : flow->lost) += std::abs(change);
                          }));
        }
        // Takes one snapshot of all watched units and the unit count together, which keeps the
        // lists of the trace in step.
        const auto snap = [&] {
            for (const auto& [who, unit] : watched) trace.frames[who].push_back(Observe(unit, flows[who]));
            trace.unitCount.push_back(battle->LiveUnits().size());
        };
        snap();
        // Drops what the client received during the set-up, so that the Message checks count only
        // what follows the use.
        knight->recorder->Clear();
        UnitPtr target = row.setup & OnAlly ? allies.front() : enemy;
        author->CurrentUsable(usable);
        // The first argument is the chosen target if the carrier takes an enemy or the row asks
        // for the ally; otherwise the author applies the usable to itself.
        App::Manager<Managers::Effects>()->Apply(OnEnemy(*usable) || (row.setup & OnAlly) ? target : author, author,
                                                 usable, usable->Passive);
        // The extra actions below come after the step and before the snapshot, so what they change
        // at once shows in that same frame, and the rest in the frames after it.
        for (int frame = 1; frame <= WatchedFrames; ++frame) {
            Step(1);
            if (frame == 5 && (row.setup & UsedConsumables)) {
                author->useConsNum = 2;
                author->LastConsTime = Engine::Instance().TimeF();
            }
            // The author acts after its passive took hold, as the use-skill
            // step does, or is struck down.
            if (frame == 10 && (row.setup & Strikes) && !author->IsDead && !enemy->IsDead) {
                auto hit = Carrier(*data, data->EffectByUID(row.strikeWith)->ID);
                // The value is read from the same usable before and after the strike, so a passive
                // that raises it while the action is invoked or applied shows as growth.
                trace.strikeBefore = hit->Value;
                author->CurrentUsable(hit);
                author->OnUseAction.Invoke(hit);
                App::Manager<Managers::Effects>()->Apply(enemy, author, hit, false);
                trace.strikeAfter = hit->Value;
            }
            if (frame == 10 && (row.setup & Attacked) && !author->IsDead && !enemy->IsDead) {
                auto hit = Carrier(*data, data->EffectByUID("BaseHitEffect")->ID);
                enemy->CurrentUsable(hit);
                App::Manager<Managers::Effects>()->Apply(author, enemy, hit, false);
            }
            // A blow through the combat rules, which the watchers of hits see.
            if (frame == 10 && (row.setup & (Struck | Killed)) && combat && !author->IsDead) {
                const std::int32_t health = author->Attribute(Code::Health);
                // Killed asks for twice the health. Otherwise the blow is sized to leave a tenth:
                // with health 200 and damage 30 it is 200 - 30 - 20 = 150, which brings the damage
                // to 180 if nothing reduces it.
                const std::int32_t blow = row.setup & Killed
                                              ? health * 2
                                              : health - author->CombatAttribute(CombatCode::Damage) - health / 10;
                combat->DealSimpleDamage(enemy, author, blow, Definitions::DamageCode::None);
            }
            snap();
        }
        for (const auto& f : knight->recorder->frames) ++trace.messages[f.name];
        // The listeners write into flows, which ends with this method, so they must be off before
        // a unit that lives on can report another change.
        for (const auto& [unit, id] : listeners)
            if (auto u = unit.lock()) u->OnHealthChanged.Remove(id);
        Report(row, trace, *ctx);
        // Gives up the fighters, the usable and the context, so that Play itself no longer keeps
        // them alive when the battle is closed. The listeners list may stay, as it holds only weak
        // pointers.
        ctx.reset();
        author.reset(), enemy.reset(), target.reset(), usable.reset();
        allies.clear(), enemies.clear(), watched.clear();
        EndsClean(battle, level, row.uid);
    }

    // Each check of the row in turn; what was seen when one fails.
    static void Report(const Row& row, const Trace& trace, const Context& ctx) {
        // Goes on after a failed check, so one run names all that do not hold; the long list of
        // changes is then added once for the row.
        bool failed = false;
        for (const auto& check : row.checks) {
            std::string seen;
            if (!Holds(check, trace, ctx, seen)) {
                failed = true;
                ADD_FAILURE() << row.uid << ": " << Describe(check, ctx) << " does not hold; seen " << seen;
            }
        }
        if (failed) ADD_FAILURE() << row.uid << " showed:" << Everything(trace, ctx);
    }

    // Every change the trace shows, for the message of a failing row.
    static std::string Everything(const Trace& trace, const Context& ctx) {
        // These checks carry no amount, so Holds uses its loosest form and reports any change of
        // the kind.
        std::vector<Check> all;
        for (Who who : {Who::Author, Who::Target, Who::Ally, Who::OtherEnemy, Who::ThirdEnemy}) {
            for (What what : {What::Hurt, What::Healed, What::Shielded, What::Stunned, What::Immobile, What::Immortal,
                              What::Caged, What::Ignored, What::Dead, What::Moved, What::Slowed, What::Hastened})
                all.push_back({what, who});
            for (int c = 1; c <= static_cast<int>(CombatCode::FreezeEffectPenaltyDuration); ++c)
                all.push_back({What::Combat, who, c});
            // A check follows one direction only, so both signs are asked: 100, 120, 90 is listed
            // once as a rise to 120 and once as a fall to 90.
            for (int a = 0; a <= static_cast<int>(Code::Fix); ++a)
                for (int sign : {1, -1}) all.push_back({What::Attribute, who, a, sign});
            for (int t = 0; t <= static_cast<int>(Models::Tags::ShadowBladeCasted); ++t)
                all.push_back({What::Tagged, who, t});
            for (int field = 0; field < 6; ++field) all.push_back({What::Field, who, field});
        }
        all.push_back({What::Summoned});
        std::string out;
        for (const auto& check : all) {
            std::string seen;
            // Only what did change is printed; the few hundred checks that do not hold would bury
            // it.
            if (Holds(check, trace, ctx, seen)) out += fmt::format("\n  {}: {}", Describe(check, ctx), seen);
        }
        for (const auto& [name, n] : trace.messages) out += fmt::format("\n  message {} x{}", name, n);
        return out;
    }

    // Set by the test body before the first Play, which uses it without a check of its own.
    Player* knight = nullptr;
};

TEST_P(EffectOutcomeTableTest, EachBehaviourShowsItsOutcomeInARealBattle) {
    knight = Begin(11, "Outcome");
    ASSERT_NE(knight, nullptr);
    const auto& rows = OutcomeTable::Rows();
    std::size_t index = 0;
    // Walks the game data and not the table, so a behaviour added to the data without a row fails
    // here by its UID.
    for (const auto& row : App::Definitions()->Effects) {
        // The index advances for skipped effects too; that is what gives an effect to exactly one
        // shard.
        if (index++ % Shards != GetParam()) continue;
        // Stops at the first row with the UID, so a second row of the same UID would not be
        // played. The test below rejects such duplicates.
        const auto at = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.uid == row.UID; });
        if (at == rows.end()) {
            ADD_FAILURE() << row.UID << ": no row in the table";
            continue;
        }
        Play(*at);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, EffectOutcomeTableTest, ::testing::Range<std::size_t>(0, 12));

TEST(EffectOutcomeTable, HoldsOneRowPerBehaviour) {
    std::set<std::string> uids;
    for (const auto& row : OutcomeTable::Rows()) EXPECT_TRUE(uids.insert(row.uid).second) << row.uid << " twice";
    // Counts distinct UIDs, so the number has to be changed along with the table when a behaviour
    // is added or removed.
    EXPECT_EQ(uids.size(), 213u);
}

}  // namespace
