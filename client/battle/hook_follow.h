#pragma once
// Pins its node to another node at an offset, after the frame's other
// updates; removes its own object when the followed one is gone or hidden.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

class HookFollow : public Scene::Component {
public:
    Scene::Ref<Scene::Node> obj;
    Scene::Vec3 deltaMove;

    void LateUpdate() override {
        Scene::Node* followed = obj.Get();
        if (!followed || !followed->ActiveInHierarchy()) {
            Scene::Destroy(GetNode());
            return;
        }
        GetNode()->SetPosition(followed->Position() + deltaMove);
    }
};
