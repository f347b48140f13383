#pragma once
// The analytics record the client sends and the server stores. Field order
// and names are the wire contract.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

class GlobalMessage {
public:
    std::string eventName;
    std::string accID;
    std::int32_t charID = -1;
    std::int32_t charClass = -1;
    std::int32_t charLevel = -1;
    std::int32_t battleType = -1;
    std::string level;
    std::int32_t power = -1;
    std::string skillName;
    std::int32_t skillType = -1;
    std::int32_t completeTime = -1;
    std::string levelName;
    std::string skill1, skill2, skill3, skill4, skill5, skill6, skill7, skill8, skill9, skill10, skill11, skill12;
    // Carried for the client's reports, never stored.
    std::int32_t gold = 0;
    std::int32_t crystals = 0;
    std::int32_t consUse = 0;
    std::int32_t league = 0;

    REFLECT(GlobalMessage, "GlobalMessage", FIELD(eventName), FIELD(accID), FIELD(charID), FIELD(charClass),
            FIELD(charLevel), FIELD(battleType), FIELD(level), FIELD(power), FIELD(skillName), FIELD(skillType),
            FIELD(completeTime), FIELD(levelName), FIELD(skill1), FIELD(skill2), FIELD(skill3), FIELD(skill4),
            FIELD(skill5), FIELD(skill6), FIELD(skill7), FIELD(skill8), FIELD(skill9), FIELD(skill10),
            FIELD(skill11), FIELD(skill12), FIELD(gold), FIELD(crystals), FIELD(consUse), FIELD(league))
};
