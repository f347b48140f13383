/*
 * Runs one battle room from its countdown to its teardown. Start launches DelayedStart, which
 * waits, turns the room Active, applies the side effects and hands over to TrackerParams, except
 * in a PvE room without a match. The tracker measures both sides until time runs out or a side
 * falls, then calls TimeOut and, three seconds later, Finish. Deaths take another path: AttachUnit
 * subscribes the room to the unit's OnDeath, and CheckTeamOut raises OnTeamKill when nobody on
 * that team is left standing. The routines hold the room weakly across waits, so they end quietly
 * once it is gone.
 */
#include "battle/models/battle.h"

#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/models/effect.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/server.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/models/uno_result.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/world.h"
#include "persistence/models/social.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Models {

namespace {

using Code = Definitions::AttributeCode;

const char* Name(Battle::BattleState state) {
    switch (state) {
        case Battle::BattleState::Init: return "Init";
        case Battle::BattleState::Unactive: return "Unactive";
        case Battle::BattleState::Active: return "Active";
        case Battle::BattleState::Paused: return "Paused";
    }
    return "";
}

double Now() { return Engine::Instance().Time(); }

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Side 1 is every team but 2.
bool SideOne(const Entites::Unit& unit) { return unit.Team != 2; }

// Keeps the given order but closes the gaps, so an index is a rank among the enabled points: with
// Point12 disabled, Point13 sits at index 1.
std::vector<SpawnPoint> Enabled(std::initializer_list<const SpawnPoint*> points) {
    std::vector<SpawnPoint> out;
    for (const auto* point : points)
        if (point->IsEnabled) out.push_back(*point);
    return out;
}

// Any code outside 1 to 3, zero and negatives included, falls to Power.
Code Characteristic(int code) {
    switch (code) {
        case 1: return Code::Strength;
        case 2: return Code::Intelligence;
        case 3: return Code::Constitution;
        default: return Code::Power;
    }
}

}  // namespace

// A null definition leaves both lists empty, which sends SetSpawnPosition to its fixed rule.
SpawnPoints::SpawnPoints(const Definitions::Battleconfig* d) {
    if (!d) return;
    FirstTeamSpawnPoints = Enabled({&d->Point11, &d->Point12, &d->Point13});
    SecondTeamSpawnPoints = Enabled({&d->Point21, &d->Point22, &d->Point23});
}

// The row is copied, so the room does not depend on how long the caller's pointer lives. The draws
// are seeded with the ID itself; SeedFor is not applied here.
Battle::Battle(std::int32_t id, const Definitions::Battleconfig* definition)
    : Spawn(definition), ID(id), random(id) {
    if (definition) Definition = std::make_shared<const Definitions::Battleconfig>(*definition);
}

Battle::~Battle() = default;

// The cast through uint32 stops sign extension: ID -1 becomes 4294967295, and the +1 is done in 64
// bits without wrapping. That +1 also keeps setting 0 with ID 0 from starting at z = 0, which the
// mixing below would leave at 0.
std::uint64_t Battle::SeedFor(std::uint64_t setting, std::int32_t id) {
    // splitmix64 of the pair, so neighbouring IDs draw unrelated streams.
    std::uint64_t z = setting + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) + 1);
    // Each step can be inverted (xor with a right shift, multiplication by an odd number), so two
    // IDs under one setting never share a seed.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool Battle::AllowsOutOfBattle() const {
    if (!InteractableObject) return false;
    const auto& states = InteractableObject->UsableStates;
    return std::find(states.begin(), states.end(), "outOfBattle") != states.end();
}

// Units hear the change after _State and started are updated, so a handler that asks the room gets
// the new answer. The enemies flag counts living units of exactly teams 1 and 2, but the event
// also goes to dead ones.
void Battle::State(BattleState value) {
    Log::Info("------------------{}-------------------", Name(value));
    _State = value;
    // Never cleared again, so a later pause or Unactive does not make the battle count as not
    // started.
    if (value == BattleState::Active) started = true;
    int team2 = 0, team1 = 0;
    const auto live = LiveUnits();
    for (const auto& unit : live) {
        if (unit->Team == 2) ++team2;
        if (unit->Team == 1) ++team1;
    }
    // Init and Unactive both go out as 0, Active as 1 and Paused as 2.
    const std::int16_t code = value == BattleState::Paused ? 2 : value == BattleState::Active ? 1 : 0;
    const std::int16_t enemies = team1 != 0 && team2 != 0 ? 1 : 0;
    // Iterates a copy because a handler may attach or remove units, which would invalidate
    // iterators into Units.
    const std::vector<UnitHandle> copy = Units;
    for (const auto& handle : copy)
        if (auto unit = handle.lock()) unit->OnBattleStateChange(*unit, code, enemies, IsPvE());
}

void Battle::Resume() {
    if (!started) {
        Log::Info("Battle {}: not started yet, it keeps its countdown", ID);
        return;
    }
    State(BattleState::Active);
}

// The result is a snapshot of strong pointers: the units cannot vanish while a caller walks it,
// but one may die meanwhile.
std::vector<Battle::UnitPtr> Battle::LiveUnits() const {
    std::vector<UnitPtr> out;
    for (const auto& handle : Units)
        if (auto unit = handle.lock(); unit && !unit->IsDead) out.push_back(unit);
    return out;
}

// Compares addresses. An expired handle locks to null and so matches no unit.
bool Battle::Contains(const Entites::Unit& unit) const {
    return std::any_of(Units.begin(), Units.end(), [&](const UnitHandle& h) { return h.lock().get() == &unit; });
}

// The first matching part of the name wins; a PvP room without a definition gets 7. DelayedStart
// adds three more seconds in PvP, so a 1v1 turns Active after 9 + 3 = 12.
double Battle::CountdownSeconds() const {
    if (!IsPvP) return 0;
    const std::string name = Definition ? Definition->Name : std::string();
    if (Has(name, "3v3")) return 12;
    if (Has(name, "2v2")) return 11;
    if (Has(name, "1v1")) return 9;
    return 7;
}

void Battle::Start() { AppController::Run(DelayedStart(weak_from_this())); }

// Whatever is needed after a wait is either copied into locals or fetched by locking self again,
// since the room may be destroyed in between.
Task Battle::DelayedStart(std::weak_ptr<Battle> self) {
    double wait = 0;
    bool pvp = false;
    if (auto battle = self.lock()) {
        wait = battle->CountdownSeconds();
        pvp = battle->IsPvP;
    }
    co_await Seconds(wait);
    if (pvp) {
        if (auto battle = self.lock()) {
            // Two passes over one copy: every unit still alive in memory is reinitialised before
            // the first one hears OnBattleStart.
            const std::vector<UnitHandle> units = battle->Units;
            for (const auto& handle : units)
                if (auto unit = handle.lock()) battle->ReinitUnit(unit);
            for (const auto& handle : units)
                if (auto unit = handle.lock()) unit->OnBattleStart();
        }
        co_await Seconds(3);
    }
    auto battle = self.lock();
    if (!battle) co_return;
    // Active comes first even if the PvE room proves completed below: it sets started, which the
    // later Unactive leaves in place.
    battle->State(BattleState::Active);
    battle->BattleDeadtime = Now() + BattleDuration;
    const Managers::PvE::Rooms* rooms = nullptr;
    if (auto* pve = App::Manager<Managers::PvE>()) rooms = pve->GetCurrentRoom(*battle);
    bool completed = false;
    if (rooms)
        for (const auto& room : *rooms)
            if (room && room->Battle.lock() == battle && room->Completed) completed = true;
    battle->State(completed ? BattleState::Unactive : BattleState::Active);
    battle->ApplySideEffects(battle->leftEffects, false);
    battle->ApplySideEffects(battle->rightEffects, true);
    // A match decides before isRoom does. A PvE room without one gets no tracker, so neither
    // TimeOut nor Finish is reached from here.
    if (battle->match)
        AppController::Run(TrackerParams(self, true));
    else if (!battle->isRoom)
        AppController::Run(TrackerParams(self, false));
}

// Each effect goes to a single unit, the first one found on the side, as both target and author.
// IDs of zero or less are skipped silently; a positive ID with something missing is logged and
// skipped, and the rest still apply.
void Battle::ApplySideEffects(const std::vector<std::int32_t>& ids, bool right) {
    auto* defs = App::Definitions();
    for (const std::int32_t id : ids) {
        if (id <= 0) continue;
        const auto* meff = defs ? defs->MapLevelEffects.Get(id) : nullptr;
        // A non-null meff implies defs is non-null, so the dereference needs no check of its own.
        const auto* effect = meff ? defs->Effects.Get(meff->Effect) : nullptr;
        const Definitions::SkillLevels* levels = nullptr;
        if (defs)
            for (const auto& row : defs->MapLevelEffectLevels)
                if (row.Skill == id && row.Level == 1) {
                    levels = &row;
                    break;
                }
        UnitPtr target;
        for (const auto& handle : Units)
            if (auto unit = handle.lock(); unit && (right ? unit->Team > 1 : unit->Team < 2)) {
                target = unit;
                break;
            }
        if (!meff || !effect || !levels || !target) {
            Log::Warning("Side effect {} skipped: {}", id,
                         !meff ? "no such room effect" : !effect ? "no such effect" : !levels ? "no level row"
                                                                                               : "no unit on the side");
            continue;
        }
        Log::Info("thwbbb {}", effect->UID);
        std::int32_t value = levels->Value;
        // With a conquest on record the level's value is replaced, not raised, and fades by 10 per
        // full hour: 5.9 hours count as 5 and give 10 * (30 - 5) = 250, and from 30 hours on it is
        // 0. Without a conquest the level's value stays.
        if (right && dops && dops->townName.size() > 3) {
            auto* db = App::Manager<Managers::Database>();
            auto conquests = db ? db->ListConqueredTowns(dops->townName) : Managers::Database::List<ConqueredRequest>();
            if (!conquests.empty() && conquests.front()) {
                const double since = WallClock::UtcNow() - conquests.front()->time.ToUnixSeconds();
                const auto hours = static_cast<std::int64_t>(since / 3600.0);
                value = static_cast<std::int32_t>(10 * std::max<std::int64_t>(0, 30 - hours));
            }
        }
        // The largest float serves as a duration without end. SecondValue still comes from the
        // level row, even when value was replaced above.
        auto applied = std::make_shared<Models::Effect>(*effect, target, target, value, levels->SecondValue,
                                                        meff->DamageType, meff->Elements,
                                                        Characteristic(meff->Characteristic),
                                                        std::numeric_limits<float>::max(), meff->Passive);
        if (auto* effects = App::Manager<Managers::Effects>()) effects->Apply(applied, false);
    }
}

// Reports about once a second, or at once when a side is wiped out. Outside a tournament it starts
// with a fresh result; a tournament keeps the one already there and creates it at the first report
// if there is none.
Task Battle::TrackerParams(std::weak_ptr<Battle> self, bool tour) {
    co_await NextFrame();
    const double t0 = Now();
    double next = t0 + 1;
    const double roundEnd = Managers::TournamentLobby::roundEnd;
    if (auto battle = self.lock(); battle && !tour) battle->unoReso = std::make_shared<UnoResult>();
    for (;;) {
        auto battle = self.lock();
        if (!battle) co_return;
        if (!(Now() < t0 + roundEnd && !battle->isStop)) break;
        int living1 = 0, living2 = 0;
        for (const auto& handle : battle->Units)
            if (auto unit = handle.lock(); unit && !unit->IsDead) ++(SideOne(*unit) ? living1 : living2);
        // Between the reports only a fallen side needs the sums: at
        // thousands of battles they are most of this walk's cost.
        const bool due = Now() > next;
        // A side with no living unit goes on to the sums, because only its health total tells a
        // fallen side from one that never had units.
        if (!due && living1 > 0 && living2 > 0) {
            // Let go before waiting: a strong pointer kept in the suspended routine would hold the
            // room alive.
            battle.reset();
            co_await NextFrame();
            continue;
        }
        // Dead units are summed too; otherwise a fallen side would total 0 health and look like an
        // empty one.
        std::int64_t health1 = 0, health2 = 0, damage1 = 0, damage2 = 0;
        for (const auto& handle : battle->Units) {
            auto unit = handle.lock();
            if (!unit) continue;
            (SideOne(*unit) ? health1 : health2) += unit->Attribute(Code::Health);
            (SideOne(*unit) ? damage1 : damage2) += unit->CombatAttribute(Definitions::CombatAttributeCode::Damage);
        }
        // A side wiped out is reported in the frame it falls: within the
        // second the award step hands a beaten entrant's seat to a bot, and
        // that entrant would never hear of its own defeat.
        const bool wiped = (health1 > 0 && living1 == 0) || (health2 > 0 && living2 == 0);
        if (!due && !wiped) {
            battle.reset();
            co_await NextFrame();
            continue;
        }
        next = Now() + 1;
        // A side without any health ends the tracker here, without TimeOut or Finish. The check
        // also keeps zero out of the divisions below.
        if (health1 == 0 || health2 == 0) co_return;
        if (!battle->unoReso) battle->unoReso = std::make_shared<UnoResult>();
        // A fill is the share of health left: 400 health with 100 damage gives 1 - 100 / 400 =
        // 0.75.
        auto& reso = *battle->unoReso;
        // A side with no living unit has lost, whatever damage it took: a
        // concede kills without dealing damage.
        reso.fill1 = living1 == 0 ? 0.0f : 1.0f - static_cast<float>(damage1) / static_cast<float>(health1);
        reso.fill2 = living2 == 0 ? 0.0f : 1.0f - static_cast<float>(damage2) / static_cast<float>(health2);
        if (tour && battle->match)
            if (auto* server = App::Server())
                for (const auto& conn : battle->match->conns)
                    if (conn) server->Send(conn, TournamentSimpleEvent(battle->unoReso));
        // Cut to whole seconds: with 41.7 left the units are told 41.
        const auto left = static_cast<std::int32_t>(t0 + roundEnd - Now());
        const std::vector<UnitHandle> units = battle->Units;
        for (const auto& handle : units)
            if (auto unit = handle.lock()) unit->OnTimerSend(left);
        // Exact comparison works for a fallen side because it was assigned the literal 0. TimeOut
        // then finds a zero fill and kills nobody.
        if (reso.fill1 == 0.0f || reso.fill2 == 0.0f) {
            battle->isStop = true;
            break;
        }
        battle.reset();
        co_await NextFrame();
    }
    if (auto battle = self.lock()) battle->TimeOut();
    co_await Seconds(3);
    if (auto battle = self.lock()) battle->Finish();
}

void Battle::TimeOut() {
    if (!unoReso) unoReso = std::make_shared<UnoResult>();
    auto& reso = *unoReso;
    if (!(reso.fill1 > 0 && reso.fill2 > 0)) return;
    const bool sideTwoLoses = reso.fill1 > reso.fill2;
    (sideTwoLoses ? reso.fill2 : reso.fill1) = 0;
    // Only the losing side's living units: a dead one dying again would
    // tell every client once more and raise another team kill.
    for (const auto& unit : LiveUnits())
        if (SideOne(*unit) != sideTwoLoses && !unit->IsDead) unit->ForceDeath();
}

// Attaching a unit twice does nothing. Team and Battle must be set before SetSpawnPosition, which
// reads both, and the unit is in Units before OnUnitJoin, so handlers find it there. The room must
// be owned by a shared_ptr, or weak_from_this yields an empty handle.
void Battle::AttachUnit(std::int32_t characterID, const UnitPtr& unit, std::uint8_t team, bool isBot, bool staff,
                        bool isCage, bool isCreator, bool doPos) {
    if (!unit || Contains(*unit)) return;
    if (staff) BattleWithStaff = true;
    unit->Team = team;
    unit->Battle = weak_from_this();
    const float now = Engine::Instance().TimeF();
    unit->GlobalCooldownEndTime = now;
    unit->GlobalCooldownStartTime = now;
    Units.push_back(unit);
    std::weak_ptr<Battle> self = weak_from_this();
    // The handler captures the room weakly so that a unit cannot keep it alive. The ID is stored
    // for Finish to unsubscribe.
    const SubscriptionId sub = unit->OnDeath.Add([self](Entites::Unit& dead) {
        if (auto battle = self.lock()) battle->OnDeath(dead);
    });
    deathSubs.emplace_back(unit, sub);
    if (doPos) SetSpawnPosition(unit, true, isCage, isCreator);
    unit->IsBot = isBot;
    if (isBot) {
        Bots.push_back(unit);
        if (auto* bots = App::Manager<Managers::Bots>()) bots->AddBot(unit, staff);
    } else {
        UnitLog log;
        log.ID = characterID;
        UnitLogs.push_back(log);
    }
    OnUnitJoin(*unit);
}

// Chooses the default position and, if asked, moves the unit there. Side 2 cycles through its
// points by counter; side 1 does so until its counter reaches 3, then looks for a free point.
void Battle::SetSpawnPosition(const UnitPtr& unit, bool setCurrentPos, bool isCage, bool isCreator) {
    if (!unit) return;
    auto& first = Spawn.FirstTeamSpawnPoints;
    auto& second = Spawn.SecondTeamSpawnPoints;
    if (isCreator) {
        // Without a third point the box takes the last one there is.
        if (!second.empty()) {
            // Index 2 is the third enabled point; with two points, min(2, 1) picks the second.
            const auto& point = second[std::min<std::size_t>(2, second.size() - 1)];
            unit->DefaultPosX = point.X();
            unit->DefaultPosY = point.Y();
        } else {
            Log::Warning("Creator box without side-2 spawn points keeps its position");
        }
        return;
    }
    unit->SetFlip(unit->PosX > 0);
    // A side without points, the first one included, places by the fixed rule.
    const bool ownSideEmpty = unit->Team == 1 ? first.empty() : second.empty();
    if (first.empty() || ownSideEmpty) {
        if (setCurrentPos) {
            // Team 1 lands at x = 0 and team 2 at x = 2. The height is drawn from the battle's own
            // Random, so it repeats with the seed.
            unit->PosX = 2.0f * unit->Team - 2.0f;
            unit->PosY = Random().Range(0.0f, 2.0f);
        }
        unit->DefaultPosX = unit->PosX;
        unit->DefaultPosY = unit->PosY;
        Log::Info("Spawners not found in battle definition");
        return;
    }
    if (Spawn.SecondTeamCount >= static_cast<std::int32_t>(second.size())) Spawn.SecondTeamCount = 0;
    if (Spawn.FirstTeamCount < 3 || unit->Team == 2) {
        Log::Info("{} {}", Spawn.FirstTeamCount, first.size());
        Log::Info("{} {}", Spawn.SecondTeamCount, second.size());
        // With two points the counter runs 0, 1, 2 and wraps to 0, so it never reaches 3; only
        // three enabled points lead to the search below. Placing a side-2 unit runs this wrap too
        // and turns a 3 into 0.
        if (!first.empty() && Spawn.FirstTeamCount >= static_cast<std::int32_t>(first.size()))
            Spawn.FirstTeamCount %= static_cast<std::int32_t>(first.size());
        if (!second.empty() && Spawn.SecondTeamCount >= static_cast<std::int32_t>(second.size()))
            Spawn.SecondTeamCount %= static_cast<std::int32_t>(second.size());
        auto& list = unit->Team == 1 ? first : second;
        auto& counter = unit->Team == 1 ? Spawn.FirstTeamCount : Spawn.SecondTeamCount;
        const auto& point = list[static_cast<std::size_t>(std::max(0, counter)) % list.size()];
        unit->DefaultPosX = point.X();
        unit->DefaultPosY = point.Y();
        ++counter;
    } else {
        // The search needs unit->Battle to be set; without it no point counts as taken. With three
        // or more other living side-1 units, the unit keeps the default position it had.
        std::vector<UnitPtr> others;
        if (auto battle = unit->Battle.lock())
            for (const auto& live : battle->LiveUnits())
                if (live != unit && live->Team == 1) others.push_back(live);
        if (others.size() <= 2) {
            const SpawnPoint* chosen = nullptr;
            for (const auto& point : first) {
                const bool taken = std::any_of(others.begin(), others.end(), [&](const UnitPtr& o) {
                    return o->DefaultPosX == point.X() && o->DefaultPosY == point.Y();
                });
                if (!taken) {
                    chosen = &point;
                    break;
                }
            }
            // Every point taken: the first one.
            if (!chosen) chosen = &first.front();
            unit->DefaultPosX = chosen->X();
            unit->DefaultPosY = chosen->Y();
        }
    }
    // A caged unit has its default position updated but stays where it stands.
    if (isCage || !setCurrentPos) return;
    unit->SetFlip(unit->PosX > 0);
    unit->PosX = unit->DefaultPosX;
    unit->PosY = unit->DefaultPosY;
}

// OnUnitDeath goes first; if one of its handlers removes the unit, CheckTeamOut returns without a
// team kill.
void Battle::OnDeath(Entites::Unit& unit) {
    OnUnitDeath(unit);
    CheckTeamOut(unit);
}

void Battle::CheckTeamOut(Entites::Unit& unit) {
    // A unit that has left counts no more.
    if (!Contains(unit)) return;
    for (const auto& handle : Units) {
        auto other = handle.lock();
        // Members whose Battle points to another room are ignored. In the next test a living
        // immortal in a cage still holds the team, while one outside does not.
        if (!other || other->Team != unit.Team || other->Battle.lock().get() != this) continue;
        if (!(other->IsDead || (other->IsImmortal() && !other->isCaged))) return;
    }
    auto last = LastDeadUnit.lock();
    // LastDeadUnit2 keeps the other team's last casualty: if team 1 falls and then team 2, it
    // holds team 1's unit. Both are set before OnTeamKill, so handlers can read them.
    if (last && last->Team != unit.Team) LastDeadUnit2 = last;
    LastDeadUnit = unit.weak_from_this();
    OnTeamKill(*this, unit.Team);
}

// The handlers are removed before the lists are emptied, so later deaths no longer reach this
// room. State runs after Units is cleared, so the change to Unactive is logged but no unit hears
// it.
void Battle::Finish() {
    finished = true;
    for (auto& [handle, sub] : deathSubs)
        if (auto unit = handle.lock()) unit->OnDeath.Remove(sub);
    deathSubs.clear();
    Units.clear();
    Bots.clear();
    State(BattleState::Unactive);
    UnitLogs.clear();
    Spawn.FirstTeamCount = 0;
    Spawn.SecondTeamCount = 0;
    BattleWithStaff = false;
}

// No new number comes in: Constitution is written back as read, and OnHealthChanged is raised with
// 0 and the unit itself.
void Battle::ReinitUnit(const UnitPtr& unit) {
    if (!unit) return;
    unit->SetAttribute(Code::Constitution, unit->Attribute(Code::Constitution));
    unit->OnHealthChanged(*unit, 0, unit.get(), Entites::UnitCodes::None);
}

// Only the two lists change. The unit's Battle, its log and the spawn counters stay, and
// OnUnitLeave is left to the caller.
void Battle::RemoveUnit(const UnitPtr& unit) {
    if (!unit || !Contains(*unit)) return;
    Log::Info("RemoveUnit{}", unit->Name);
    auto same = [&](const UnitHandle& h) { return h.lock() == unit; };
    std::erase_if(Units, same);
    std::erase_if(Bots, same);
}

// Allows at most three living side-1 units, counted in who's room once the counter has reached 3.
// The unit itself is left out, so one of three may still be placed again. Without a room the
// answer is yes.
bool Battle::CanPlace(const UnitPtr& who, const UnitPtr& unit) const {
    if (Spawn.FirstTeamCount < 3 || (unit && unit->Team == 2)) return true;
    auto battle = who ? who->Battle.lock() : nullptr;
    if (!battle) return true;
    int count = 0;
    for (const auto& live : battle->LiveUnits())
        if (live != unit && live->Team == 1) ++count;
    return count < 3;
}

// The same count for side 2 with a limit of two and no shortcut through a counter: two other
// living units refuse a third.
bool Battle::CanPlaceEnemy(const UnitPtr& who, const UnitPtr& unit) const {
    auto battle = who ? who->Battle.lock() : nullptr;
    if (!battle) return true;
    int count = 0;
    for (const auto& live : battle->LiveUnits())
        if (live != unit && live->Team == 2) ++count;
    return count < 2;
}

}  // namespace Models
