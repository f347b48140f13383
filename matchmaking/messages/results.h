#pragma once
// What the award step tells a duel's or a tournament's players.

#include "core/messages/message.h"
#include "matchmaking/models/tournament_match.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A round of a duel or a tournament was won or lost, and the match goes on.
class RoundWonEvent : public IEvent {
public:
    RoundWonEvent() = default;
    RoundWonEvent(std::int32_t n, bool w, bool t, std::shared_ptr<Models::TournamentMatch> m)
        : num(n), win(w), tour(t), tr(std::move(m)) {}

    std::int32_t num = 0;
    bool win = false;
    bool tour = false;
    std::shared_ptr<Models::TournamentMatch> tr;

    // The round banner, once the round's end has played out.
    void Execute() override;
    REFLECT(RoundWonEvent, "RoundWonEvent", FIELD(num), FIELD(win), FIELD(tour), FIELD(tr))
};

// The last opponent of a finished duel.
class AddLastEnemyEvent : public IEvent {
public:
    AddLastEnemyEvent() = default;
    explicit AddLastEnemyEvent(std::int32_t e) : enemy(e) {}

    std::int32_t enemy = 0;

    // Kept as the lobby state's last enemy.
    void Execute() override;
    REFLECT(AddLastEnemyEvent, "AddLastEnemyEvent", FIELD(enemy))
};

namespace Models {
class BattleResult;
}

// The revenge list (typo 0) or the opponent search.
class RequestBattleResultsCommand : public ICommand {
public:
    std::int32_t typo = 0;
    std::vector<std::int32_t> eXcharID;  // overwritten by the server
    std::int32_t pwr = 0;
    std::string pref;
    std::int32_t lastPerc = -1;  // the opponent shown last, -1 for none
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(RequestBattleResultsCommand, "RequestBattleResultsCommand", FIELD(typo), FIELD(eXcharID), FIELD(pwr),
            FIELD(pref), FIELD(lastPerc))
};

class RequestBattleResultsEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::BattleResult>> mess;
    void Execute() override;
    REFLECT(RequestBattleResultsEvent, "RequestBattleResultsEvent", FIELD(mess))
};

namespace Entites {
class Account;
}

namespace Duels {
// The online characters the account's player may challenge, as rows: the
// six closest in power, or the one after lastPerc.
std::vector<std::shared_ptr<Models::BattleResult>> OpponentSearch(const std::shared_ptr<Entites::Account>& account,
                                                                  int pwr, const std::string& pref, int lastPerc);
}  // namespace Duels
