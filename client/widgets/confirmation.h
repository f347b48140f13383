#pragma once
// A confirmation pop-up confirmed with two presses (one with `insta`).
// Pending: the slide between the presses comes with the lobby widgets.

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
    // The parts below the pop-up, as the template names them.
    std::string closePath = "Close";
    std::string confirmPath = "Confirm";
    std::string textPath;

    void Start() override {
        Scene::Node* node = GetNode();
        if (!close) {
            if (auto* found = node->Find(closePath)) close = found->GetComponent<UI::Button>();
        }
        if (!firstConfirm) {
            if (auto* found = node->Find(confirmPath)) firstConfirm = found->GetComponent<UI::Button>();
        }
        Text();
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
    void OnEnable() override { clickCnt = 0; }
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
            return;
        }
        clickCnt = 0;
        if (onConfirm) onConfirm();
    }
};
