#pragma once
// The stored and transmitted character record.

#include "battle/models/skill_info.h"
#include "core/models/character_statistic.h"
#include "economy/models/property.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Models {

class CharacterStatistics {
public:
    std::int32_t OwnerID = 0;
    std::vector<std::shared_ptr<CharacterStatistic>> List;

    REFLECT(CharacterStatistics, "Models.CharacterStatistics", FIELD(OwnerID), FIELD(List))
};

class Character {
public:
    Character() {
        for (int id = FirstNewbie; id <= LastNewbie; ++id) newbies.push_back(id);
    }

    // The fixed characters that beginners are matched against.
    static constexpr int FirstNewbie = 1743;
    static constexpr int LastNewbie = 1752;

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
    std::int32_t BasePower = 0;  // as the web back end supplies it
    std::int32_t Strength = 0;   // allocated points only
    std::int32_t Fix = 0;
    std::int32_t Intelligence = 0;
    std::int32_t Constitution = 0;
    std::int32_t Points = 0;
    std::int32_t Glory = 0;
    std::int32_t WinsToday = 0;
    std::int32_t VipEnds = 0;  // Unix seconds of server time
    Sys::DateTime Created;
    bool Paying = false;
    std::vector<std::int32_t> newbies;
    std::vector<std::shared_ptr<Property>> Inventory;
    std::vector<std::shared_ptr<CharacterStatistics>> Statistics;
    std::vector<std::shared_ptr<SkillInfo>> Skills;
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
    // A bot prototype's first fighter statistics; -1 until taken.
    std::int32_t savedCons = -1;
    std::int32_t savedStr = -1;
    std::int32_t savedInt = -1;
    std::int32_t savedPwr = -1;

    bool Newbie() const { return ID >= FirstNewbie && ID <= LastNewbie; }

    REFLECT(Character, "Models.Character", FIELD(ID), FIELD(Name), FIELD(CharacterClass), FIELD(StrengthCoefficient),
            FIELD(ModifierCs), FIELD(LastLevelUp), FIELD(LastBattleWin), FIELD(Level), FIELD(Experience),
            FIELD(Gold), FIELD(Crystal), FIELD(Power), FIELD(BasePower), FIELD(Strength), FIELD(Fix),
            FIELD(Intelligence), FIELD(Constitution), FIELD(Points), FIELD(Glory), FIELD(WinsToday), FIELD(VipEnds),
            FIELD(Created), FIELD(Paying), FIELD(newbies), FIELD(Inventory), FIELD(Statistics), FIELD(Skills),
            FIELD(Gender), FIELD(Facetype), FIELD(Facecolor), FIELD(Hairtype), FIELD(Haircolor), FIELD(Tatoo),
            FIELD(Beardtype), FIELD(Gift), FIELD(NextGift), FIELD(GiftTier), FIELD(savedCons), FIELD(savedStr),
            FIELD(savedInt), FIELD(savedPwr))
};

// A web API body that nothing sends.
class CharacterSaveRequest {
public:
    std::int32_t ID = 0;
    std::shared_ptr<::Models::Character> Character;

    REFLECT(CharacterSaveRequest, "Models.CharacterSaveRequest", FIELD(ID), FIELD(Character))
};

}  // namespace Models
