#pragma once
// Arena tickets and the small messages around the arena search.

#include "core/messages/message.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {
class Character;
}

class ArenaCardCommand : public ICommand {
public:
    // The ticket item and the option that charges one ticket's price.
    static constexpr int TicketPrototype = 385;

    std::int32_t Prototype = 0;  // not read
    // 3 buys three, 1 or 4 charges one price, 0 or below spends -Option.
    std::int32_t Option = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ArenaCardCommand, "ArenaCardCommand", FIELD(Prototype), FIELD(Option))
};

class CancelSearchCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CancelSearchCommand, "CancelSearchCommand")
};

class CancelSearchEvent : public IEvent {
public:
    std::int32_t CurrentRoom = 0;  // not read
    void Execute() override;
    REFLECT(CancelSearchEvent, "CancelSearchEvent", FIELD(CurrentRoom))
};

class ShowSearchCommand : public ICommand {
public:
    std::int32_t who = 0;    // not read
    std::int16_t state = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ShowSearchCommand, "ShowSearchCommand", FIELD(who), FIELD(state))
};

class ShowSearchEvent : public IEvent {
public:
    std::shared_ptr<Models::Character> who;
    std::int16_t state = 0;
    void Execute() override;
    REFLECT(ShowSearchEvent, "ShowSearchEvent", FIELD(who), FIELD(state))
};

class RequestPartyBossesCommand : public ICommand {
public:
    std::vector<std::int32_t> chars;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(RequestPartyBossesCommand, "RequestPartyBossesCommand", FIELD(chars))
};

class HidePrepEvent : public IEvent {
public:
    HidePrepEvent() = default;
    explicit HidePrepEvent(std::int32_t r) : reason(r) {}
    std::int32_t reason = 0;  // not read
    void Execute() override;
    static Task CloseRematch();
    REFLECT(HidePrepEvent, "HidePrepEvent", FIELD(reason))
};
