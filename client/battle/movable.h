#pragma once
// The battle joystick: walks the own hero at 7.5 units a second inside the
// room's bands, reports its position to the server every 0.3 s while the
// stick runs, and keeps the hero's run and idle looks in step.

#include "platform/media/joystick.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

class Movable : public Scene::Component {
public:
    // The real control (shown only in "Battle"), the base and knob it
    // moves, the rest spot of the base and the still picture of the stick.
    Scene::Ref<Scene::Node> control;
    Scene::Ref<Scene::Node> center;
    Scene::Ref<Scene::Node> joy;
    Scene::Ref<Scene::Node> iniPos;
    Scene::Ref<Scene::Node> joystFake;
    float tmMax = 0.3f;
    float tm = 0;

    // Seconds the joystick stays blocked, counted down each frame.
    static inline float canUse = 0.0f;
    // What a skill used on a target stores in canUse.
    static inline float canUseMax = 0.5f;
    // When the server last moved a unit (frame clock).
    static inline float servMvt = -1.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        canUse = 0.0f;
        canUseMax = 0.5f;
        servMvt = -1.0f;
    }

    // The template names the five parts by their paths below this node.
    void Read(const nlohmann::json& fields);
    void Awake() override;
    void Update() override;

private:
    void ResetStick();
    std::string paths_[5];
};
