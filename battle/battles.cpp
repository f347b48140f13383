/*
 * Creates battles, fills them with players and bots, and tears them down when their time is up.
 * CreateBattle stores each battle in an owning list and in a weak list of running ones, and
 * AddBattleRoomMember then attaches players at once but queues bots until BotAnswered has their
 * equipment. Proxies tie a connection to its unit and battle, which is how leaving, reconnecting
 * and the per-frame gauge find them. Tick drives the end: it calls FinishBattle past the deadline,
 * or Release for a battle finished elsewhere. Init has to run before the first CreateBattle,
 * because each battle's random seed derives from the manager's.
 */
#include "battle/battles.h"

#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/battle_log.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/models/tournament_match.h"
#include "persistence/requests.h"
#include "pve/pve.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace Managers {

namespace {

using Code = ::Definitions::AttributeCode;

// Engine time in seconds, the same clock that BattleDeadtime is compared with in CheckFinish.
double Now() { return Engine::Instance().Time(); }

// Folds the characters of a group into one number, skipping empty seats. The first character
// reaches f with nullopt instead of the start value, so start is returned only when no seat holds
// a character. For a minimum over powers 300 and 200 the result goes 300, then 200; folding in the
// start value 0 would give 0.
template <class F>
std::int32_t Fold(const std::vector<std::shared_ptr<Battles::BattleCharacter>>& members, std::int32_t start, F f) {
    std::int32_t out = start;
    bool first = true;
    for (const auto& member : members) {
        if (!member || !member->Character) continue;
        out = first ? f(std::nullopt, *member->Character) : f(std::optional<std::int32_t>(out), *member->Character);
        first = false;
    }
    return out;
}

// A character without a model counts as power 0, which can also become the group's minimum.
std::int32_t PowerOf(Entites::Character& character) {
    auto model = character.GetModel();
    return model ? model->Power : 0;
}

}  // namespace

// ---- groups ----

std::int32_t Battles::BattleGroup::GroupSumStrengthCoefficient() const {
    // Summed in 64 bits so that several large coefficients cannot overflow on the way; only the
    // final total is clamped to the 32-bit range.
    std::int64_t sum = 0;
    for (const auto& member : Members)
        if (member && member->Character) sum += member->Character->StrengthCoefficient;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Starts from the first character's own value, so a group with only negative coefficients yields
// the largest of them and not 0.
std::int32_t Battles::BattleGroup::GroupMaxStrengthCoefficient() const {
    return Fold(Members, 0, [](std::optional<std::int32_t> acc, Entites::Character& c) {
        return acc ? std::max(*acc, c.StrengthCoefficient) : c.StrengthCoefficient;
    });
}

std::int32_t Battles::BattleGroup::GroupAverageStrengthCoefficient() const {
    // Guards the division below against a group with no seats.
    if (Members.empty()) return 0;
    // Integer division drops the fraction: coefficients 10 and 15 give 25 / 2 = 12.
    return GroupSumStrengthCoefficient() / static_cast<std::int32_t>(Members.size());
}

std::int32_t Battles::BattleGroup::FirstCharacterStrengthCoefficient() const {
    return !Members.empty() && Members.front() && Members.front()->Character
               ? Members.front()->Character->StrengthCoefficient
               : 0;
}

std::int32_t Battles::BattleGroup::GroupMaxPower() const {
    return Fold(Members, 0, [](std::optional<std::int32_t> acc, Entites::Character& c) {
        return acc ? std::max(*acc, PowerOf(c)) : PowerOf(c);
    });
}

std::int32_t Battles::BattleGroup::GroupMinPower() const {
    return Fold(Members, 0, [](std::optional<std::int32_t> acc, Entites::Character& c) {
        return acc ? std::min(*acc, PowerOf(c)) : PowerOf(c);
    });
}

// ---- the manager ----

Battles::Battles() = default;
Battles::~Battles() = default;

// Takes the seed from the configuration; 0, or no running controller, means that none was set and
// one is drawn. The drawn seed is logged so that the run's battles can be seeded the same way
// again by configuring it.
void Battles::Init() {
    const auto* root = AppController::Instance;
    seed = root ? static_cast<std::uint64_t>(root->Config.BattleSeed) : 0;
    if (seed == 0) {
        std::random_device device;
        // Two draws fill the upper and the lower 32 bits. A drawn 0 becomes 1 because 0 stands for
        // "not set".
        seed = (static_cast<std::uint64_t>(device()) << 32) | device();
        if (seed == 0) seed = 1;
        Log::Info("Battle seed drawn at start-up: {}", seed);
    }
}

void Battles::Uninit() {
    for (const auto& proxy : Proxies)
        if (proxy) proxy->Reset();
    Proxies.clear();
}

// The current id serves as both battle id and seed input, so it is advanced only at the end. The
// same manager seed and id therefore feed SeedFor the same pair.
Battles::BattlePtr Battles::CreateBattle(const ::Definitions::Battleconfig* definition) {
    auto battle = std::make_shared<Models::Battle>(currentId, definition);
    battle->Random().Seed(Models::Battle::SeedFor(seed, currentId));
    // The handler looks the manager up at the time of the call instead of capturing this, so a
    // kill reported once the manager is gone does nothing.
    battle->OnTeamKill.Add([](Models::Battle& b, std::uint8_t team) {
        if (auto* self = App::Manager<Battles>()) self->OnTeamKill(b, team);
    });
    // This list owns the battle; running holds only a weak handle, so dropping the battle here
    // lets it die once nobody else holds it.
    battles.push_back(battle);
    running.push_back(battle);
    ++currentId;
    return battle;
}

Battles::BattlePtr Battles::Get(std::int32_t id) const {
    auto found = std::find_if(battles.begin(), battles.end(), [&](const BattlePtr& b) { return b && b->ID == id; });
    return found != battles.end() ? *found : nullptr;
}

// A null connection returns early, otherwise it would match a proxy that has no connection.
std::shared_ptr<Entites::Proxy> Battles::ProxyOf(const Net::ConnectionPtr& connection) const {
    if (!connection) return nullptr;
    for (const auto& proxy : Proxies)
        if (proxy && proxy->Connection == connection) return proxy;
    return nullptr;
}

// A member with a live account gets a unit, a proxy and the opening event immediately. Anyone else
// becomes a bot, whose unit exists at once but joins the battle only through BotAnswered.
void Battles::AddBattleRoomMember(const BattlePtr& battle, const std::shared_ptr<BattleCharacter>& member,
                                  std::uint8_t team, bool debug) {
    if (!battle || !member || !member->Character) return;
    auto* units = App::Manager<Units>();
    auto* players = App::Manager<Players>();
    if (!units) return;
    const auto player = std::dynamic_pointer_cast<BattlePlayerCharacter>(member);
    // A connection whose account has gone joins as the lobbies field an
    // absent human: as a bot.
    auto account = player && player->Connection && players ? players->GetAccount(player->Connection) : nullptr;
    if (account) {
        auto unit = units->CreateUnit(account, member->Character);
        if (!unit) return;
        AttachPlayerToBattle(member->Character->ID, unit, battle, team, debug);
        // Remembered apart from the proxy, so that FinishBattle can still remove the unit when the
        // player's proxy has gone before the battle ends.
        playerUnits[battle->ID].push_back(unit);
        auto proxy = Entites::Proxy::Create(player->Connection, account, unit, battle);
        Proxies.push_back(proxy);
        BattleEvent event;
        event.Time = static_cast<std::int32_t>(Models::Battle::BattleDuration);
        event.BattleWithStaff = debug;
        event.Name = battle->Definition ? battle->Definition->Name : std::string();
        proxy->ResetGauge();
        if (auto* server = App::Server()) server->Send(player->Connection, event);
        return;
    }
    auto unit = units->CreateUnit(nullptr, member->Character);
    if (!unit) return;
    // Queued before the equipment is requested: BotAnswered looks for this entry and ignores an
    // answer without one. The place in the queue also fixes the order of joining.
    pendingBots[battle->ID].push_back(PendingBot{unit, team, debug, false, nullptr});
    if (!players) return;
    // The callbacks hold weak handles, so a slow answer keeps neither the battle nor the unit
    // alive.
    std::weak_ptr<Models::Battle> weakBattle = battle;
    std::weak_ptr<Entites::Unit> weakUnit = unit;
    // A call that never answers would hold back every bot added after it:
    // it joins without its looks instead.
    const std::string name = unit->Name;
    players->GetEquip(
        member->Character->ID,
        [this, weakBattle, weakUnit](std::shared_ptr<CompactEquip> equip) {
            // Comparing the current manager with this comes before any member is touched, so an
            // answer arriving after the manager was replaced or removed is dropped.
            if (App::Manager<Battles>() == this) BotAnswered(weakBattle, weakUnit, std::move(equip));
        },
        [this, weakBattle, weakUnit, name](const std::string& why) {
            Log::Warning("No equipment for bot {}: {}", name, why);
            if (App::Manager<Battles>() == this) BotAnswered(weakBattle, weakUnit, nullptr);
        });
}

// Records one bot's answer, with a null equip for a failed request, then attaches each bot at the
// front of the queue that is ready. An answer for a battle no longer running, or for a unit no
// longer registered, cleans up the bot instead.
void Battles::BotAnswered(const std::weak_ptr<Models::Battle>& weakBattle, const std::weak_ptr<Entites::Unit>& weakUnit,
                          std::shared_ptr<CompactEquip> equip) {
    auto battle = weakBattle.lock();
    auto unit = weakUnit.lock();
    if (!unit) return;
    auto* units = App::Manager<Units>();
    const bool stillRunning =
        battle && std::any_of(running.begin(), running.end(), [&](const auto& h) { return h.lock() == battle; });
    // The lookup compares the unit itself and not just its id, so a different unit found under
    // that id is not taken for this bot.
    if (!stillRunning || !units || units->Find(unit->ID) != unit) {
        // Its battle finished first: the unit goes without joining.
        Log::Info("Bot {} answered after its battle ended; not attached", unit->Name);
        if (battle) std::erase_if(pendingBots[battle->ID], [&](const auto& p) { return p.Unit.lock() == unit; });
        if (units && units->Find(unit->ID) == unit) units->RemoveUnit(unit->ID);
        if (auto* bots = App::Manager<Bots>()) bots->RemoveBot(unit->ID);
        return;
    }
    auto& pending = pendingBots[battle->ID];
    auto own = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.Unit.lock() == unit; });
    // A second answer for the same bot stops here, whether it is still queued or has already
    // joined.
    if (own == pending.end() || own->Answered) return;
    own->Answered = true;
    own->Equip = std::move(equip);
    // Those at the front that have their answer join, in the order added.
    std::vector<PendingBot> joining;
    // With bots A, B and C queued, an answer for B alone attaches nobody; when A answers, A and B
    // join and C keeps waiting. An entry whose unit has died is taken off too, so it cannot block
    // those behind it.
    while (!pending.empty() && (pending.front().Answered || pending.front().Unit.expired())) {
        joining.push_back(std::move(pending.front()));
        pending.erase(pending.begin());
    }
    for (const auto& next : joining) {
        auto bot = next.Unit.lock();
        // A unit can still be alive through another holder after it was removed from the unit
        // manager; such a bot is not attached.
        if (!bot || units->Find(bot->ID) != bot) continue;
        if (const auto& e = next.Equip) {
            bot->SetAttribute(Code::Right_Hand, e->rightSet);
            bot->SetAttribute(Code::Left_Hand, e->leftSet);
            bot->SetAttribute(Code::Legs, e->pantsSet);
            bot->SetAttribute(Code::Gloves, e->handsSet);
            bot->SetAttribute(Code::Boots, e->bootsSet);
            bot->SetAttribute(Code::Chest, e->bodySet);
        } else {
            Log::Warning("No equipment answer for bot {}: it joins without its looks", bot->Name);
        }
        battle->AttachUnit(0, bot, next.Team, true, next.Debug, false, false, true);
    }
}

void Battles::AttachPlayerToBattle(std::int32_t characterID, const UnitPtr& unit, const BattlePtr& battle,
                                   std::uint8_t team, bool staff) {
    if (battle) battle->AttachUnit(characterID, unit, team, false, staff, false, false, true);
}

// Finds the unit the account's current character left in a battle and gives it a new proxy on the
// new connection. The result is true only when a unit not run as a bot was found. anyUnit reports
// more widely: it is also set for a bot unit of that character, so false with anyUnit set means
// only bots matched.
bool Battles::ReconnectPlayerToBattle(const Net::ConnectionPtr& connection,
                                      const std::shared_ptr<Entites::Account>& account, bool& anyUnit) {
    Log::Info("RECONNECT: try to recconect");
    anyUnit = false;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return false;
    BattlePtr found;
    UnitPtr foundUnit;
    for (const auto& battle : battles) {
        if (!battle) continue;
        for (const auto& handle : battle->Units) {
            auto unit = handle.lock();
            if (!unit || !unit->CharacterPrototype || unit->CharacterPrototype->ID != character->ID) continue;
            anyUnit = true;
            // The first match in creation order wins; the walk goes on without changing it.
            if (!found && !unit->IsBot) {
                found = battle;
                foundUnit = unit;
            }
        }
    }
    if (!found) return false;
    if (found->match) {
        auto& match = *found->match;
        // The index of the character in chars is also its index in conns, so the new connection
        // replaces the old one of that seat. A seat without a connection is left as it is.
        int seat = -1;
        for (std::size_t i = 0; i < match.chars.size(); ++i)
            if (match.chars[i] && match.chars[i]->ID == character->ID) seat = static_cast<int>(i);
        if (seat >= 0 && static_cast<std::size_t>(seat) < match.conns.size() && match.conns[seat])
            match.conns[seat] = connection;
    }
    auto proxy = Entites::Proxy::Create(connection, account, foundUnit, found);
    Proxies.push_back(proxy);
    // The run's own proxy went with the others: the next room would be
    // given to a proxy nobody holds.
    if (auto* pve = App::Manager<PvE>(); pve && found->isRoom) pve->TakeProxy(proxy);
    Log::Info("Персонаж {} игрока {} найден в битве {}", character->ID, account->ID, found->ID);
    // Rounded to the nearest whole second: a deadline at 100.0 seen at 40.6 leaves 59.4, sent as
    // 59.
    const auto seconds = static_cast<std::int32_t>(std::nearbyint(found->BattleDeadtime - Now()));
    AppController::Run(LaterJoin(connection, found->BattleWithStaff ? 1 : 0, seconds));
    return true;
}

// Takes its arguments by value because they must outlive the caller during the wait. The manager
// is looked up afresh afterwards, as it may have gone in the meantime.
Task Battles::LaterJoin(Net::ConnectionPtr connection, int staff, std::int32_t seconds) {
    co_await Seconds(3);
    auto* self = App::Manager<Battles>();
    if (!self) co_return;
    // Only while its proxy is still listed: a battle that finished during
    // the wait would open on a client never told of its end.
    auto proxy = self->ProxyOf(connection);
    if (!proxy) co_return;
    BattleEvent event;
    event.over = true;
    event.Time = seconds;
    event.BattleWithStaff = staff != 0;
    proxy->ResetGauge();
    if (auto* server = App::Server()) server->Send(connection, event);
}

// With removeUnit the results are saved first, then the unit leaves the battle and the unit
// manager. Without it only the proxy goes, and the unit stays in the battle, where
// ReconnectPlayerToBattle can find it again.
void Battles::RemovePlayerFromBattle(const Net::ConnectionPtr& connection, bool removeUnit) {
    auto proxy = ProxyOf(connection);
    if (!proxy) return;
    if (removeUnit) {
        SaveUnitResults(proxy);
        auto avatar = proxy->Avatar.lock();
        auto battle = proxy->Battle.lock();
        if (avatar && battle) {
            // Taken off the battle's list before OnUnitLeave, so that the battle handles the
            // departure with the unit no longer among its own.
            std::erase_if(battle->Units, [&](const auto& h) { return h.lock() == avatar; });
            battle->OnUnitLeave(*avatar);
        }
        if (avatar)
            if (auto* units = App::Manager<Units>()) units->RemoveUnit(avatar->ID);
    }
    proxy->Reset();
    std::erase(Proxies, proxy);
}

// Drops the account's proxies but leaves their units in battle. They are collected first and reset
// only after the erase, so Reset does not run while the list is being rearranged.
void Battles::RemoveProxiesOf(int accountId) {
    std::vector<std::shared_ptr<Entites::Proxy>> dropped;
    std::erase_if(Proxies, [&](const auto& p) {
        if (!p || !p->Account || p->Account->ID != accountId) return false;
        dropped.push_back(p);
        return true;
    });
    for (const auto& proxy : dropped) proxy->Reset();
}

// ---- tick and finish ----

bool Battles::CheckFinish(const BattlePtr& battle) const {
    // A battle still counting down has no deadline yet.
    return battle && battle->Started() && Now() > battle->BattleDeadtime &&
           battle->State() == Models::Battle::BattleState::Active;
}

void Battles::Tick() {
    // Walks a copy, so the loop stays valid if a Gauge call changes Proxies.
    for (const auto& proxy : std::vector<std::shared_ptr<Entites::Proxy>>(Proxies))
        if (proxy && proxy->InStance()) proxy->Gauge();
    // From the last to the first, as the full list would be walked.
    const std::vector<std::weak_ptr<Models::Battle>> walk = running;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        auto battle = it->lock();
        // FinishBattle and Release both erase from running, which is why the loop goes over a
        // copy. An expired handle locks to null and falls through both branches.
        if (CheckFinish(battle)) FinishBattle(battle);
        // Finished by its room or its tracker: released once nobody is left in it.
        else if (battle && battle->Finished() &&
                 std::none_of(Proxies.begin(), Proxies.end(),
                              [&](const auto& p) { return p && p->Battle.lock() == battle; }))
            Release(battle);
    }
    std::erase_if(running, [](const auto& h) { return h.expired(); });
}

// Forgets a battle in all the lists and per-battle maps. The caller must hold its own pointer: the
// id is still read after the owning entry has been erased.
void Battles::Release(const BattlePtr& battle) {
    if (!battle) return;
    std::erase_if(running, [&](const auto& h) { return h.expired() || h.lock() == battle; });
    std::erase(battles, battle);
    battlesLooserTeams.erase(battle->ID);
    playerUnits.erase(battle->ID);
    pendingBots.erase(battle->ID);
}

// Ends a battle once: logs it, removes its bots, proxies and leftover units, then finishes and
// releases it.
void Battles::FinishBattle(const BattlePtr& battle) {
    if (!battle) return;
    auto found = std::find_if(running.begin(), running.end(), [&](const auto& h) { return h.lock() == battle; });
    if (found == running.end()) return;  // finished already
    // Removed before anything else, so a nested call for the same battle returns at the check
    // above, and a late bot answer sees the battle as no longer running.
    running.erase(found);

    Models::BattleLog record;
    record.UID = battle->ID;
    record.Characters = battle->UnitLogs;
    // The answer comes later, so the callback finds the manager again instead of relying on this
    // one still being there.
    if (App::Manager<Requests>())
        record.Send([](std::string answer) {
            if (auto* self = App::Manager<Battles>()) self->BattleLogsHandler(answer);
        });

    auto* units = App::Manager<Units>();
    auto* bots = App::Manager<Bots>();
    // Iterates over a copy, as removing a unit may alter the battle's own list.
    for (const auto& handle : std::vector<std::weak_ptr<Entites::Unit>>(battle->Bots)) {
        auto unit = handle.lock();
        if (!unit) continue;
        if (units) units->RemoveUnit(unit->ID);
        if (bots) bots->RemoveBot(unit->ID);
    }
    // Gathered into a separate list because the loop below erases from Proxies; its reference
    // points into this list and stays valid.
    std::vector<std::shared_ptr<Entites::Proxy>> own;
    for (const auto& proxy : Proxies)
        if (proxy && proxy->Battle.lock() == battle) own.push_back(proxy);
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        const auto& proxy = *it;
        if (proxy->Account)
            if (auto character = proxy->Fighter()) character->Scaling = 1.0f;
        std::erase(Proxies, proxy);
        proxy->Reset();
        if (auto avatar = proxy->Avatar.lock(); avatar && units) units->RemoveUnit(avatar->ID);
    }
    // Player units no proxy holds any more, and bots that never got their
    // answer, would otherwise stay registered and tick for the whole run.
    if (units) {
        // The lookup skips units already removed along with their proxy above.
        for (const auto& handle : playerUnits[battle->ID])
            if (auto unit = handle.lock(); unit && units->Find(unit->ID) == unit) units->RemoveUnit(unit->ID);
        for (const auto& pending : pendingBots[battle->ID])
            if (auto unit = pending.Unit.lock(); unit && units->Find(unit->ID) == unit) units->RemoveUnit(unit->ID);
    }
    battle->Finish();
    // Its proxies are gone and its results stored: the list keeps only the
    // battles of now, not those of the whole run.
    Release(battle);
}

}  // namespace Managers
