#pragma once
// The tournament's events.

#include "core/messages/message.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/models/uno_result.h"

#include <memory>

class CreateTournamentEvent : public IEvent {
public:
    CreateTournamentEvent() = default;
    CreateTournamentEvent(std::shared_ptr<Models::TournamentMatch> m, bool s, float t)
        : match(std::move(m)), show(s), tuu(t) {}

    std::shared_ptr<Models::TournamentMatch> match;
    bool show = false;
    float tuu = 0;

    // The tournament window it opens is not built yet.
    void Execute() override {}
    REFLECT(CreateTournamentEvent, "CreateTournamentEvent", FIELD(match), FIELD(show), FIELD(tuu))
};

// Leaves the tournament the sender waits in. Pending: the tournament
// lobby's handling comes with matchmaking.
class LeaveTournamentCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(LeaveTournamentCommand, "LeaveTournamentCommand")
};

// A tracked tournament battle's side fractions, about once a second.
class TournamentSimpleEvent : public IEvent {
public:
    TournamentSimpleEvent() = default;
    explicit TournamentSimpleEvent(std::shared_ptr<Models::UnoResult> r) : reso(std::move(r)) {}

    std::shared_ptr<Models::UnoResult> reso;

    // Pending: the tournament window that shows it.
    void Execute() override {}
    REFLECT(TournamentSimpleEvent, "TournamentSimpleEvent", FIELD(reso))
};
