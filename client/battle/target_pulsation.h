#pragma once
// A pulsing HUD marker: drifts along dir and grows by sclStep for tMax
// seconds, then goes back the same way, over and over.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

class TargetPulsation : public Scene::Component {
public:
    float tMax = 1;
    // Per second.
    Scene::Vec3 dir{0, 0, 0};
    Scene::Vec2 sclStep{1, 1};
    float t = 0;
    float sgn = 1;
    Scene::Vec2 startSz{0, 0};
    Scene::Vec2 curSz{0, 0};

    void Start() override;
    void Update() override;
};
