#pragma once
// The map of a running PvE level: one tile per reachable room transition,
// the current room and its neighbours marked, and a direction button for
// each exit of the current room.

#include "client/shell/ui_controller.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class MapLevel;
class Room;
class RoomTransitions;
}

namespace Windows {

class DungeonWindowView : public WindowView {
public:
    // Tile backgrounds, named by the exit key and type ("1010_03", "1010_03a", "1010_03s").
    std::vector<Scene::SpritePtr> Rooms;
    // Room kind pictures.
    std::vector<Scene::SpritePtr> Icons;
    Scene::Ref<UI::ScrollRect> ScrollRect;
    Scene::Ref<UI::GridLayoutGroup> Grid;
    std::string RoomPrefab;
    Scene::Ref<Scene::Node> ButtonsContainer;
    Scene::Ref<UI::Button> ToTop, ToBottom, ToLeft, ToRight;
    // The current tile; the buttons follow it.
    Scene::Ref<Scene::Node> TargetTransform;
    // A pointer whose first child shows while it points.
    Scene::Ref<Scene::Node> finger;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

private:
    std::vector<std::string> roomNames_, iconNames_;
};
class DungeonWindowModel : public WindowModel {};

class DungeonWindowController : public WindowController<DungeonWindowView, DungeonWindowModel> {
public:
    class RoomPosition {
    public:
        const Definitions::RoomTransitions* Transition = nullptr;
        int PosX = 0, PosY = 0;
    };

    // One tile of the map with the marks that tell a neighbour and its kind.
    class Room {
    public:
        Room() = default;
        Room(Scene::Node* root, const Definitions::Room* definition, const Definitions::RoomTransitions* transition,
             const std::vector<Scene::SpritePtr>& backgrounds, Scene::SpritePtr active, Scene::SpritePtr simple);
        // "{top}{right}{bottom}{left}_0{type}", each exit 1 or 0.
        static std::string Key(const Definitions::RoomTransitions& transition, int type);
        void SetAsCurrent(int room);

        int Type = 1;
        const Definitions::Room* Definition = nullptr;
        const Definitions::RoomTransitions* Transition = nullptr;
        Scene::Ref<Scene::Node> Root;
        Scene::Ref<UI::Image> activeIcon, simpleIcon, simpleBg, currentBg, avaliableBg;
        Scene::Ref<Scene::Node> unactiveQuestion, ActiveQuestion;
    };

    void Start() override;
    void Clear() override {}
    void Show() override;
    void Close() override;
    void BuildMap(const Definitions::MapLevel* level);
    void SetCurrentRoom(int room);
    void OnClickHandler(std::uint8_t direction);

    // In grid order, row by row.
    std::vector<std::shared_ptr<Room>> rooms;
    std::vector<const Definitions::RoomTransitions*> transitions;
    std::vector<RoomPosition> roomPositions;
    std::shared_ptr<Room> current;

    // The active and simple picture names of a room kind; "0" for none.
    static std::pair<std::string, std::string> KindPictures(const std::string& icon);

private:
    void Place(const Definitions::RoomTransitions* transition, int x, int y);
    void Add(const Definitions::RoomTransitions* transition);
};

}  // namespace Windows
