/*
 * Colours a unit's body in separate ways: a flash through the property block, an outline through
 * the material's _InlinePhase, and a red blink through its _Color. Tint does nothing until Start
 * has resolved the property IDs and made the block. TintYellow switches the outline on, and
 * LateUpdate then pulses it each frame.
 */
#include "client/battle/visualizer_controller.h"

#include "platform/loop/engine.h"
#include "platform/scene/world.h"

#include <algorithm>

namespace {
float Dt() { return Engine::Instance().DeltaTime(); }
}  // namespace

void VisualizerController::Start() {
    fillPhaseID = Scene::Shader::PropertyToID("_FillPhase");
    fillColorID = Scene::Shader::PropertyToID("_FillColor");
    Renderer();
    mpb = Scene::PropertyBlock();
    mpbReady_ = true;
}

// Looked up on demand, so TintYellow also works before Start has run.
Scene::Renderer* VisualizerController::Renderer() {
    if (!meshRenderer && GetNode()) meshRenderer = GetNode()->GetComponent<Scene::Renderer>();
    return meshRenderer.Get();
}

void VisualizerController::Tint(Scene::Color color, float intensivity) {
    Scene::Renderer* renderer = Renderer();
    if (!renderer || !mpbReady_) return;
    // Reading the current block first keeps its other properties when the flash writes it back.
    renderer->GetPropertyBlock(mpb);
    mpb.SetColor(fillColorID, color);
    if (IsActiveAndEnabled()) StartRoutine(FlashRoutine(intensivity));
}

Task VisualizerController::FlashRoutine(float intensivity) {
    // Whatever the intensity, the flash is gone within 0.24 s.
    float phase = 1.2f * intensivity;
    // Start value and fall both scale with the intensity, hence 1.2 / 5 = 0.24 s. At 0 the loop is
    // skipped and just the closing reset is written.
    while (phase > 0) {
        mpb.SetFloat(fillPhaseID, phase);
        if (auto* renderer = Renderer()) renderer->SetPropertyBlock(mpb);
        co_await NextFrame{};
        phase -= 5.0f * intensivity * Dt();
    }
    mpb.SetFloat(fillPhaseID, 0.0f);
    if (auto* renderer = Renderer()) renderer->SetPropertyBlock(mpb);
}

void VisualizerController::TintYellow(bool state) {
    if (auto* renderer = Renderer()) renderer->material()->SetFloat("_InlinePhase", state ? 0.4f : 0.0f);
    outlined = state;
}

void VisualizerController::LateUpdate() {
    if (!outlined || clicked) return;
    // Never reset: the pulse goes on along the curve across selections.
    timeOutline += Dt();
    if (auto* renderer = Renderer()) {
        renderer->material()->SetFloat("_InlinePhase", OutlineAminationCurve.Evaluate(timeOutline) * 0.4f);
    }
}

void VisualizerController::ShowWeaponGlow(const std::string&, int force) {
    if (auto* shown = lastShowedGlow.Get()) shown->SetActive(false);
    // Integer division rounds down to tens: 27 gives 20, 7 gives 0 and so no glow, 45 is capped at
    // 30.
    const int level = std::clamp(force / 10 * 10, 0, 30);
    if (level < 5) return;
    Scene::Node* node = GetNode();
    Scene::Node* glow = node->Find("Weapon/Frost/" + std::to_string(level));
    if (!glow) glow = node->Find("WeaponLong/Frost/" + std::to_string(level));
    if (!glow) return;
    glow->SetActive(true);
    lastShowedGlow = glow;
}

Task VisualizerController::TintMe() {
    if (inTint) co_return;
    // Fades from white to red in a third of a second, then back.
    for (float t = 0; t < 1; t += 3.0f * Dt()) {
        if (auto* renderer = Renderer()) renderer->material()->SetColor("_Color", {1, 1 - t, 1 - t, 1});
        co_await NextFrame{};
    }
    for (float t = 0; t < 1; t += 3.0f * Dt()) {
        if (auto* renderer = Renderer()) renderer->material()->SetColor("_Color", {1, t, t, 1});
        co_await NextFrame{};
    }
    // The loop stops at some t below 1, so exact white is written here.
    if (auto* renderer = Renderer()) renderer->material()->SetColor("_Color", Scene::Color::White());
}

void VisualizerController::TintTest() {
    if (auto* first = Scene::World::Instance().FindObjectOfType<VisualizerController>()) first->Tint(Scene::Color::White(), 1);
}

void VisualizerController::OutlineTest() {
    if (auto* first = Scene::World::Instance().FindObjectOfType<VisualizerController>()) first->TintYellow(true);
}
