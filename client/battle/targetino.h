#pragma once
// The target marker under the selected unit, as far as the input manager
// sets it. Pending: its colours and its following come with the battle
// presentation.

#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <cstdint>

class Targetino {
public:
    bool isSet = false;
    std::int16_t who = 0;
    // The unit object it tracks.
    Scene::Ref<Scene::Node> follow;
    std::uint8_t relation = 0;

    void Set(std::int16_t id, Scene::Node* unit, std::uint8_t rel) {
        who = id;
        follow = unit;
        relation = rel;
        isSet = true;
    }
    // A unit shown again may have changed sides.
    void UpdateTargetRelation(Scene::Node* unit, std::uint8_t rel) {
        if (isSet && unit && follow.Get() == unit) relation = rel;
    }
    // Leaves who and follow as they were.
    void Unset() { isSet = false; }
};
