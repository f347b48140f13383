#pragma once
// The round queues' messages: the request to queue or leave, the greeting
// timer of the next rounds, and the waiting time of a queued player.

#include "battle/battles.h"
#include "core/messages/message.h"

#include <cstdint>

class ToBattleCommand : public ICommand {
public:
    bool Invert = false;
    Managers::Battles::BattleType BattleType = Managers::Battles::BattleType::Battle1x1;
    std::int32_t bossID = -1;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ToBattleCommand, "ToBattleCommand", FIELD(Invert), FIELD(BattleType), FIELD(bossID))
};

// Whole seconds to the next round of each PvP kind.
class MatchmakerTimerEvent : public IEvent {
public:
    std::int16_t ScrimmageTimeLeft = 0;
    std::int16_t QuickBattleTimeLeft = 0;
    std::int16_t Battle3TimeLeft = 0;
    std::int16_t TourTimeLeft = 0;

    void Execute() override;
    REFLECT(MatchmakerTimerEvent, "MatchmakerTimerEvent", PROPERTY(ScrimmageTimeLeft), PROPERTY(QuickBattleTimeLeft),
            PROPERTY(Battle3TimeLeft), PROPERTY(TourTimeLeft))
};

// Seconds a queued player has waited.
class MatchmakerEasyTimerEvent : public IEvent {
public:
    std::int16_t battleType = 0;
    std::int32_t addID = 0;
    float tmLeft = 0;

    void Execute() override;
    REFLECT(MatchmakerEasyTimerEvent, "MatchmakerEasyTimerEvent", FIELD(battleType), FIELD(addID), FIELD(tmLeft))
};

// Never sent; known to the readers.
class JoinToQueueEvent : public IEvent {
public:
    void Execute() override {}
    REFLECT(JoinToQueueEvent, "JoinToQueueEvent")
};
