#pragma once
// The alert line: one text sliding down from `start` while it fades, red
// for codes below 5 and green from 5 on.

#include "client/shell/ui_controller.h"
#include "platform/media/curves.h"
#include "platform/ui/widgets.h"

#include <string>

namespace Widgets {

class AlertWindowView : public UIView {
public:
    Scene::Ref<Scene::Node> popup;
    Scene::Ref<Scene::Node> start;
    Scene::Ref<Scene::Node> end;
    float kSpeed = 2.0f;
    float animTime = 1.0f;
    float t = 0.0f;
    bool doAnimate = false;
    // Over the animation's share 0..1: the downward speed and the opacity.
    Media::AnimationCurve spd = Media::AnimationCurve::Constant(0.0f, 1.0f, 100.0f);
    Media::AnimationCurve opacity = Media::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);

    void Show(const std::string& txt, int alert);
    void Bind() override;
    void Update() override;

    // The last alert as shown.
    bool IsShown() const { return popup && popup->ActiveSelf(); }
    std::string Text;
    int Code = 0;
    bool Red = false;
};

class AlertWindowModel : public UIModel {};

class AlertWindowController : public UIController<AlertWindowView, AlertWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void Open() {
        opened = true;
        Show();
    }
    bool IsOpen() const { return opened; }

private:
    bool opened = false;
};

}  // namespace Widgets

using AlertWindowController = Widgets::AlertWindowController;
