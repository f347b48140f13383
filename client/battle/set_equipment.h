#pragma once
// Dresses a fixed figure of a scene template once, on its first frame,
// from the kind and style its template sets.

#include "platform/media/skeleton_components.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>
#include <utility>
#include <vector>

class SetEquipment : public Scene::Component {
public:
    Scene::Ref<Media::SkeletonAnimation> skeleton;
    std::string style = "05";
    bool isCommander = false;
    bool useCrown = false;
    bool isCaptain = false;
    bool isBlackKnight = false;
    bool isRatcatcher = false;
    bool isPyromancer = false;
    std::string subStyle = "warrior";

    void Start() override;

    using Slots = std::vector<std::pair<std::string, std::string>>;
    // What the figure shows and hides, in the order they are applied.
    void Dress(Slots& shown, Slots& hidden, bool& crown) const;
};
