#pragma once
// The battle room's view, as far as the background message uses it.
// Pending: the room view comes with the battle presentation (only the
// background, the target marker and the bubbles' canvas so far).

#include "client/battle/targetino.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <string>

class RoomController {
public:
    // The room view while one exists.
    static inline RoomController* Instance = nullptr;
    // The background used when the room view starts.
    static inline std::string StartBackground;
    static inline const std::string DefaultBackground = "default";

    std::string currentBackground = DefaultBackground;
    // The marker under the selected unit.
    Targetino target;
    // The room's floor spikes, shown by the other-world area.
    Scene::Ref<Scene::Node> spikes;
    // The room's canvas, parent of the room-event bubbles.
    Scene::Ref<Scene::Node> canvRoot;

    // The first entry of a ", " separated list; the default when empty.
    void SetCurrentBackground(const std::string& bg) {
        const std::string first = bg.substr(0, bg.find(", "));
        currentBackground = first.empty() ? DefaultBackground : first;
    }
};
