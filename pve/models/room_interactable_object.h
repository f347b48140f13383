#pragma once
// A PvE room's interactive object: its room skill, its uses left, the walk
// that takes a unit to it and the use itself. The room keeps it for the run
// and puts it into each of its battles.

#include "core/extended_value.h"
#include "persistence/definitions/battles.h"
#include "persistence/definitions/world.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Entites {
class RoomEffect;
class Unit;
}  // namespace Entites

namespace Models {

class Battle;
class Effect;

class RoomInteractableObject : public std::enable_shared_from_this<RoomInteractableObject> {
public:
    static constexpr float InteractDuration = 15.0f;

    explicit RoomInteractableObject(const Definitions::RoomObject& definition);

    // Raised after each use; one subscriber, replaced on assignment.
    std::function<void()> OnUseSkill;
    const Definitions::RoomObject Definition;
    ExtendedValue<int> UsesLeft;
    // The walk to the object; its author and target change per interaction.
    std::shared_ptr<Models::Effect> interactEffect;
    std::int16_t buildState = 0;

    // The room skill at level 1; null when the skill row is missing.
    const std::shared_ptr<Entites::RoomEffect>& Skill() const { return skill; }
    // The one change subscriber of UsesLeft.
    void OnUsesLeftChanged(std::function<void(int)> handler);

    // Uses left, cooldown over and the battle's state fits UsableStates.
    bool CanUse(const Entites::Unit& author) const;
    void Interact(const std::shared_ptr<Entites::Unit>& author, const std::shared_ptr<Entites::Unit>& target,
                  int rskill);
    void UseSkill(const std::shared_ptr<Entites::Unit>& author, const std::shared_ptr<Entites::Unit>& target);

    // The object that battle holds, or null.
    static std::shared_ptr<RoomInteractableObject> Of(const Models::Battle& battle);

private:
    std::shared_ptr<Entites::RoomEffect> skill;
    Definitions::Effect interactRow;
    SubscriptionId usesSub = 0;
    bool hasUsesSub = false;
};

}  // namespace Models
