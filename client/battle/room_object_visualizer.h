#pragma once
// The one interactive object of a PvE room: a container shown filled,
// being emptied, or empty.

#include "persistence/definitions/world.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

namespace Entites {

class RoomObjectVisualizer {
public:
    RoomObjectVisualizer() = default;
    // Places a copy of "Battle/RoomObjects/" + the key at the row's place.
    explicit RoomObjectVisualizer(const Definitions::RoomObject& definition);

    Definitions::RoomObject Definition;
    // The placed scene object; none while it is not placed.
    Scene::Ref<Scene::Node> Prefab;
    Scene::Ref<Scene::Node> FilledImage;
    Scene::Ref<Scene::Node> EmptyImage;

    void SetState(bool filled, bool animating);
};

}  // namespace Entites
