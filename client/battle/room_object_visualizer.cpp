#include "client/battle/room_object_visualizer.h"

#include "client/battle/battle_art.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"

namespace Entites {

RoomObjectVisualizer::RoomObjectVisualizer(const Definitions::RoomObject& definition) : Definition(definition) {
    Log::Info(definition.Key);
    BattleArt::MakeContainers();
    Scene::Node* units = AppController::Instance ? AppController::Instance->UnitsRoot.Get() : nullptr;
    Scene::Node* prefab = Scene::Resources::Instance().Spawn(definition.TemplatePath(), units);
    if (!prefab) return;
    prefab->SetPosition({definition.PosX, definition.PosY, definition.PosY / 100.0f});
    Prefab = prefab;
    Scene::Node* filled = prefab->Find("Filled");
    FilledImage = filled;
    // A sprite object empties by swapping pictures; a skeleton one plays
    // "Empty" and rests on "End".
    const bool sprite = filled && filled->GetComponent<Scene::SpriteRenderer>();
    EmptyImage = prefab->Find(sprite ? "Empty" : "End");
}

void RoomObjectVisualizer::SetState(bool filled, bool animating) {
    if (auto* image = FilledImage.Get()) image->SetActive(filled);
    if (filled || !animating) {
        if (auto* image = EmptyImage.Get()) image->SetActive(!filled);
        return;
    }
    Scene::Node* prefab = Prefab.Get();
    if (auto* emptying = prefab ? prefab->Find("Empty") : nullptr) emptying->SetActive(true);
}

}  // namespace Entites
