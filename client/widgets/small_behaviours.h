#pragma once
// Small scene components that templates put on single interface elements:
// a sprite-sequence animator and its trigger, slot placement, visibility
// followers, timers and the pool return.

#include "platform/media/curves.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

// Frame-by-frame sprites on the object's image element, else its world sprite.
class CDAnimate : public Scene::Component {
public:
    std::vector<Scene::SpritePtr> animSprites;
    int cur = 0;
    float tEvery = 0.1f;
    float t = 0;
    float lastT = 0;
    float cycleT = 0;
    bool isLoop = false;
    // Pause between loops; negative loops without one.
    float nextRep = 0;
    bool useAlphaCurve = false;
    Media::AnimationCurve alphaCurve;
    bool invoked = false;

    void OnEnable() override;
    void Update() override;
    // Shows frame `index` of the sequence.
    void ShowFrame(int index);

private:
    void SetDrawn(bool drawn);
    void Restart();
};

// Switches another component on for a window of its CDAnimate's cycle.
class AnimateTrigger : public Scene::Component {
public:
    Scene::Ref<Scene::Component> anima;
    float startTime = 0.5f;
    float workTime = 0.5f;
    Scene::Ref<CDAnimate> cd;
    bool inProcess = false;

    void Start() override;
    void Update() override;
};

// Places the first four children at the listed local positions.
class SlotPlacer : public Scene::Component {
public:
    struct Dual {
        float x = 0, y = 0;
    };
    std::vector<Dual> vals;
    void Update() override;
};

// typo 1: `me` is shown exactly while `track` is; typo 0: hidden while it is.
class Samer : public Scene::Component {
public:
    Scene::Ref<Scene::Node> track;
    Scene::Ref<Scene::Node> me;
    int typo = 0;
    void Update() override;
};

// `obj` is shown unless the text reads "0".
class DifHider : public Scene::Component {
public:
    Scene::Ref<Scene::Node> obj;
    Scene::Ref<UI::Text> dif;
    void Update() override;
};

// Hides `who` when this component is switched off.
class Shower : public Scene::Component {
public:
    Scene::Ref<Scene::Node> who;
    void OnDisable() override;
};

// Time since the component was last enabled.
class Tims : public Scene::Component {
public:
    float t = 0;
    void OnEnable() override { t = 0; }
    void Update() override;
};

// Lets a short drag inside a scroll view still press the button under it.
class ScrollDrag : public Scene::Component {
public:
    float maxDistance = 100;
    // A drag of this many pixels counts as a press.
    bool IsPress(float distance) const { return distance < maxDistance; }
};
