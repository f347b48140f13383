#pragma once
// Small fades placed in scenes and templates: a scene's own cover (`Fader`),
// a black-white-black flash of an image that then fades out (`Fading`), and
// an image that fades in whenever it is switched on (`FakeAlpha`).

#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

class Fader : public Scene::Component {
public:
    Scene::Ref<UI::CanvasGroup> fadero;
    Scene::Ref<Scene::Node> loading;

    // Only false does something: the cover clears after `wait` seconds.
    void Fade(bool val, float wait);

private:
    static Task Unfade(Scene::Ref<UI::CanvasGroup> cover, float wait);
};

class Fading : public Scene::Component {
public:
    Scene::Ref<UI::Image> img;
    void Start() override;

private:
    static Task Do(Scene::Ref<UI::Image> img);
};

class FakeAlpha : public Scene::Component {
public:
    void OnEnable() override { Clear(); }
    void OnDisable() override { Clear(); }
    void Update() override;

private:
    void Clear();
};
