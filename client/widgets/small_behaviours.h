#pragma once
// Small scene components that templates put on single interface elements:
// a sprite-sequence animator and its trigger, slot placement, visibility
// followers, timers and the pool return.

#include "platform/media/curves.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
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
class ScrollDrag : public Scene::Component, public UI::IBeginDragHandler, public UI::IEndDragHandler {
public:
    Scene::Vec2 startPos;
    float maxDistance = 100;
    // A drag of this many pixels counts as a press.
    bool IsPress(float distance) const { return distance < maxDistance; }
    void OnBeginDrag(UI::PointerEventData& data) override;
    void OnEndDrag(UI::PointerEventData& data) override;
};

// A panel's opening: opacity and uniform scale follow their curves for 1 s.
class OpenController : public Scene::Component {
public:
    Media::AnimationCurve Alpha = Media::AnimationCurve::Linear(0, 0, 0.2f, 1);
    Media::AnimationCurve Scale = Media::AnimationCurve::Constant(0, 1, 1);
    Scene::Ref<UI::CanvasGroup> canvasGroup;
    float time = 0;
    // The next enable shows the panel open at once.
    bool forcedEnd = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

// A pulsing scale and opacity over a repeating second.
class ScaleCurve : public Scene::Component {
public:
    Media::AnimationCurve curveScale = Media::AnimationCurve::Constant(0, 1, 1);
    Media::AnimationCurve curveAlpha = Media::AnimationCurve::Constant(0, 1, 1);
    float t = 0;
    float koef = 1;
    void Update() override;
};

// A drift along `dir` that fades out and restarts every second.
class SmallAnim : public Scene::Component {
public:
    Scene::Vec3 dir;
    float t = 0;
    float spd = 10;
    Scene::Vec3 startPos;
    void Start() override { startPos = GetNode()->LocalPosition(); }
    void Update() override;
};

// Fades the world sprite in over `t` seconds after `invT`, then enables it.
class VisualEnabler : public Scene::Component {
public:
    float t = 1;
    float invT = 0.05f;
    void Start() override;

private:
    Scene::Color colour_;
};

// The fire rain's falling drop (OneFire) lives with the area effects.

// The button has no transition while `check` is shown, an animated one otherwise.
class Enabler : public Scene::Component {
public:
    Scene::Ref<Scene::Node> check;
    Scene::Ref<UI::Button> btn;
    Scene::Ref<Scene::Component> anima;
    void Update() override;
};

// Copies the currency widget's gold into `txt` every frame.
class TextCopier : public Scene::Component {
public:
    Scene::Ref<UI::Text> txt;
    void Update() override;
};

// An English client reads "round" on the effect's lock.
class EffectChose : public Scene::Component {
public:
    int id = 0;
    bool mine = false;
    void Start() override;
};

// A click on the name field is reported to the analytics.
class ClickSelect : public Scene::Component, public UI::IPointerClickHandler {
public:
    void OnPointerClick(UI::PointerEventData& data) override;
};

// Keeps a line's end at the middle while its end point is hidden.
class AnchorCorrect : public Scene::Component {
public:
    Scene::Ref<Scene::Node> t;
    Scene::Ref<Media::LineRenderer> lr;
    void Update() override;
};

// A pooled object that goes back under the pool's root when switched off.
class RetDestr : public Scene::Component {
public:
    void OnDisable() override;
};

// Development: R reloads the loaded scene.
class Reset : public Scene::Component {
public:
    void Update() override;
};

// Development: logs the presses on its element with the map's scroll position.
class ScrollPress : public Scene::Component,
                    public UI::IPointerDownHandler,
                    public UI::IPointerUpHandler,
                    public UI::IPointerClickHandler {
public:
    Scene::Vec2 savedMap;
    void OnPointerDown(UI::PointerEventData& data) override;
    void OnPointerUp(UI::PointerEventData& data) override;
    void OnPointerClick(UI::PointerEventData& data) override;

private:
    void Report(const char* what);
};

// Development: clears the dark pixels of a texture and keeps near-white opaque ones.
class PhoTOCheck : public Scene::Component {
public:
    std::shared_ptr<Scene::Texture> tex;
    void Rewrite();
};
