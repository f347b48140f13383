#pragma once
// The report of one PvP battle for the client's analytics.

#include "core/messages/message.h"

#include <cstdint>
#include <string>

class PostMatchEvent : public IEvent {
public:
    bool win = false;
    std::int32_t round = 0;
    std::string enemy;
    std::int32_t enemyPower = 0;
    float powerC = 0;
    float enemyPowerC = 0;
    bool enemyType = false;
    bool party = false;
    bool revansh = false;
    std::int32_t ally = 0;
    bool track = false;
    std::int32_t numPvp = 0;

    // Clears the battle skill panel and reports the match when `track` is set.
    void Execute() override;
    REFLECT(PostMatchEvent, "PostMatchEvent", FIELD(win), FIELD(round), FIELD(enemy), FIELD(enemyPower),
            FIELD(powerC), FIELD(enemyPowerC), FIELD(enemyType), FIELD(party), FIELD(revansh), FIELD(ally),
            FIELD(track), FIELD(numPvp))
};
