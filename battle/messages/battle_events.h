#pragma once
// Opening the battle screen, the room's state as the player's own unit
// sees it, and the concede notice.

#include "core/messages/message.h"

#include <cstdint>
#include <string>
#include <vector>

// state 0 other, 1 active, 2 paused; enemies 1 while both teams have
// living units.
class BattleChangeStateEvent : public IEvent {
public:
    BattleChangeStateEvent() = default;
    BattleChangeStateEvent(std::int16_t unitId, std::int16_t state, std::int16_t enemies, bool isPve)
        : UnitID(unitId), state(state), enemies(enemies), isPve(isPve) {}

    std::int16_t UnitID = 0;
    std::int16_t state = 0;
    std::int16_t enemies = 0;
    bool isPve = false;

    void Execute() override;

    REFLECT(BattleChangeStateEvent, "BattleChangeStateEvent", FIELD(UnitID), FIELD(state), FIELD(enemies),
            FIELD(isPve))
};

// over: a running battle is joined again; Time in seconds.
class BattleEvent : public IEvent {
public:
    bool over = false;
    std::int32_t Time = 0;
    bool BattleWithStaff = false;
    bool PvE = false;
    std::int32_t CurrentLevel = 0;
    std::int32_t CurrentRoom = 0;
    std::vector<std::int32_t> Effects;  // room effect IDs; null reads as empty
    std::string Name;
    std::string background;
    std::int32_t bgNum = -1;

    // The start background of a PvE room: the room's skin without a list,
    // the list itself for a negative bgNum, else its entry bgNum (split at
    // ", ", empty entries dropped), which also replaces the list; past the
    // end of the list, the skin.
    static std::string StartBackground(const std::string& skin, std::string& background, std::int32_t bgNum);

    void Execute() override;

    REFLECT(BattleEvent, "BattleEvent", FIELD(over), PROPERTY(Time), PROPERTY(BattleWithStaff), PROPERTY(PvE),
            FIELD(CurrentLevel), FIELD(CurrentRoom), FIELD(Effects), FIELD(Name), FIELD(background), FIELD(bgNum))

private:
    void ExecutePvE();
    void ExecuteOther();
};

class ConcedeEvent : public IEvent {
public:
    void Execute() override;

    REFLECT(ConcedeEvent, "ConcedeEvent")
};
