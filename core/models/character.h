#pragma once
// The stored and transmitted character record.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Models {

class Character {
public:
    std::int32_t ID = 0;
    std::string Name;
    // The class key from the client and the web back end; the class
    // definition's ID in decimal text when read from the database.
    std::string CharacterClass;
    std::int32_t StrengthCoefficient = 0;
    std::int32_t ModifierCs = 0;
    Sys::DateTime LastLevelUp;
    bool LastBattleWin = false;
    std::int32_t Level = 0;
    std::int32_t Experience = 0;
    std::int32_t Gold = 0;
    std::int32_t Crystal = 0;
    std::int32_t Power = 0;
    std::int32_t Strength = 0;
    std::int32_t Intelligence = 0;
    std::int32_t Constitution = 0;
    std::int32_t Points = 0;
    std::int32_t Glory = 0;
    std::int32_t WinsToday = 0;
    std::int32_t VipEnds = 0;  // Unix seconds of server time
    Sys::DateTime Created;
    bool Paying = false;
    std::int32_t Gender = 0;
    // Look choices as offered by the creation screen (never shifted).
    std::int32_t Facetype = 0;
    std::int32_t Facecolor = 0;
    std::int32_t Hairtype = 0;
    std::int32_t Haircolor = 0;
    std::int32_t Tatoo = 0;
    std::int32_t Beardtype = 0;
    std::int32_t Gift = 0;
    std::int32_t NextGift = 0;
    std::int32_t GiftTier = 0;

    REFLECT(Character, "Models.Character", FIELD(ID), FIELD(Name), FIELD(CharacterClass), FIELD(StrengthCoefficient),
            FIELD(ModifierCs), FIELD(LastLevelUp), FIELD(LastBattleWin), FIELD(Level), FIELD(Experience),
            FIELD(Gold), FIELD(Crystal), FIELD(Power), FIELD(Strength), FIELD(Intelligence), FIELD(Constitution),
            FIELD(Points), FIELD(Glory), FIELD(WinsToday), FIELD(VipEnds), FIELD(Created), FIELD(Paying),
            FIELD(Gender), FIELD(Facetype), FIELD(Facecolor), FIELD(Hairtype), FIELD(Haircolor), FIELD(Tatoo),
            FIELD(Beardtype), FIELD(Gift), FIELD(NextGift), FIELD(GiftTier))
};

}  // namespace Models
