#pragma once
// What a map-level run tells its players: the dungeon map and clock at the
// start, a boss round's note, the clock's corrections and the finish.

#include "battle/messages/result_events.h"
#include "core/messages/message.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <string>
#include <vector>

class BuildMapLevelEvent : public IEvent {
public:
    std::int32_t Level = 0;
    Sys::Decimal ExcellentTime, PerfectTime, GoodTime, StartTime, CurrentTime;
    void Execute() override;
    REFLECT(BuildMapLevelEvent, "BuildMapLevelEvent", FIELD(Level), FIELD(ExcellentTime), FIELD(PerfectTime),
            FIELD(GoodTime), FIELD(StartTime), FIELD(CurrentTime))
};

class BossyEvent : public IEvent {
public:
    std::string nm;
    void Execute() override;
    REFLECT(BossyEvent, "BossyEvent", FIELD(nm))
};

// The run clock, which overwrites the client's own.
class HardcastPVETimer : public IEvent {
public:
    Sys::Decimal Time;
    void Execute() override;
    REFLECT(HardcastPVETimer, "HardcastPVETimer", FIELD(Time))
};

class FinishPvELevelEvent : public IEvent {
public:
    bool winner = false;
    std::int32_t exp = 0;
    std::vector<EndBattleEvent::RewardItem> items;
    std::string nm;
    std::int32_t G1 = 0;
    std::int32_t keys = 0;
    void Execute() override;
    REFLECT(FinishPvELevelEvent, "FinishPvELevelEvent", FIELD(winner), FIELD(exp), FIELD(items), FIELD(nm), FIELD(G1),
            FIELD(keys))
};
