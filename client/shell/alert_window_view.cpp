/*
 * Show stores the alert, puts the popup at `start` and arms the animation. Update then moves and
 * fades the popup each frame until `animTime` has passed, and hides it.
 */
#include "client/shell/alert_window_view.h"

#include "platform/loop/engine.h"

namespace Widgets {

void AlertWindowView::Bind() {
    UIView::Bind();
    BindChild(popup, "Popup");
    BindChild(start, "Start");
    BindChild(end, "End");
}

void AlertWindowView::Show(const std::string& txt, int alert) {
    Text = txt;
    Code = alert;
    Red = alert < 5;
    t = 0.0f;
    doAnimate = true;
    Scene::Node* line = popup.Get();
    if (!line) return;
    if (auto* text = line->GetComponentInChildren<UI::Text>(true)) {
        text->text = txt;
        text->color = Red ? Scene::Color::Red() : Scene::Color::Green();
    }
    // An alert that arrives during a running one takes over the same popup: the clock is already
    // back at zero, and the slide starts again from here.
    if (start) line->SetPosition(start->Position());
    line->SetActive(true);
}

void AlertWindowView::Update() {
    Scene::Node* line = popup.Get();
    if (!doAnimate || !line) return;
    const float dt = Engine::Instance().DeltaTime();
    t += dt;
    if (t > animTime) {
        line->SetActive(false);
        doAnimate = false;
        return;
    }
    const float share = t / animTime;
    Scene::Vec3 at = line->Position();
    // Scaled by the frame time, so the distance covered does not depend on the frame rate.
    at.y -= spd.Evaluate(share) * dt * kSpeed;
    line->SetPosition(at);
    auto* group = line->GetComponent<UI::CanvasGroup>();
    if (group) group->alpha = opacity.Evaluate(share);
}

}  // namespace Widgets
