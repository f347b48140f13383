#pragma once
// The choice of a room effect before a duel or tournament battle, and the
// signal that the battle of a match was created. Pending: the duel lobby's
// branch of the choice comes with the duel lobby.

#include "core/messages/message.h"

#include <cstdint>

class PlayerChoseCommand : public ICommand {
public:
    std::int32_t state = 0;  // the chosen room effect
    bool isTour = false;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(PlayerChoseCommand, "PlayerChoseCommand", FIELD(state), FIELD(isTour))
};

class HidePrepEvent : public IEvent {
public:
    HidePrepEvent() = default;
    explicit HidePrepEvent(std::int32_t r) : reason(r) {}
    std::int32_t reason = 0;  // always 0, not read
    // Pending: the death fader and the battle bars it reaches.
    void Execute() override {}
    REFLECT(HidePrepEvent, "HidePrepEvent", FIELD(reason))
};
