#pragma once
// A confirmation pop-up confirmed with two presses (one with `insta`);
// between them the slider moves up to its end point, and the confirm button
// waits for it.

#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

class Confirmation : public Scene::Component {
public:
    Scene::Ref<UI::Text> percName;
    Scene::Ref<UI::Button> close;
    Scene::Ref<UI::Button> firstConfirm;
    int clickCnt = 0;
    bool insta = false;
    std::function<void()> onConfirm;
    // The slider and where it stops; without them there is no slide.
    Scene::Ref<Scene::Node> pivot;
    Scene::Ref<Scene::Node> endPoint;
    Scene::Vec3 savedPivot;
    bool isStarted = false;
    float tSpeed = 10;
    // The parts below the pop-up, as the template names them.
    std::string closePath = "Close";
    std::string confirmPath = "Confirm";
    std::string textPath;
    std::string pivotPath;
    std::string endPointPath;

    void Start() override {
        Scene::Node* node = GetNode();
        if (!close) {
            if (auto* found = node->Find(closePath)) close = found->GetComponent<UI::Button>();
        }
        if (!firstConfirm) {
            if (auto* found = node->Find(confirmPath)) firstConfirm = found->GetComponent<UI::Button>();
        }
        Text();
        if (!pivot && !pivotPath.empty()) pivot = node->Find(pivotPath);
        if (!endPoint && !endPointPath.empty()) endPoint = node->Find(endPointPath);
        isStarted = true;
        if (pivot) savedPivot = pivot->Position();
        Scene::Ref<Scene::Node> self = node;
        if (close) close->onClick.AddListener([self] {
            if (self) self->SetActive(false);
        });
        Scene::Ref<Confirmation> me = this;
        if (firstConfirm) firstConfirm->onClick.AddListener([me] {
            if (!me) return;
            if (me->insta) {
                if (me->onConfirm) me->onConfirm();
                return;
            }
            me->Clicko();
        });
    }
    void OnEnable() override {
        if (isStarted && pivot) pivot->SetPosition(savedPivot);
        clickCnt = 0;
    }
    // The question's text, found below the pop-up before its first start.
    UI::Text* Text() {
        if (!percName && !textPath.empty() && GetNode()) {
            if (auto* found = GetNode()->Find(textPath)) percName = found->GetComponent<UI::Text>();
        }
        return percName.Get();
    }
    void Clicko() {
        if (clickCnt == 0) {
            clickCnt = 1;
            if (pivot && endPoint) {
                if (firstConfirm) firstConfirm->interactable = false;
                Routines::Shared().Start(Animate(Scene::Ref<Confirmation>(this)), this);
            }
            return;
        }
        clickCnt = 0;
        if (onConfirm) onConfirm();
    }
    // Up by tSpeed per second of frame time until level with the end point.
    static Task Animate(Scene::Ref<Confirmation> me) {
        while (me && me->pivot && me->endPoint && me->pivot->Position().y < me->endPoint->Position().y) {
            Scene::Vec3 at = me->pivot->Position();
            at.y += me->tSpeed * Engine::Instance().DeltaTime();
            me->pivot->SetPosition(at);
            co_await NextFrame{};
        }
        co_await Seconds(0.1);
        if (!me) co_return;
        if (me->pivot && me->endPoint) me->pivot->SetPosition(me->endPoint->Position());
        if (me->firstConfirm) me->firstConfirm->interactable = true;
    }
};
