/*
 * Expands the GUI_ROWS table to build, replace and list the client's controllers. The constructor
 * gives each row a bare controller, so a row pointer is not null even before Init; Init then swaps
 * in controllers made by Create under their canvas containers, and Uninit destroys whatever Rows
 * returns. All the expansions walk the same table, which keeps creation, reset and teardown in one
 * order.
 */
#include "client/shell/gui.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui_row_types.h"
#include "client/shell/view_types.h"
#include "core/app.h"
#include "platform/device/platform_info.h"
#include "platform/scene/input.h"
#include "platform/ui/event_system.h"

Managers::GUI* App::GUI() { return App::Manager<Managers::GUI>(); }

namespace Managers {

namespace {

// Takes a pointer to a CanvasController member, so one helper serves all four containers. Without
// a canvas it returns null, and Create then receives a null parent.
Scene::Node* ContainerOf(Scene::Ref<Scene::Node> CanvasController::*container) {
    auto* canvas = CanvasController::Instance;
    return canvas ? (canvas->*container).Get() : nullptr;
}

}  // namespace

#define GUI_ROW_MAKE(number, property, type, path, container) property = std::make_shared<type>();
GUI::GUI() { GUI_ROWS(GUI_ROW_MAKE) }
#undef GUI_ROW_MAKE

GUI::~GUI() = default;

void GUI::Init() {
    RegisterViewTypes();
    // The container argument of each row is pasted into this scope, so these local names are part
    // of the contract with the row table.
    Scene::Node* Widgets = ContainerOf(&CanvasController::WidgetsContainer);
    Scene::Node* Windows = ContainerOf(&CanvasController::WindowsContainer);
    Scene::Node* Overlay = ContainerOf(&CanvasController::OverlayContainer);
    Scene::Node* System = ContainerOf(&CanvasController::SystemContainer);
    // The two usable bars learn their kind only after both ran Start.
#define GUI_ROW_CREATE(number, property, cls, path, container)          \
    property = Create<cls>(path, container, true);                      \
    if constexpr (number == 37) {                                       \
        BattleSkillsWidget->type = Entites::UsableType::Skill;          \
        BattleItemsWidget->type = Entites::UsableType::Consumable;      \
    }
    GUI_ROWS(GUI_ROW_CREATE)
#undef GUI_ROW_CREATE
    OnStartHostSelect = Device::Platform::isEditor;
    // Set last, so Ready does not report true from here until each row has been created.
    ready = true;
}

void GUI::Uninit() {
    for (auto* row : Rows()) row->Destroy();
    ready = false;
}

bool GUI::TouchOnGui() {
    auto* events = UI::EventSystem::current();
    return Scene::Input::Instance().GetMouseButton(0) && events && events->currentSelectedGameObject();
}

std::vector<UIControllerBase*> GUI::Rows() const {
    std::vector<UIControllerBase*> rows;
    rows.reserve(80);
#define GUI_ROW_LIST(number, property, type, path, container) rows.push_back(property.get());
    GUI_ROWS(GUI_ROW_LIST)
#undef GUI_ROW_LIST
    return rows;
}

}  // namespace Managers
