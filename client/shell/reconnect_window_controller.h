#pragma once
// The reconnect window: while shown it retries the lost connection by
// itself, once a second after each show, and hides only once a retry of its
// own has been answered by a connection.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <optional>
#include <string>

namespace Widgets {

class ReconnectWindowView : public UIView {
public:
    Scene::Ref<UI::Text> TitleText;
    Scene::Ref<UI::Text> QuestionText;
    Scene::Ref<UI::Button> YesButton;
    Scene::Ref<Scene::Node> windObj;
    Scene::Ref<Scene::Node> loadingCont;
    void Bind() override;
};

class ReconnectWindowModel : public UIModel {
public:
    ExtendedValue<std::string> Title;
    ExtendedValue<std::string> Question;
};

class ReconnectWindowController : public UIController<ReconnectWindowView, ReconnectWindowModel> {
public:
    void Start() override;
    void Clear() override {}
    void Show() override;
    // Obeyed only after a retry this window started.
    void Close() override;
    void SetContent(const std::string& account, const std::optional<std::string>& character);
    void YesClickedHandler();

    // The names the question shows, as the connection manager handed them.
    std::string Account;
    std::optional<std::string> Character;

    bool useAuto = true;
    bool inRec = false;
    bool fromUser = false;
    // Retries fired so far.
    int retries = 0;
};

}  // namespace Widgets

// Core's client half names it without its namespace.
using ReconnectWindowController = Widgets::ReconnectWindowController;
