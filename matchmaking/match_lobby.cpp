#include "matchmaking/match_lobby.h"

#include "battle/battles.h"
#include "battle/bots.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

namespace Managers {

void MatchLobby::Tick() {
    // Entries are never removed: they keep falling below zero.
    const float step = Engine::Instance().DeltaTime();
    for (auto& [name, left] : robDenyTimes) left -= step;
}

void MatchLobby::Uninit() {
    lobbys.clear();
    playerMapLobbys.clear();
    robDenyTimes.clear();
}

std::shared_ptr<Models::LobbyMatch> MatchLobby::FindLobby(int charId) {
    auto mapped = playerMapLobbys.find(charId);
    if (mapped == playerMapLobbys.end()) return nullptr;
    auto lobby = lobbys.find(mapped->second);
    return lobby != lobbys.end() ? lobby->second : nullptr;
}

void MatchLobby::RemoveLobby(int charId) {
    auto mapped = playerMapLobbys.find(charId);
    if (mapped == playerMapLobbys.end()) return;
    // A copy: the entry goes away with the lobby.
    std::string id = mapped->second;
    RemoveLobby(id);
}

void MatchLobby::RemoveLobby(const std::string& lobbyID) {
    auto lobby = lobbys.find(lobbyID);
    if (lobby == lobbys.end()) return;
    if (const auto& match = lobby->second) {
        for (std::size_t i = 0; i < match->chars.size(); ++i) {
            bool bot = i < match->bots.size() && match->bots[i];
            if (!bot && match->chars[i]) playerMapLobbys.erase(match->chars[i]->ID);
        }
    }
    lobbys.erase(lobby);
}

}  // namespace Managers

namespace Managers {

namespace {

std::shared_ptr<Models::Character> RecordOf(int id, bool human) {
    if (human) {
        auto* players = App::Manager<Players>();
        return players ? players->GetCharacter(id) : nullptr;
    }
    if (auto* bots = App::Manager<Bots>())
        if (auto bot = bots->GetExactBot(id)) return bot;
    auto* database = App::Manager<Database>();
    return database ? database->GetCharacterByID(id) : nullptr;
}

std::string Avatar(const Entites::Character& c) { return c.Gender == 1 ? "ava2" : "ava1"; }

int ClassId(const Entites::Character& c) { return c.Class ? c.Class->ID : 0; }
int Stored(const Entites::Character& c, int Models::Character::*field) { return c.model ? (*c.model).*field : 0; }

}  // namespace

void MatchLobby::CreateLobby(int char1, int char2, bool real1, bool real2, bool vizov) {
    auto left = RecordOf(char1, real1);
    auto right = RecordOf(char2, real2);
    if (!left || !right) {
        Log::Warning("DEBUG BOT: no lobby for {} - {}: a participant is unknown", char1, char2);
        return;
    }
    const std::string id = Parties::GetRandomString(5, 5) + std::to_string(char1) + std::to_string(char2);
    if (real1) playerMapLobbys[char1] = id;
    if (real2) playerMapLobbys[char2] = id;
    auto lobby = std::make_shared<Models::LobbyMatch>();
    lobby->chars = {left, right};
    lobby->bots = {Models::Flag(!real1), Models::Flag(!real2)};
    lobby->vizov = vizov;
    lobbys[id] = lobby;
    CreateMatch(lobby);
}

void MatchLobby::CreateMatch(const std::shared_ptr<Models::LobbyMatch>& lobby) {
    auto* battles = App::Manager<Battles>();
    auto* players = App::Manager<Players>();
    if (!battles || !players || lobby->chars.size() < 2) return;
    Battles::BattleGroupsPair pair;
    for (std::size_t side = 0; side < 2; ++side) {
        const auto& record = lobby->chars[side];
        auto& team = side == 0 ? pair.Team1 : pair.Team2;
        if (!record) continue;
        const bool bot = lobby->bots.size() > side && lobby->bots[side];
        auto connection = bot ? nullptr : players->GetConnectionByCharID(record->ID);
        auto account = connection ? players->GetAccount(connection) : nullptr;
        auto character = account ? account->CurrentCharacter() : nullptr;
        if (character && character->ID == record->ID) {
            team.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(character, connection));
            team.ExistStaff = account->IsStuff;
        } else {
            team.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(
                std::make_shared<Entites::Character>(record, false), nullptr));
        }
    }
    const auto* document = App::Definitions();
    battles->StartPair(pair, document ? document->Battleconfig.Get(::Definitions::Battleconfig::Duel) : nullptr);
}

bool MatchLobby::UpdateLobbyResult(int charId, bool leftWon, int& glory, int& nb,
                                   std::shared_ptr<Models::LobbyMatch>& lb, int& rnd, bool isVip) {
    auto lobby = FindLobby(charId);
    if (!lobby) {
        nb = -1;
        return false;
    }
    lb = lobby;
    const double now = Engine::Instance().Time();
    if (now < lobby->lasUpdate + 1) return true;
    lobby->lasUpdate = now;
    lobby->reso += Battles::GetExp(lobby->round) * (leftWon ? 1 : 2);
    ++lobby->round;
    if (lobby->round == 3 || (lobby->round == 2 && (lobby->reso == 11 || lobby->reso == 22))) {
        rnd = lobby->round;
        nb = -3;
        (void)glory;
        (void)isVip;
        return false;
    }
    CreateMatch(lobby);
    return true;
}

void MatchLobby::RecordDuel(const Entites::Character& player, const Entites::Character& enemy,
                            const std::string& enemyName, bool isWinner, bool revansh) {
    auto* database = App::Manager<Database>();
    if (!database) return;
    // The winner's own row: the enemy's open defeat against the player.
    const int me = player.ID, other = enemy.ID;
    const auto open = isWinner ? database->RequestBattleLosesTo(other, me) : database->RequestBattleLosesTo(me, other);
    if (!open.empty() || revansh) return;
    const auto reverse = isWinner ? database->RequestBattleWinsTo(other, me) : database->RequestBattleWinsTo(me, other);
    if (!reverse.empty()) {
        database->ClearRevanshes(me, other);
        return;
    }
    database->SaveBattleResult(me, player.Name, other, enemyName, Avatar(player), Avatar(enemy), isWinner ? 1 : 0,
                               ClassId(player), ClassId(enemy), Stored(player, &Models::Character::Power),
                               Stored(enemy, &Models::Character::Power), Stored(player, &Models::Character::Level),
                               Stored(enemy, &Models::Character::Level));
}

}  // namespace Managers
