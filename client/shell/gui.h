#pragma once
// The GUI manager: creates every widget and window of the client once,
// hidden, under the UI root's containers, and keeps them for the whole run.
// It carries the reset broadcast that closes them all, the window-closed
// broadcast, the lobby's content lock and the host-selection flag.

#include "client/battle/hud_widgets.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/shell/alert_window_view.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui_rows.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/question_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/widgets/usable_panel_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/manager.h"
#include "platform/event/multicast.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Managers {

class GUI : public IManager {
public:
    void Init() override;
    void Uninit() override;
    bool Ready() override { return ready; }

    // Closes every living controller, in creation order.
    void Reset() { OnReset.Invoke(); }
    void Yes() {
        OnStartHostSelect = true;
        ready = true;
    }
    void No() {
        OnStartHostSelect = false;
        ready = true;
    }
    // The primary pointer is held on a selected UI object.
    static bool TouchOnGui();

    // Builds a triple from the template at path under parent. A missing
    // template leaves the controller without a view (every operation then
    // touches nothing), so the client still starts.
    template <class C, class V = typename C::ViewType, class M = typename C::ModelType>
    static std::shared_ptr<C> Create(std::string_view path, Scene::Node* parent, bool hidden) {
        Scene::Node* found = Scene::Resources::Instance().Load(path);
        if (!found) Log::Error("Resource not found: {0}", path);
        Scene::Node* object = found ? Scene::Instantiate(found, parent) : nullptr;
        auto controller = std::make_shared<C>();
        if (object) controller->View = object->GetComponent<V>();
        controller->Model = std::make_shared<M>();
        controller->CanBeHidden = hidden;
        if (object) object->SetActive(!hidden);
        controller->Init();
        return controller;
    }

    Multicast<> OnReset;
    Multicast<> OnWindowClosed;
    bool OnStartHostSelect = false;
    // 0 free; 1 the lobby shows the map instead; 2 the same and the first
    // map dialogue opens afterwards.
    std::int16_t contentLocked = 0;
    bool ready = false;

    // Until Init replaces them, each row is a controller without a view.
#define GUI_ROW_PROPERTY(number, property, type, path, container) std::shared_ptr<type> property = std::make_shared<type>();
    GUI_ROWS(GUI_ROW_PROPERTY)
#undef GUI_ROW_PROPERTY

    // The rows in creation order.
    std::vector<UIControllerBase*> Rows() const;

    REFLECT(GUI, "Managers.GUI", FIELD(OnStartHostSelect), FIELD(contentLocked), FIELD(ready))
};

}  // namespace Managers
