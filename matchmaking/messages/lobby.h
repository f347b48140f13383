#pragma once
// The duel lobby's events.

#include "core/messages/message.h"
#include "matchmaking/models/lobby_match.h"

#include <memory>

class JoinLobbyEvent : public IEvent {
public:
    JoinLobbyEvent() = default;
    JoinLobbyEvent(std::shared_ptr<Models::LobbyMatch> m, float wait) : match(std::move(m)), waitSec(wait) {}

    std::shared_ptr<Models::LobbyMatch> match;
    float waitSec = 0;

    // The rematch window it opens is not built yet.
    void Execute() override {}
    REFLECT(JoinLobbyEvent, "JoinLobbyEvent", FIELD(match), FIELD(waitSec))
};
