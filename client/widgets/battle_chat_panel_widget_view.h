#pragma once
// The battle chat panel, as far as the logout and the input manager use it.
// Pending: the panel comes with the lobby widgets.

#include "client/shell/ui_controller.h"

#include <string>
#include <vector>

namespace Widgets {

class BattleChatPanelWidgetView : public WindowView {
public:
    static inline bool dod = false;
    // The four category headers and the input's placeholder.
    std::vector<Scene::Ref<UI::Text>> headers;
    Scene::Ref<UI::Text> placeholder;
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
};

}  // namespace Widgets
