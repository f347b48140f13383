#pragma once
// Small input components: a text field kept on one line, the drag
// threshold scaled to the screen's density, and the temple's press.

#include "platform/scene/component.h"
#include "platform/scene/input.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"

class InputCorrecter : public Scene::Component {
public:
    Scene::Ref<UI::InputField> ip;
    void Start() override;
    // Line breaks, also pasted ones, never stay.
    void Update() override;
};

class DragCorrector : public Scene::Component {
public:
    int BaseThreshold = 6;
    int BasePPI = 210;
    int DragThreshold = 0;
    void Start() override;
};

// On the temple building's collider: a press opens the temple unless a
// window or the fader covers the town; a release closes the hint.
class MouseDowner : public Scene::Component, public Scene::PointerTarget {
public:
    void OnPointerPress() override;
    void OnPointerRelease() override;
};
