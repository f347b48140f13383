#pragma once
// The input manager: turns taps on the world into selections (a unit or a
// point for the skill a HUD bar aims, the room object's skill, a lobby
// building), plays the interface click sounds and serves the developer keys.

#include "core/manager.h"
#include "core/steps.h"
#include "platform/event/multicast.h"
#include "platform/scene/math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Entites {
class EntityVisualizer;
}

namespace Managers {

class Input : public IManager {
public:
    enum class Type : std::int32_t { None = 0, Target = 1, Point = 2, All = 3, Lobby = 4 };

    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    void Tick(float deltaTime);
    void GetTarget(Scene::Vec3 point, bool force, bool selection);
    void GetPoint(Scene::Vec3 point, bool force);
    void GetBuilding(Scene::Vec3 point);

    // The relations a tap may pick (0 own, 1 ally, 2 enemy); absent until a
    // HUD bar sets them.
    std::optional<std::vector<std::uint8_t>> TargetRelations;
    Type TargetType = Type::None;
    bool isLobby = true;
    bool isDrag = false;
    Multicast<std::int16_t> OnUnitSelected;
    Multicast<Scene::Vec2> OnPointSelected;
    // Weak: a unit that left the battle reads as gone.
    std::weak_ptr<Entites::EntityVisualizer> target;
    std::vector<std::weak_ptr<Entites::EntityVisualizer>> targets;

    REFLECT(Input, "Managers.Input", FIELD(isLobby), FIELD(isDrag))

private:
    bool Allowed(const Entites::EntityVisualizer& unit) const;
};

}  // namespace Managers

namespace Client {

// The client graph's input step: the input manager's frame.
class InputManagerTick : public ManagerTickStep<Managers::Input> {
public:
    void OnUpdate() override {
        if (manager) manager->Tick(DeltaTime());
    }
    REFLECT(InputManagerTick, "Client.InputManagerTick")
};

}  // namespace Client
