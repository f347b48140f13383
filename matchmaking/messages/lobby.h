/*
 * Declares the pairs of messages by which two duel players see each other's preparation. A command
 * travels from a client to the server, which works out the sender's character from the connection
 * and sends the matching event to the opponent. JoinLobbyEvent stands apart: it hands the client
 * the whole match and opens the window that the later events update.
 */
#pragma once
// The duel lobby's messages: the choice phases between the rounds.

#include "core/messages/message.h"
#include "economy/models/property.h"
#include "matchmaking/models/lobby_match.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Models {
// A forward declaration is enough, since ShowSwapFullEvent holds skills only through shared
// pointers.
class SkillInfo;
}

class JoinLobbyEvent : public IEvent {
public:
    JoinLobbyEvent() = default;
    JoinLobbyEvent(std::shared_ptr<Models::LobbyMatch> m, float wait) : match(std::move(m)), waitSec(wait) {}

    std::shared_ptr<Models::LobbyMatch> match;
    // Seconds the client waits before it shows the rematch window.
    float waitSec = 0;

    void Execute() override;
    // Takes its arguments by value because it goes on running after Execute has returned.
    static Task Join(std::shared_ptr<Models::LobbyMatch> match, float waitSec);
    REFLECT(JoinLobbyEvent, "JoinLobbyEvent", FIELD(match), FIELD(waitSec))
};

// For a duel the server accepts only an offered effect that this side has not used, one for each
// round; with isTour set the choice goes to the tournament lobby unchecked by the duel rules.
class PlayerChoseCommand : public ICommand {
public:
    std::int32_t state = 0;  // the chosen room effect
    bool isTour = false;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(PlayerChoseCommand, "PlayerChoseCommand", FIELD(state), FIELD(isTour))
};

class PlayerChoseEvent : public IEvent {
public:
    PlayerChoseEvent() = default;
    PlayerChoseEvent(std::int32_t s, bool m) : skl(s), me(m) {}
    std::int32_t skl = 0;
    bool me = false;  // the receiver's own side chose it
    void Execute() override;
    REFLECT(PlayerChoseEvent, "PlayerChoseEvent", FIELD(skl), FIELD(me))
};

class PlayerReadyCommand : public ICommand {
public:
    // The server tests for a value above 0, so other positive numbers count as ready too.
    std::int32_t state = 0;  // 1 ready, 0 not
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(PlayerReadyCommand, "PlayerReadyCommand", FIELD(state))
};

class PlayerReadyEvent : public IEvent {
public:
    PlayerReadyEvent() = default;
    PlayerReadyEvent(std::int32_t w, bool s) : who(w), state(s) {}
    // ID of the character whose readiness changed, not of the receiver.
    std::int32_t who = 0;
    bool state = false;
    void Execute() override;
    REFLECT(PlayerReadyEvent, "PlayerReadyEvent", FIELD(who), FIELD(state))
};

class ShowSwapCommand : public ICommand {
public:
    // These three values are relayed to the opponent unchanged and are not checked against the
    // inventory.
    std::int32_t from1 = 0;
    std::int32_t to1 = 0;
    std::string itemIco;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ShowSwapCommand, "ShowSwapCommand", FIELD(from1), FIELD(to1), FIELD(itemIco))
};

class ShowSwapEvent : public IEvent {
public:
    std::int32_t charId = 0;
    std::int32_t from1 = 0;
    std::int32_t to1 = 0;
    std::string itemIco;
    void Execute() override;
    REFLECT(ShowSwapEvent, "ShowSwapEvent", FIELD(charId), FIELD(from1), FIELD(to1), FIELD(itemIco))
};

// Carries no data, because the server reads the skills and items from its own database.
class ShowSwapFullCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ShowSwapFullCommand, "ShowSwapFullCommand")
};

class ShowSwapFullEvent : public IEvent {
public:
    std::int32_t charId = 0;
    std::vector<std::shared_ptr<Models::SkillInfo>> skills;
    // Only items worn in battle slots, filtered by the server before sending.
    std::vector<Models::Property> props;
    void Execute() override;
    REFLECT(ShowSwapFullEvent, "ShowSwapFullEvent", FIELD(charId), FIELD(skills), FIELD(props))
};

// An operator tool: the sender against a bot playing another character.
class CreateLobbyCommand : public ICommand {
public:
    // Must be the sender's current character, otherwise the command is ignored.
    std::int32_t char1 = 0;
    std::int32_t char2 = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CreateLobbyCommand, "CreateLobbyCommand", FIELD(char1), FIELD(char2))
};
