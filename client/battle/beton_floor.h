#pragma once
// The component on a unit's floor-effect skeleton that times the cage.
// Pending: its behaviour comes with the projectiles and drops.

#include "platform/scene/component.h"

class BetonFloor : public Scene::Component {
public:
    float cageT = 0;
};
