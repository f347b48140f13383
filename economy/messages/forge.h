/*
 * Carries the forge's and the synthesis window's requests to the server and the outcomes back. The
 * client names items by index and sets options, while the events bring a result code, a reset or
 * the resulting item to the window concerned.
 */
#pragma once
// The forge and synthesis windows' commands and their answers.

#include "core/messages/message.h"
#include "economy/models/property.h"

#include <cstdint>
#include <memory>

class ShankItemCommand : public ICommand {
public:
    std::int32_t Index = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ShankItemCommand, "ShankItemCommand", FIELD(Index))
};

class ShankResponseEvent : public IEvent {
public:
    std::int16_t Responce = 0;
    // Like amount, -1 unless the server sets it, so 0 remains distinct from a value that was not
    // given.
    std::int32_t item = -1;
    std::int32_t amount = -1;
    void Execute() override;
    REFLECT(ShankResponseEvent, "ShankResponseEvent", PROPERTY(Responce), FIELD(item), FIELD(amount))
};

class BlacksmithResetEvent : public IEvent {
public:
    std::int16_t state = 0;  // not read
    void Execute() override;
    REFLECT(BlacksmithResetEvent, "BlacksmithResetEvent", FIELD(state))
};

class MakeSintezCommand : public ICommand {
public:
    std::int32_t Index1 = 0;
    std::int32_t Index2 = 0;
    bool useEmp = false;
    bool useShank = false;
    std::int32_t Price = 0;  // not read: the game data holds the price
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(MakeSintezCommand, "MakeSintezCommand", FIELD(Index1), FIELD(Index2), FIELD(useEmp), FIELD(useShank),
            FIELD(Price))
};

class MakeSintezEvent : public IEvent {
public:
    // Passed to the synthesis window as received; null unless the sender fills it.
    std::shared_ptr<Models::Property> prop;
    void Execute() override;
    REFLECT(MakeSintezEvent, "MakeSintezEvent", FIELD(prop))
};
