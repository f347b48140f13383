#pragma once
// The lobby town's buildings, as far as the glory timer and the input
// manager's hit test use them. Pending: the buildings' views, their
// contents and what their handlers open come with the lobby town; each
// handler counts its calls.

#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

namespace Buildings {

class BuildingController {
public:
    virtual ~BuildingController() = default;
    // The building's view object; its world position is the lower-left
    // corner of the building's hit rectangle.
    Scene::Ref<Scene::Node> view;
    // The building's button; its rectangle's size is the hit size.
    Scene::Ref<UI::RectTransform> button;
    int clicks = 0;
};

class ArenaBuildingController : public BuildingController {
public:
    // Seconds until the next bonus-glory time; never below 0.
    double TimeLeft = 0;

    void SetTimer(double ts) { TimeLeft = ts < 0 ? 0 : ts; }
    void ArenaClickHandler() { ++clicks; }
};

class AbilitiesBuildingController : public BuildingController {
public:
    void AbilitiesClickHandler() { ++clicks; }
};

class LabyrintBuildingController : public BuildingController {
public:
    void AbilitiesClickHandler() { ++clicks; }
};

class SintezBuildingController : public BuildingController {
public:
    void ArenaClickHandler() { ++clicks; }
};

class ShopBuildingController : public BuildingController {
public:
    void ShopClickHandler() { ++clicks; }
};

class BlacksmithBuildingController : public BuildingController {
public:
    void BlacksmithClickHandler() { ++clicks; }
};

class TempleBuildingController : public BuildingController {
public:
    void TempleClickHandler() { ++clicks; }
};

}  // namespace Buildings
