#pragma once
// On the units root: every unit's drawing depth follows its height on
// screen, higher units behind; the first active one is drawn in front of
// the others at its height.

#include "platform/scene/component.h"

namespace Scene {
class Node;
}

class RootSorter : public Scene::Component {
public:
    static constexpr float yMin = -3.94f;
    static constexpr float yMax = 1.92f;
    static constexpr float zMin = -2.97f;
    static constexpr float zMax = 1.74f;

    // The depth of a height by the units' rule.
    static float Zed(float y) { return zMin + (y - yMin) / (yMax - yMin) * (zMax - zMin); }
    // Gives the object the depth of its height.
    static void GetZed(Scene::Node* object);

    void Update() override;
};
