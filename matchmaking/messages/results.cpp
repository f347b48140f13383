/*
 * Answers a player's request for arena rows on the server and shows round and search results on
 * the client. The server handler resolves the sender's character, then either reads stored rows
 * from the database or runs the opponent search, and both lists travel back in the same event
 * type. The search walks the candidates in their given order, drops those its filters reject and
 * turns the rest into rows. On the client, the end of a round clears the selection state at once
 * and leaves the banner to a delayed task.
 */
#include "matchmaking/messages/results.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/battle/usable_panel_widget.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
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

namespace {

using Code = Definitions::AttributeCode;

// Side 1 is the searching player, read from the live character, and side 2 the candidate, whose
// class, power and level come from its model record. The row's time is the moment of the search,
// as no battle lies behind it.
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

// With lastPerc naming a kept candidate the answer holds at most one row, otherwise up to six from
// the front of the list. A lastPerc that is -1, gone or now filtered out therefore starts again
// from the first page. No account or no current character gives an empty list.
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
    // Search fills owners in step with candidates: owners[i] is used as the account of
    // candidates[i], so neither list may be sorted or trimmed alone.
    auto candidates = Candidates::Search(me->ID, pwr, pref, true, &owners);
    // The filters are asked lazily, in the order of the list, and only for
    // the candidates the answer can show: with thousands online the page
    // needs a handful.
    auto kept = [&](std::size_t i) {
        const auto& c = *candidates[i];
        // A manager that is absent skips its own test instead of rejecting the candidate.
        if (lobbies && lobbies->Cooling(Managers::MatchLobby::GetHash(me->ID, c.ID))) return false;
        if (parties && parties->InvitedRecently(me->ID, c.ID)) return false;
        if (!statistics || !players) return true;
        static const std::string g1 = "G1", g3 = "G3";
        // Both conditions must hold: G1 at 7 still fails, and so does G3 at 0.
        return statistics->GetStatitic(owners[i], c.ID, g1) > 7 && statistics->GetStatitic(owners[i], c.ID, g3) > 0;
    };
    const std::size_t count = candidates.size();
    // The value count means "not found", and it also ends the loop at the first hit. The ID is
    // compared first, so the filters run just for the matching candidate.
    std::size_t last = count;
    for (std::size_t i = 0; i < count && last == count; ++i)
        if (candidates[i]->ID == lastPerc && kept(i)) last = i;
    if (last < count) {
        // The next kept candidate after the last one shown, wrapping; none
        // when the last one is the only one kept.
        for (std::size_t step = 1; step < count; ++step) {
            // With 5 candidates and last at 3, the steps visit 4, 0, 1 and 2, and never 3 itself.
            const std::size_t i = (last + step) % count;
            if (!kept(i)) continue;
            rows.push_back(OpponentRow(*me, *candidates[i]));
            break;
        }
        return rows;
    }
    // The size test comes first, so no filter is asked once the sixth row is in.
    for (std::size_t i = 0; i < count && rows.size() < 6; ++i)
        if (kept(i)) rows.push_back(OpponentRow(*me, *candidates[i]));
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
        // Without a database mess stays empty, but the answer is still sent.
        if (auto* database = App::Manager<Managers::Database>()) answer.mess = database->RequestBattleResults(character->ID);
    } else {
        answer.mess = Duels::OpponentSearch(account, pwr, pref, lastPerc);
    }
    server->Send(sender, answer);
}

// ---- client halves ----

void RequestBattleResultsEvent::Execute() {
    if (auto* gui = App::GUI(); gui && gui->ArenaWindow) gui->ArenaWindow->ReceiveBattleResults(mess);
}

// Pending: the round-result window and the battle skill panel.
namespace {

// The banner waits for the fall of the last unit to play out, longer on a loss.
Task ShowRoundBanner(int num, bool win, bool tour, std::shared_ptr<Models::TournamentMatch> tr) {
    // The parameters are taken by value, so the coroutine keeps its own copies should the event be
    // gone before the wait ends. The GUI is looked up after the wait for the same reason.
    co_await Seconds(win ? 0.5f : 1.0f);
    auto* gui = App::GUI();
    if (!gui) co_return;
    gui->BattleFinishRoundWindow->Show();
    gui->BattleFinishRoundWindow->SetNum(num, win, tour);
    if (tr && win) gui->Tournament->ReceiveTournament(tr, -1);
}

}  // namespace

void RoundWonEvent::Execute() {
    Log::Info("RAURAURAU");
    auto* gui = App::GUI();
    if (!gui) return;
    // Both selection sets are cleared whether or not the round belonged to a tournament, and
    // before the banner's delay starts.
    gui->Tournament->wasSel.clear();
    gui->Rematch->wasSel.clear();
    gui->BattleSkillsWidget->Clear();
    AppController::Run(ShowRoundBanner(num, win, tour, tr));
}

void AddLastEnemyEvent::Execute() {
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->enemy = enemy;
}
