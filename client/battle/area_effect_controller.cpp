#include "client/battle/area_effect_controller.h"

#include "client/battle/pool_control.h"
#include "platform/scene/node.h"

#include <fmt/format.h>

#include <cmath>

void AreaEffectController::Play(Scene::Vec3 position, bool flip, float time) {
    Scene::Node* node = GetNode();
    node->SetPosition(position);
    const Scene::Vec3 scale = node->LocalScale();
    node->SetLocalScale({std::fabs(scale.x) * (flip ? -1.0f : 1.0f), scale.y, scale.z});
    ++plays;
    const float life = std::isfinite(time) && time > 0 ? time : 2.0f;
    CancelInvoke("Park");
    Invoke("Park", life, [this] {
        if (auto* pool = PoolControl::Instance) {
            pool->ReturnToPoolArea(GetNode());
        } else {
            GetNode()->SetActive(false);
        }
    });
}

void AreaEffectController::Describe(std::string& out) const {
    out += fmt::format(" area={} radW={}", VisualCodes::Name(Effect), radW);
}
