#pragma once
// The battle overlays and switches that watch the game every frame: the
// low-health overlay, the death fader, the auto-battle switch and the
// scene reports.

#include "client/battle/billboard.h"
#include "client/shell/ui_controller.h"
#include "platform/event/multicast.h"
#include "platform/media/curves.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <array>

namespace Entites {
class UnitVisualizer;
}
namespace UI {
class CanvasGroup;
class Image;
}  // namespace UI

namespace Widgets {

// Two screen overlays as the own hero's health bar falls below perc1 and
// below perc2.
class BloodWidgetView : public UIView {
public:
    Scene::Ref<UI::CanvasGroup> cg1, cg2;
    UI::CanvasGroup* curCg = nullptr;
    float perc1 = 0.25f;
    float perc2 = 0.1f;
    std::array<float, 2> percA{0.8f, 1.0f};
    bool twick = false;
    float t = 0;
    float dir = 1;
    float spd = 0.5f;
    // The own hero's visual (cleared when that visual goes) and its panel.
    Entites::UnitVisualizer* uv = nullptr;
    Scene::Ref<Billboard> bc;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

private:
    void Reset();
};
class BloodWidgetModel : public UIModel {};
class BloodWidgetController : public UIController<BloodWidgetView, BloodWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // The overlay stays through every close; only a forced close hides it.
    void Close() override {}
};

// A full-screen image whose "_Size" follows FaderForce after the death.
class DeathFaderWidgetView : public UIView {
public:
    Media::AnimationCurve FaderForce = Media::AnimationCurve::Linear(0, 0, 1.5f, 1);
    float time = 0;
    Scene::Ref<UI::Image> image;

    void Bind() override;
    void OnEnable() override { time = 0; }
    void Update() override;
};
class DeathFaderWidgetModel : public UIModel {};
class DeathFaderWidgetController : public UIController<DeathFaderWidgetView, DeathFaderWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
};

}  // namespace Widgets

// On a HUD button: turns the automatic use of usables on and off; child 0
// shows while it is on, child 1 while it is off.
class AutoBat : public Scene::Component {
public:
    bool done = false;
    void Start() override;
    void Update() override;
    void Toggle();
};

// Reports every load of the battle scene and asks for promo offers in the
// lobby while the promo container is empty.
class SceneLoado : public Scene::Component {
public:
    float executing = -1;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    SubscriptionId subscription_ = 0;
};
