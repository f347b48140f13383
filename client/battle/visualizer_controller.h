#pragma once
// The component on a unit's body ("Player"): colour flashes through the
// renderer's property block, the yellow outline of a chosen target and the
// frost glow of a character's weapon.

#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <string>

class VisualizerController : public Scene::Component {
public:
    Media::AnimationCurve OutlineAminationCurve;
    Scene::PropertyBlock mpb;
    Scene::Ref<Scene::Renderer> meshRenderer;
    int fillPhaseID = 0;
    int fillColorID = 0;
    bool outlined = false;
    bool clicked = false;
    float timeOutline = 0;
    Scene::Ref<Scene::Node> lastShowedGlow;
    bool inTint = false;

    void Start() override;
    void LateUpdate() override;

    void Tint(Scene::Color color, float intensivity);
    Task FlashRoutine(float intensivity);
    void TintYellow(bool state);
    void ShowWeaponGlow(const std::string& type, int force);
    Task TintMe();
    static void TintTest();
    static void OutlineTest();

private:
    Scene::Renderer* Renderer();
    // The property block exists once the component has started.
    bool mpbReady_ = false;
};
