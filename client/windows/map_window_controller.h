#pragma once
// The world map: 34 story locations with their quest cards over the fog of
// regions, and the towers whose defenders a player may storm.

#include "client/shell/ui_controller.h"
#include "core/models/compact_equip.h"
#include "persistence/models/pve_progress.h"
#include "platform/reflect/sys_types.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class OpeningLocation;
}

namespace Managers {
class LocResponse;
}

namespace Widgets {
class MapQuestWidgetController;
}

namespace Windows {

class MapWindowView;

// One tower of the map. Its button opens the tower panel; its first child
// shows where the nearest region's fog state is 0.
class UnoTown : public Scene::Component {
public:
    std::string townName;
    Sys::DateTime conqDate;
    Sys::DateTime lastAttemptDate;
    std::vector<std::shared_ptr<CompactEquip>> units;

    void Start() override;
    void Update() override;
};

class MapWindowView : public UIView {
public:
    static constexpr std::size_t LocationCount = 34;

    Scene::Ref<UI::Button> ButtonClose;
    // Quest places of location n + 1: the "slot" children of its region.
    std::array<std::vector<Scene::Ref<Scene::Node>>, LocationCount> Location;
    std::vector<Scene::Ref<Scene::Node>> LocationStaff;
    Scene::Ref<UI::Button> console, resetQuests;
    // The map's scroll view, as the development press log reads it.
    Scene::Ref<UI::ScrollRect> scroll;
    // One region (`Otvod`) per child, in region order.
    Scene::Ref<Scene::Node> clouds;
    Scene::Ref<Scene::Node> towers;
    // The tower panel.
    Scene::Ref<Scene::Node> battleView;
    Scene::Ref<UI::Button> closeBview, toTowerBattle;
    std::vector<Scene::Ref<UI::Button>> closers;
    Scene::Ref<UI::Text> header, info, info1, info2, prc;
    std::vector<Scene::Ref<UI::Text>> percs;
    Scene::Ref<Scene::Node> avasRoot;
    // Seconds since the shown tower was conquered.
    float tmTower = 0;
    // The storm price of the tower opened last.
    static inline int price = 0;

    void Bind() override;
    void Start() override;
    // Each showing asks the server and the web back end for the map's state.
    void OnEnable() override;

    void ToTowerBattle(const std::string& nm, const std::vector<std::shared_ptr<CompactEquip>>& units,
                       const Sys::DateTime& conq);
    void ToFriendSelectBattle();
    void CloseTower();
    // The defenders' buff in percent: 300 right after the conquest, 10 less
    // per whole hour held.
    int CalculateBuff() const;
    // The texts of the buff and of the time to the next whole hour.
    void ShowBuff();
    // The tower of that name, or null.
    UnoTown* FindTower(const std::string& name) const;

    // Kept for the layout tools; they change nothing.
    void FormLocs(const std::vector<Scene::Vec3>&) {}
    Scene::Vec2 RecalculatePoses() const;

    static void ResetStatics() { price = 0; }

private:
    static Task Countdown(Scene::Ref<MapWindowView> self);
};

class MapWindowModel : public UIModel {};

class MapWindowController : public UIController<MapWindowView, MapWindowModel> {
public:
    class Location {
    public:
        const Definitions::OpeningLocation* Definition = nullptr;
        std::vector<std::shared_ptr<Widgets::MapQuestWidgetController>> QuestControllers;
        Scene::Ref<Scene::Node> Fog;
    };

    void Start() override;
    void Clear() override {}
    void SetLocation(int id, const std::shared_ptr<Models::Location>& location);
    // Region i takes digit i of the progress; the first digit is not used.
    void Paint();
    // Reads the location progress into lastMap, then paints a frame later.
    static Task RequestRegions();

    std::vector<std::shared_ptr<Location>> locations;
    std::shared_ptr<Managers::LocResponse> lastMap;
};

}  // namespace Windows
