#pragma once
// Walks another player's unit towards the point the server relayed for it.
// Pending: the remote walk's animation comes with the joystick.

#include "platform/loop/engine.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <cmath>

class FakeMove : public Scene::Component {
public:
    static constexpr float Speed = 6.0f;
    float dx = 0, dy = 0;
    // When the last relayed point came (frame clock).
    float lastT = 0;

    void Update() override {
        Scene::Node* node = GetNode();
        const Scene::Vec3 at = node->Position();
        const float ox = dx - at.x, oy = dy - at.y;
        const float distance = std::sqrt(ox * ox + oy * oy);
        const float step = Speed * Engine::Instance().DeltaTime();
        if (distance <= step || distance == 0) {
            node->SetPosition({dx, dy, dy / 100.0f});
            return;
        }
        const float x = at.x + ox / distance * step, y = at.y + oy / distance * step;
        node->SetPosition({x, y, y / 100.0f});
    }
};
