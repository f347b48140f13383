#include "matchmaking/messages/results.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/models/statistics_holder.h"
#include "economy/statistics.h"
#include "matchmaking/candidates.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/models/battle_result.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

using Code = Definitions::AttributeCode;

std::uint64_t OwnerKey(int account, int character) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(account)) << 32 | static_cast<std::uint32_t>(character);
}

std::shared_ptr<Models::BattleResult> OpponentRow(Entites::Character& me, Entites::Character& other) {
    auto row = std::make_shared<Models::BattleResult>();
    row->char1_id = me.ID;
    row->char1_name = me.Name;
    row->char2_id = other.ID;
    row->char2_name = other.Name;
    row->char1_ava = row->char2_ava = "male";
    row->tm = Sys::DateTime::FromUnixSeconds(WallClock::LocalNow(), Sys::DateTimeKind::Local);
    row->char1_class = me.Class ? me.Class->ID : 0;
    auto record = other.GetModel();
    row->char2_class = record->CharacterClass == "Knight" ? 10 : 11;
    row->char1_power = me.StrengthCoefficient;
    row->char2_power = record->Power;
    row->char1_level = me.Attribute(Code::Level, true);
    row->char2_level = record->Level;
    row->equipo = Managers::Database::EquipOf(*record);
    return row;
}

}  // namespace

namespace Duels {

std::vector<std::shared_ptr<Models::BattleResult>> OpponentSearch(const std::shared_ptr<Entites::Account>& account,
                                                                  int pwr, const std::string& pref, int lastPerc) {
    std::vector<std::shared_ptr<Models::BattleResult>> rows;
    auto me = account ? account->CurrentCharacter() : nullptr;
    if (!me) return rows;
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    auto* parties = App::Manager<Managers::Parties>();
    auto* statistics = App::Manager<Managers::Statistics>();
    auto* players = App::Manager<Managers::Players>();
    std::vector<int> owners;
    auto candidates = Candidates::Search(me->ID, pwr, pref, true, &owners);
    // The holders by owner, the first one kept, gathered once rather than
    // searched per candidate; a holder without the entry reads through the
    // manager, which logs the missing statistic.
    std::unordered_map<std::uint64_t, Models::StatisticsHolder*> holders;
    if (statistics) {
        holders.reserve(statistics->holders.size());
        for (const auto& holder : statistics->holders)
            if (holder) holders.try_emplace(OwnerKey(holder->OwnerAccount, holder->OwnerCharacter), holder.get());
    }
    auto statistic = [&](int owner, int character, const std::string& key) {
        auto found = holders.find(OwnerKey(owner, character));
        if (found == holders.end()) return 0;
        if (auto entry = found->second->GetStatistic(key)) return static_cast<int>(entry->Value);
        return statistics->GetStatitic(owner, character, key);
    };
    auto refused = [&](const Entites::Character& c, int owner) {
        if (lobbies && lobbies->Cooling(Managers::MatchLobby::GetHash(me->ID, c.ID))) return true;
        if (parties && parties->InvitedRecently(me->ID, c.ID)) return true;
        if (!statistics || !players) return false;
        static const std::string g1 = "G1", g3 = "G3";
        return statistic(owner, c.ID, g1) <= 7 || statistic(owner, c.ID, g3) <= 0;
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!refused(*candidates[i], owners[i])) candidates[kept++] = std::move(candidates[i]);
    candidates.resize(kept);
    auto last = std::find_if(candidates.begin(), candidates.end(), [lastPerc](const auto& c) { return c->ID == lastPerc; });
    if (last == candidates.end()) {
        for (std::size_t i = 0; i < candidates.size() && i < 6; ++i) rows.push_back(OpponentRow(*me, *candidates[i]));
    } else if (candidates.size() > 1) {
        auto next = std::next(last) == candidates.end() ? candidates.begin() : std::next(last);
        rows.push_back(OpponentRow(*me, **next));
    }
    return rows;
}

}  // namespace Duels

void RequestBattleResultsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* server = App::Server();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character || !server) return;
    RequestBattleResultsEvent answer;
    if (typo == 0) {
        if (auto* database = App::Manager<Managers::Database>()) answer.mess = database->RequestBattleResults(character->ID);
    } else {
        answer.mess = Duels::OpponentSearch(account, pwr, pref, lastPerc);
    }
    server->Send(sender, answer);
}

// ---- client halves ----

void RequestBattleResultsEvent::Execute() { Log::Info("ARENA: {} battle results", mess.size()); }

// Pending: the round-result window and the battle skill panel.
void RoundWonEvent::Execute() {
    Log::Info("RAURAURAU");
    if (auto* gui = App::Manager<Managers::GUI>()) gui->Rematch->wasSel.clear();
}

void AddLastEnemyEvent::Execute() {
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->enemy = enemy;
}
