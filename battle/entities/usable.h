#pragma once
// What a battle unit can use: character skills, monster skills, room
// effects and consumables all meet this contract, so the unit's action
// state, the skill checks and the proxies treat them alike.

#include "persistence/definitions/battles.h"
#include "persistence/definitions/enums.h"

#include <cstdint>
#include <vector>

namespace Entites {

enum class UsableType : std::int32_t { Skill = 0, Consumable = 1, RoomEffect = 2 };

class IUsable {
public:
    virtual ~IUsable() = default;

    std::int32_t ID = 0;
    float CooldownEndTime = 0;
    float CooldownStartTime = 0;
    float CastTime = 0;
    float Duration = 0;
    float Cooldown = 0;
    float GlobalCooldown = 0;
    std::int32_t Value = 0;
    std::int32_t SecondValue = 0;
    float Range = 0;
    float RangeY = 0;
    bool Passive = false;
    std::vector<Definitions::TargetCode> Targets;
    std::vector<Definitions::ElementCode> Elements;
    std::vector<Definitions::SkillTrigger> Triggers;
    Definitions::DamageCode DamageType = Definitions::DamageCode::None;
    Definitions::AttributeCode Characteristic = Definitions::AttributeCode::None;
    const Definitions::Effect* Effect = nullptr;
    std::vector<Definitions::SkillChange> SkillChanges;
    UsableType Type = UsableType::Skill;

    // The unit passes its cooldown coefficient.
    virtual void StartCooldown(float coeff) = 0;
};

}  // namespace Entites
