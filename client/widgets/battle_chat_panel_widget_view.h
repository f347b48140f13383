#pragma once
// The battle chat panel, as far as the logout, the input manager and the
// captions use it.
// Pending: the panel comes with the lobby widgets.

#include "client/shell/ui_controller.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Widgets {

class BattleChatPanelWidgetView : public WindowView {
public:
    static inline bool dod = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        dod = false;
    }
    // The four category headers and the input's placeholder.
    std::vector<Scene::Ref<UI::Text>> headers;
    Scene::Ref<UI::Text> placeholder;
    void Bind() override {
        WindowView::Bind();
        if (headers.empty()) {
            if (Scene::Node* row = GetNode()->Find("Headers")) {
                for (std::size_t i = 0; i < row->ChildCount(); ++i) {
                    if (auto* text = row->Child(i)->GetComponentInChildren<UI::Text>(true)) headers.emplace_back(text);
                }
            }
        }
        if (!placeholder) {
            if (Scene::Node* node = GetNode()->Find("Input/Placeholder")) placeholder = node->GetComponent<UI::Text>();
        }
    }
};

class BattleChatPanelWidgetModel : public WindowModel {};

class BattleChatPanelWidgetController
    : public WindowController<BattleChatPanelWidgetView, BattleChatPanelWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Engine time of the last close; far in the past at first.
    float lastClose = -1000.0f;
    // The selected category: 1 personal.
    int curSelected = 0;
    // A round search is shown on the panel.
    bool searching = false;
};

}  // namespace Widgets
