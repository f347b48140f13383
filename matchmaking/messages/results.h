#pragma once
// What the award step tells a duel's or a tournament's players.

#include "core/messages/message.h"
#include "matchmaking/models/tournament_match.h"

#include <cstdint>
#include <memory>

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

    // Pending: the round-result window comes with the competitive windows.
    void Execute() override {}
    REFLECT(RoundWonEvent, "RoundWonEvent", FIELD(num), FIELD(win), FIELD(tour), FIELD(tr))
};

// The last opponent of a finished duel.
class AddLastEnemyEvent : public IEvent {
public:
    AddLastEnemyEvent() = default;
    explicit AddLastEnemyEvent(std::int32_t e) : enemy(e) {}

    std::int32_t enemy = 0;

    // Pending: the lobby state that keeps it comes with the duel lobby.
    void Execute() override {}
    REFLECT(AddLastEnemyEvent, "AddLastEnemyEvent", FIELD(enemy))
};
