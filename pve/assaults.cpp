// Town assaults: the mercenary completion of a line-up, the assault battle
// against bot copies of a town's holders, the record of its outcome, the
// conquest and tower rewards it allows, and the town list of the map.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/login_info_manager.h"
#include "core/messages/notices.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/social.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"
#include "pve/town_tiers.h"

#include <algorithm>

namespace Managers {

namespace {

// Measured from the town row's lastAttempt, so the lock belongs to the town and holds for every
// attacker.
constexpr double AssaultLockSeconds = 80.0;
constexpr int RoomEffectOfTowns = 60;
constexpr int AssaultBattleConfig = 3;

// The character is looked up only through the account, so a non-null character implies a non-null
// account and callers can test the character alone.
struct Sender {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
};

Sender SenderOf(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Players>();
    Sender sender;
    sender.account = players ? players->GetAccount(connection) : nullptr;
    sender.character = sender.account ? sender.account->CurrentCharacter() : nullptr;
    return sender;
}

// A bot copy of a stored character, with its stored skills, as a new live
// character; null when no bot copy of that ID exists.
std::shared_ptr<Entites::Character> BotCopy(int id) {
    auto* bots = App::Manager<Bots>();
    auto model = bots ? bots->GetExactBot(id) : nullptr;
    if (!model) return nullptr;
    // Each copy gets its own Models::Character object, so two battles never share one live
    // character.
    auto character = std::make_shared<Entites::Character>(std::make_shared<Models::Character>(*model), true);
    if (auto* db = App::Manager<Database>()) character->Skills() = db->GetCharacterSkills(id);
    return character;
}

float PowerOf(const Entites::Character& character) {
    return static_cast<float>(character.Attribute(Entites::Character::Code::Power));
}

}  // namespace

void PvE::CompleteMercs(::TBattle& btl, const Entites::Character& sender, bool assault) {
    // A client-built list must not set the size of the battle: two allies
    // at most, never the sender, never one twice.
    std::vector<std::int32_t> allies;
    // Names are rebuilt beside the IDs by their old index, and a missing name becomes an empty
    // string, so both lists keep the same length. With sender 9, allies 7, 7, 9 shrink to 7 alone
    // and one place is left to fill.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < btl.allies.size() && allies.size() < 2; ++i) {
        const int id = btl.allies[i];
        if (id == sender.ID || std::find(allies.begin(), allies.end(), id) != allies.end()) continue;
        allies.push_back(id);
        names.push_back(i < btl.alliesNames.size() ? btl.alliesNames[i] : std::string());
    }
    btl.allies = std::move(allies);
    btl.alliesNames = std::move(names);
    std::vector<std::string> exclusions;
    // The exclusions are compared with the mercenaries' full names, which carry one leading
    // character that is cut off again below. Names in the line-up lack it, so it is put back here.
    for (const auto& name : btl.alliesNames) exclusions.push_back("#" + name);
    for (const auto& name : btl.enemyNames) exclusions.push_back("#" + name);
    exclusions.push_back("#" + sender.Name);
    auto* bots = App::Manager<Bots>();
    // Fills only the places the client left open. A rejected or missing draw ends the loop at
    // once, so the line-up can leave here with fewer than two allies.
    for (int draw = 0; bots && btl.allies.size() < 2 && draw < 2; ++draw) {
        auto mercenary = bots->GetBotCharacter(sender.StrengthCoefficient, 15, exclusions, true);
        // The nearest fallback may ignore the exclusions; a taken name stays out.
        if (!mercenary || mercenary->Name.empty() ||
            std::find(exclusions.begin(), exclusions.end(), mercenary->Name) != exclusions.end() ||
            std::find(btl.enemies.begin(), btl.enemies.end(), mercenary->ID) != btl.enemies.end())
            break;
        if (assault) Log::Info("{}{}", draw == 0 ? "BARB_FIRST_" : "BARB_SECOND_", mercenary->StrengthCoefficient);
        btl.allies.push_back(mercenary->ID);
        // The emptiness check above guarantees that substr(1) stays within the name.
        btl.alliesNames.push_back(mercenary->Name.substr(1));
        // Keeps the second draw from accepting the same mercenary again.
        exclusions.push_back(mercenary->Name);
    }
}

// Checks the town and its lock, takes the price, completes the line-up, builds both teams and
// registers the battle; the fight itself starts in the callback given to GetCharactersInventory.
// The line-up object that arrives is changed in place and later becomes the battle's dops.
void PvE::Assault(const Net::ConnectionPtr& connection, const std::shared_ptr<::TBattle>& btl) {
    auto sender = SenderOf(connection);
    auto* db = App::Manager<Database>();
    if (!sender.character || !btl || !db) return;
    const int price = Towns::GetPrice(btl->townName);
    // Stays null for a town name without a row, which ends the request before anything is charged.
    std::shared_ptr<Models::ConqueredRequest> row;
    for (const auto& town : db->ListConqueredTownsAll())
        if (town && town->townName == btl->townName) row = town;
    if (!row) return;
    auto* server = App::Server();
    // The comparison is strict: an attempt 79 seconds after the last one is refused with an alert,
    // one after 80 seconds goes on. It precedes the payment, so a refused attempt costs nothing.
    if (WallClock::UtcNow() - row->lastAttempt.ToUnixSeconds() < AssaultLockSeconds) {
        if (server) server->Send(connection, ShowAlertEvent(8));
        return;
    }
    // Paying comes before the attempt is stamped, so a character who cannot pay does not lock the
    // town for others.
    if (!sender.character->ChangeCrystal(-price)) return;
    db->UpdateConqueredAttempt(row->townName);
    // The defenders come from the stored row and replace whatever the client sent. This must
    // precede CompleteMercs, which keeps mercenaries with an enemy's ID out of the line-up.
    btl->enemies = {row->user1_id, row->user2_id, row->user3_id};
    const int strength = sender.character->StrengthCoefficient;
    Log::Info("BARB_ME_{} {} {}", strength, strength / 2.0, strength * 0.8);
    CompleteMercs(*btl, *sender.character, true);

    const bool staff = sender.account->IsStuff;
    auto team1 = std::make_shared<Battles::BattleGroup>();
    auto team2 = std::make_shared<Battles::BattleGroup>();
    team1->ExistStaff = staff;
    // The sender has to be the first member: the start callback takes the front of team 1 as the
    // measure for scaling the others.
    team1->Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(sender.character, connection));
    // An ally ID without a bot copy adds no fighter, yet it stays in the line-up that is recorded.
    for (int id : btl->allies)
        if (auto ally = BotCopy(id)) team1->Members.push_back(std::make_shared<Battles::BattleCharacter>(ally));
    // A holder ID without a bot copy adds no defender. TakeConquest stores 0 in the places of
    // missing allies, so not every row names three characters.
    for (int id : btl->enemies)
        if (auto defender = BotCopy(id)) team2->Members.push_back(std::make_shared<Battles::BattleCharacter>(defender));
    auto* battles = App::Manager<Battles>();
    const auto* definitions = App::Definitions();
    if (!battles || !definitions) return;
    auto battle = battles->CreateBattle(definitions->Battleconfig.Get(AssaultBattleConfig));
    if (!battle) return;
    battle->IsPvP = true;
    battle->rightEffects.push_back(RoomEffectOfTowns);
    // The holders' names are taken now, because the town may have changed hands by the time the
    // battle ends. The list has three entries in row order, with an empty string for an unknown
    // name.
    std::vector<std::string> holders;
    auto* cache = App::Manager<LoginInfoManager>();
    for (int id : {row->user1_id, row->user2_id, row->user3_id})
        holders.push_back(cache ? cache->GetName(id).value_or(std::string()) : std::string());
    // RecordAssault finds the attacker through this entry, so it has to exist before the battle
    // can end. The entry holds the battle weakly and does not prolong its life.
    runningAssaults.push_back({battle, sender.character->ID, holders});

    std::vector<int> ids;
    for (const auto* team : {team1.get(), team2.get()})
        for (const auto& member : team->Members) ids.push_back(member->Character->ID);
    // The callback holds the battle weakly, so a pending inventory request does not keep a dropped
    // battle alive; the teams and the line-up are held strongly until it has run.
    std::weak_ptr<Models::Battle> weak = battle;
    auto line = btl;
    auto start = [weak, team1, team2, line, staff](const auto&) {
        auto battle = weak.lock();
        auto* battles = App::Manager<Battles>();
        if (!battle || !battles) return;
        // Team 1 fights at the sender's strength; the defenders keep theirs.
        const float own = PowerOf(*team1->Members.front()->Character);
        for (const auto& member : team1->Members) {
            const float theirs = PowerOf(*member->Character);
            member->Character->Scaling =
                member == team1->Members.front() ? 1.0f : (theirs > 0.0f ? own / theirs : 1.0f);
        }
        for (const auto& member : team1->Members) battles->AddBattleRoomMember(battle, member, 1, staff);
        for (const auto& member : team2->Members) battles->AddBattleRoomMember(battle, member, 2, staff);
        // The line-up must be attached before the start, since RecordAssault ignores a battle
        // without dops.
        battle->dops = line;
        battle->Start();
    };
    db->GetCharactersInventory(ids, start);
}

void PvE::RecordAssault(const Models::Battle& battle, int winningTeam) {
    // Entries whose battle is gone without a recorded result are dropped here, which keeps the
    // list from growing.
    std::erase_if(runningAssaults, [](const RunningAssault& a) { return a.battle.expired(); });
    // Matches by the battle's address. A battle that was not started by Assault has no entry and
    // leaves no record.
    auto found = std::find_if(runningAssaults.begin(), runningAssaults.end(),
                         [&](const RunningAssault& a) { return a.battle.lock().get() == &battle; });
    if (found == runningAssaults.end() || !battle.dops) return;
    AssaultRecord record;
    record.town = battle.dops->townName;
    // A copy, so later changes to the battle's line-up cannot alter who shares the conquest and
    // the reward.
    record.lineUp = std::make_shared<::TBattle>(*battle.dops);
    record.holders = found->holders;
    // Assault adds the attacker's side as team 1, so any other winner counts as a lost assault.
    record.won = winningTeam == 1;
    // Replaces the attacker's previous record: a conquest or reward not yet taken from it is gone,
    // and both flags start unset.
    assaults[found->attacker] = std::move(record);
    Log::Info("Town assault on {} by character {}: {}", battle.dops->townName, found->attacker,
              winningTeam == 1 ? "won" : "lost");
    // Removed last, since the log line still reads the entry. A second call for the same battle
    // then finds nothing.
    runningAssaults.erase(found);
}

// Makes the winner and its allies the town's holders. The request counts only when the character's
// latest assault was won, was on this very town and has not been used for a conquest yet.
void PvE::TakeConquest(const Net::ConnectionPtr& connection, const std::string& town) {
    auto sender = SenderOf(connection);
    auto* db = App::Manager<Database>();
    if (!sender.character || !db) return;
    auto record = assaults.find(sender.character->ID);
    if (record == assaults.end() || !record->second.won || record->second.town != town ||
        record->second.conquestTaken)
        return;
    // The conditional produces a temporary copy, whose life the reference extends to the end of
    // the function.
    const auto& allies = record->second.lineUp ? record->second.lineUp->allies : std::vector<std::int32_t>{};
    // Set before the write, so a repeated request stops at the check above.
    record->second.conquestTaken = true;
    // Missing allies are stored as 0: with the single ally 41 the row receives the sender, 41 and
    // 0.
    db->UpdateConqueredTown(town, sender.character->ID, allies.size() > 0 ? allies[0] : 0,
                            allies.size() > 1 ? allies[1] : 0);
}

// Has its own flag, so the reward and the conquest can be claimed in either order, each once per
// won assault.
void PvE::TowerReward(const Net::ConnectionPtr& connection, const std::string& town) {
    auto sender = SenderOf(connection);
    if (!sender.character) return;
    auto record = assaults.find(sender.character->ID);
    if (record == assaults.end() || !record->second.won || record->second.town != town || record->second.rewardTaken)
        return;
    record->second.rewardTaken = true;
    const auto allies = record->second.lineUp ? record->second.lineUp->allies : std::vector<std::int32_t>{};
    auto ally = [&](std::size_t i) { return i < allies.size() ? allies[i] : 0; };
    Log::Info("ZAHVAT {}-{}-{}-{}", sender.character->Name, ally(0), ally(1), allies.size());
    auto* cache = App::Manager<LoginInfoManager>();
    std::vector<std::pair<std::string, int>> recipients;
    recipients.emplace_back(sender.character->Name, sender.character->ID);
    // Allies are known here by ID only, so their names come from the login cache; without an entry
    // the name is empty.
    for (std::size_t i = 0; i < allies.size() && i < 2; ++i)
        recipients.emplace_back(cache ? cache->GetName(allies[i]).value_or(std::string()) : std::string(), allies[i]);
    for (const auto& [name, id] : recipients) {
        // The reward depends on the recipient's own level, so the note is composed separately for
        // each one.
        const int level = cache ? cache->GetLevel(id) : 0;
        Towns::DeliverNote(Towns::GetTwr(town) + "#reward," + GetReward(town, level), name);
    }
}

// Sends one event per town. Each goes out from its own GetEquip callback, so the client should not
// count on the order of the rows.
void PvE::FullTowns(const Net::ConnectionPtr& connection) {
    auto* db = App::Manager<Database>();
    auto* players = App::Manager<Players>();
    if (!db || !players) return;
    auto rows = db->ListConqueredTownsAll();
    for (const auto& row : rows)
        if (row) Log::Info("{}", row->townName);
    for (const auto& row : rows) {
        if (!row) continue;
        // Copied out of the row because the callback captures them by value and needs neither the
        // row nor the list.
        const std::vector<int> ids{row->user1_id, row->user2_id, row->user3_id};
        const std::string town = row->townName;
        const Sys::DateTime time = row->time;
        players->GetEquip(ids, [connection, ids, town, time](const Sys::Dictionary<int, std::shared_ptr<CompactEquip>>& map) {
            std::vector<std::shared_ptr<CompactEquip>> comp;
            // Going through the IDs instead of the map keeps the holders in row order. Holders
            // without equipment data are skipped, so the event may carry fewer than three entries,
            // or none.
            for (int id : ids) {
                const auto* found = map.Find(id);
                if (!found || !*found) continue;
                // The charid is written to a copy, leaving the entry in the shared map as it was.
                auto entry = std::make_shared<CompactEquip>(**found);
                entry->charid = id;
                comp.push_back(entry);
            }
            if (auto* server = App::Server()) server->Send(connection, ReceiveTownEvent(comp, town, time));
        });
    }
}

}  // namespace Managers

// ---- messages ----

void ShturmCommand::Execute(const Net::ConnectionPtr& sender) {
    if (auto* pve = App::Manager<Managers::PvE>()) pve->Assault(sender, btl);
}

void CompleteMercCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* pve = App::Manager<Managers::PvE>();
    if (!character || !pve) return;
    // A request without a line-up is treated as an empty one, so both places are open for
    // mercenaries.
    if (!btl) btl = std::make_shared<TBattle>();
    pve->CompleteMercs(*btl, *character, false);
    if (auto* server = App::Server()) server->Send(sender, CompleteMercEvent(btl));
}

void TowerRewardCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* pve = App::Manager<Managers::PvE>();
    if (pve && bat) pve->TowerReward(sender, bat->townName);
}

void FullTownsCommand::Execute(const Net::ConnectionPtr& sender) {
    if (auto* pve = App::Manager<Managers::PvE>()) pve->FullTowns(sender);
}

void Managers::PvE::TownOperation(const Net::ConnectionPtr& sender, int type, const std::string& townName) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto* db = App::Manager<Managers::Database>();
    if (!account || !db) return;
    // Type 4 is open to every player because TakeConquest checks the won assault itself; types 5
    // and 7 act on towers at large and need a staff account. Other types do nothing.
    switch (type) {
        case 4:
            TakeConquest(sender, townName);
            break;
        case 5:
            if (account->IsStuff) db->UpdateAllTowers();
            break;
        case 7:
            if (account->IsStuff) db->TestAddTowers();
            break;
        default:
            break;
    }
}
