#pragma once
// The tournament's commands and events.

#include "core/messages/message.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/models/uno_result.h"

#include <cstdint>
#include <memory>
#include <vector>

// An operator tool: the sender against seven bots; staff only.
class CreateTournamentCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(CreateTournamentCommand, "CreateTournamentCommand")
};

// Hands the sender's seat to a bot.
class LeaveTournamentCommand : public ICommand {
public:
    std::int32_t toWhom = 0;  // not read
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(LeaveTournamentCommand, "LeaveTournamentCommand", FIELD(toWhom))
};

class JoinTourEvent : public IEvent {
public:
    JoinTourEvent() = default;
    JoinTourEvent(std::shared_ptr<Models::TournamentMatch> m, float wait) : match(std::move(m)), waitSec(wait) {}

    std::shared_ptr<Models::TournamentMatch> match;
    float waitSec = 0;

    void Execute() override;
    REFLECT(JoinTourEvent, "JoinTourEvent", FIELD(match), FIELD(waitSec))
};

class CreateTournamentEvent : public IEvent {
public:
    CreateTournamentEvent() = default;
    CreateTournamentEvent(std::shared_ptr<Models::TournamentMatch> m, bool s, float t)
        : match(std::move(m)), show(s), tuu(t) {}

    std::shared_ptr<Models::TournamentMatch> match;
    bool show = false;
    float tuu = 0;  // negative: the full choice time

    void Execute() override;
    REFLECT(CreateTournamentEvent, "CreateTournamentEvent", FIELD(match), FIELD(show), FIELD(tuu))
};

// One entrant's confirmed choices.
class CorrectChoseEvent : public IEvent {
public:
    CorrectChoseEvent() = default;
    CorrectChoseEvent(std::int32_t w, std::vector<std::int32_t> r) : who(w), rnds(std::move(r)) {}

    std::int32_t who = 0;
    std::vector<std::int32_t> rnds;

    void Execute() override;
    REFLECT(CorrectChoseEvent, "CorrectChoseEvent", FIELD(who), FIELD(rnds))
};

// The round's battles are set up; `tm` is their time limit.
class TickingTourEvent : public IEvent {
public:
    TickingTourEvent() = default;
    explicit TickingTourEvent(float t) : tm(t) {}

    float tm = 0;

    void Execute() override;
    REFLECT(TickingTourEvent, "TickingTourEvent", FIELD(tm))
};

// A tracked tournament battle's side fractions, about once a second.
class TournamentSimpleEvent : public IEvent {
public:
    TournamentSimpleEvent() = default;
    explicit TournamentSimpleEvent(std::shared_ptr<Models::UnoResult> r) : uno(std::move(r)) {}

    std::shared_ptr<Models::UnoResult> uno;

    void Execute() override;
    REFLECT(TournamentSimpleEvent, "TournamentSimpleEvent", FIELD(uno))
};
