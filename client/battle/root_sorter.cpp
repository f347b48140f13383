/*
 * On the battle screen, recomputes each frame the depth of the units root's direct children and of
 * the room object from their height, keeping x and y. Both use the same rule, so units and room
 * object sort against each other.
 */
#include "client/battle/root_sorter.h"

#include "client/battle/room_object_visualizer.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "core/app.h"
#include "platform/scene/node.h"

void RootSorter::GetZed(Scene::Node* object) {
    if (!object) return;
    Scene::Vec3 at = object->Position();
    at.z = Zed(at.y);
    object->SetPosition(at);
}

void RootSorter::Update() {
    if (CanvasController::Screen != "Battle") return;
    Scene::Node* units = GetNode();
    bool first = true;
    for (std::size_t i = 0; i < units->ChildCount(); ++i) {
        Scene::Node* child = units->Child(i);
        Scene::Vec3 at = child->Position();
        at.z = Zed(at.y);
        // Inactive children do not use up the front place. At y -1.01 the rule gives z -0.615, and
        // the first active child gets -0.715.
        if (first && child->ActiveSelf()) {
            at.z -= 0.1f;
            first = false;
        }
        child->SetPosition(at);
    }
    auto* visuals = App::Manager<Managers::Visualizers>();
    const auto* room = visuals ? visuals->RoomObjectVisualizer.get() : nullptr;
    if (room) GetZed(room->Prefab.Get());
}
