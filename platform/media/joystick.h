#pragma once
// The on-screen joystick: a knob over a base on the HUD. A drag that starts
// on it moves the knob within the radius; tests may set the direction.

#include "platform/ui/controls.h"

#include <string_view>

namespace Media {

class Joystick : public Scene::Component,
                 public UI::IPointerDownHandler,
                 public UI::IDragHandler,
                 public UI::IPointerUpHandler {
public:
    Scene::Ref<Scene::Node> knob;
    Scene::Ref<Scene::Node> base;
    float radius = 100.0f;

    // -1..1 on each axis.
    Scene::Vec2 Direction() const { return direction_; }
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    bool Held() const { return held_; }
    // The axis named "Touchpad" reads the direction too.
    float GetAxis(std::string_view axis) const;
    // Sets the knob as a drag would (a zero vector lets it go).
    void SetDirection(Scene::Vec2 direction);

    void OnPointerDown(UI::PointerEventData& data) override;
    void OnDrag(UI::PointerEventData& data) override;
    void OnPointerUp(UI::PointerEventData& data) override;
    void Describe(std::string& out) const override;

private:
    void PlaceKnob();
    Scene::Vec2 direction_;
    bool held_ = false;
};

}  // namespace Media
