#pragma once
// The guard on a unit's floor-effect skeleton: a unit that walks away
// (other than the player's own) loses a stale ice at once and its cage once
// the cage's protection time has run out.

#include "platform/media/skeleton_components.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

class BetonFloor : public Scene::Component {
public:
    // This floor-effect skeleton, and the unit's body on the parent node.
    Scene::Ref<Media::SkeletonAnimation> sk;
    Scene::Ref<Media::SkeletonAnimation> plr;
    // Seconds of protection left for a cage.
    float cageT = 0;

    void Start() override;
    void Update() override;
};
