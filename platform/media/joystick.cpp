/*
 * Turns pointer positions into a direction of length at most 1 and moves the knob to match. Press
 * and drag share one path through OnDrag to SetDirection, which also places the knob; release
 * sends a zero vector down the same path.
 */
#include "platform/media/joystick.h"

#include <fmt/format.h>

#include <cmath>

namespace Media {

float Joystick::GetAxis(std::string_view axis) const {
    if (axis == "Horizontal") return direction_.x;
    if (axis == "Vertical") return direction_.y;
    if (axis == "Touchpad") return direction_.Length();
    return 0.0f;
}

void Joystick::SetDirection(Scene::Vec2 direction) {
    const float length = direction.Length();
    // Only longer vectors are scaled back: (3,4) becomes (0.6,0.8), while (0.3,0.4) stays as it
    // is.
    direction_ = length > 1.0f ? direction / length : direction;
    held_ = !(direction_ == Scene::Vec2{});
    PlaceKnob();
}

void Joystick::PlaceKnob() {
    Scene::Node* k = knob.Get();
    Scene::Node* b = base.Get();
    // Without a knob or base the direction still counts; only the drawing is skipped.
    if (!k || !b) return;
    const Scene::Vec3 centre = b->Position();
    k->SetPosition({centre.x + direction_.x * radius, centre.y + direction_.y * radius, k->Position().z});
}

void Joystick::OnPointerDown(UI::PointerEventData& data) { OnDrag(data); }

void Joystick::OnDrag(UI::PointerEventData& data) {
    Scene::Node* b = base.Get();
    if (!b || radius <= 0) return;
    Scene::Vec2 centre = b->Position().XY();
    if (auto* rt = UI::RectTransform::Of(b)) centre = rt->ScreenRect().Center();
    SetDirection((data.position - centre) / radius);
    // Set again because a pointer exactly on the centre gives a zero direction, which SetDirection
    // treats as a release.
    held_ = true;
}

void Joystick::OnPointerUp(UI::PointerEventData&) { SetDirection({}); }

void Joystick::Describe(std::string& out) const {
    out += fmt::format(" joystick=({:.2f},{:.2f})", direction_.x, direction_.y);
}

}  // namespace Media
