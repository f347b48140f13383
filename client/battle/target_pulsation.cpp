/*
 * Moves and resizes a node by per-frame steps whose sign flips at the end of each swing.
 */
#include "client/battle/target_pulsation.h"

#include "platform/loop/engine.h"
#include "platform/scene/node.h"
#include "platform/ui/widgets.h"

void TargetPulsation::Start() {
    startSz = UI::RectTransform::Ensure(GetNode())->SizeDelta();
    curSz = startSz;
}

void TargetPulsation::Update() {
    const float dt = Engine::Instance().DeltaTime();
    Scene::Node* node = GetNode();
    t += dt;
    node->SetLocalPosition(node->LocalPosition() + dir * (dt * sgn));
    curSz = curSz + sclStep * (dt * sgn);
    UI::RectTransform::Ensure(node)->SetSizeDelta(curSz);
    // With tMax 1 and frames of 0.4 s, the flip comes at 1.2 s.
    if (t > tMax) {
        t = 0;
        sgn = -sgn;
    }
}
