#pragma once
// The ultimate button: an energy gauge held down to keep the hero's shield
// stance on at the server; the press and the release send the stance.

#include "client/shell/ui_controller.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>

namespace Widgets {

class UltimateSkillWidgetView : public UIView, public UI::IPointerDownHandler, public UI::IPointerUpHandler {
public:
    float full = 1;
    float tresActivate = 0.15f;
    float energyPress = 0.02f;
    float energyPressTime = 0.16f;
    float energyRestore = 0.02f;
    // The multiplier of the button's energy regain.
    static inline float accel = 1.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        accel = 1.0f;
    }
    float koef = 2;
    float endScale = 1.25f;
    bool pressed = false;
    bool wasRestored = false;
    Scene::Ref<UI::Image> fillImage;
    Scene::Ref<UI::Image> fillNo;
    Scene::Ref<Scene::Node> arrowCD;
    Scene::Ref<Scene::Node> glow;
    Scene::Ref<Scene::Node> blocky;
    std::function<void()> onPressed;
    std::function<void()> onRestore;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void OnEnable() override;
    void Update() override;
    void OnPointerDown(UI::PointerEventData& data) override;
    void OnPointerUp(UI::PointerEventData& data) override;

private:
    void Release();
    void SetFills();
};

class UltimateSkillWidgetModel : public UIModel {};

class UltimateSkillWidgetController : public UIController<UltimateSkillWidgetView, UltimateSkillWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}

    // What the battle start last set: the gauge is not full, no energy.
    bool full = false;
    float energy = 0.0f;
};

}  // namespace Widgets
