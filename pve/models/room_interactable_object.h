#pragma once
// A PvE room's interactive object as the battle commands reach it.
// Pending: its states, uses and effects come with the room engine; until
// then an interaction is only written to the log.

#include <memory>

namespace Definitions {
class RoomObject;
}
namespace Entites {
class Unit;
}

namespace Models {

class RoomInteractableObject {
public:
    static void Interact(const Definitions::RoomObject& object, const std::shared_ptr<Entites::Unit>& avatar,
                         const std::shared_ptr<Entites::Unit>& target, int skill);
};

}  // namespace Models
