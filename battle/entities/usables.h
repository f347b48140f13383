#pragma once
// The usable kinds: a learnt character skill, a monster skill, a room
// effect a PvE room grants and a consumable battle item.

#include "battle/entities/usable.h"
#include "economy/models/property.h"
#include "persistence/definitions/world.h"

#include <memory>

namespace Entites {

class Skill : public IUsable {
public:
    Skill(const Definitions::Skill& definition, int level);

    const Definitions::Skill* Definition = nullptr;

    void StartCooldown(float coeff) override;
    void ResetCooldcown() { CooldownEndTime = CooldownStartTime; }
};

class MonsterSkill : public IUsable {
public:
    MonsterSkill(const Definitions::MonsterSkill& definition, int level);

    const Definitions::MonsterSkill* Definition = nullptr;

    void StartCooldown(float coeff) override;
};

class RoomEffect : public IUsable {
public:
    RoomEffect(const Definitions::RoomEffect& definition, int level);

    const Definitions::RoomEffect* Definition = nullptr;

    void StartCooldown(float coeff) override;
};

// A consumable: its cooldown ignores the coefficient and each start uses
// up one item.
class BattleItem : public IUsable {
public:
    BattleItem(std::shared_ptr<Models::Property> item, const Definitions::Skill& skill);

    std::shared_ptr<Models::Property> Item;

    void StartCooldown(float coeff) override;
};

}  // namespace Entites
