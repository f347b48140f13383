#include "client/shell/view_types.h"

#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/stream_video.h"
#include "client/widgets/confirmation.h"
#include "client/widgets/simple_toggler.h"
#include "platform/scene/templates.h"

#include <string>

namespace Managers {

namespace {

// "Windows::ArenaWindowController" -> "Windows.ArenaWindowView".
std::string ViewTypeName(std::string controller) {
    for (auto at = controller.find("::"); at != std::string::npos; at = controller.find("::")) controller.replace(at, 2, ".");
    const std::string suffix = "Controller";
    controller.replace(controller.size() - suffix.size(), suffix.size(), "View");
    return controller;
}

template <class V>
void RegisterView(const std::string& name) {
    if (Scene::ComponentTypes::Has(name)) return;
    Scene::ComponentTypes::Register(
        name, [](Scene::Node& node, const nlohmann::json& fields) { node.AddComponent<V>()->Read(fields); });
}

}  // namespace

void RegisterViewTypes() {
#define GUI_ROW_VIEW(number, property, cls, path, container) RegisterView<cls::ViewType>(ViewTypeName(#cls));
    GUI_ROWS(GUI_ROW_VIEW)
#undef GUI_ROW_VIEW
    // Parts that the rows create inside their own views.
    RegisterView<Widgets::CurrencyWidgetView>("Widgets.CurrencyWidgetView");
    RegisterView<Widgets::UsableElementWidgetView>("Widgets.UsableElementWidgetView");
    if (!Scene::ComponentTypes::Has("Confirmation")) {
        Scene::ComponentTypes::Register("Confirmation", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<Confirmation>()->insta = fields.value("insta", false);
        });
    }
    if (!Scene::ComponentTypes::Has("CreationPreloader")) {
        Scene::ComponentTypes::Register("CreationPreloader", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<CreationPreloader>();
        });
    }
    if (!Scene::ComponentTypes::Has("SimpleToggler")) {
        Scene::ComponentTypes::Register("SimpleToggler", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* toggle = node.AddComponent<SimpleToggler>();
            toggle->onPath = fields.value("on", "");
            toggle->offPath = fields.value("off", "");
            toggle->pref = fields.value("pref", "");
            toggle->defVal = fields.value("defVal", 1);
        });
    }
    if (!Scene::ComponentTypes::Has("StreamVideo")) {
        Scene::ComponentTypes::Register("StreamVideo", [](Scene::Node& node, const nlohmann::json&) {
            auto* player = node.AddComponent<Media::VideoPlayer>();
            node.AddComponent<StreamVideo>()->videoPlayer = player;
        });
    }
}

}  // namespace Managers
