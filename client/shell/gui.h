#pragma once
// The GUI manager: owner of the windows and widgets of the client.

#include "client/shell/alert_window_view.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/widgets/usable_panel_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/manager.h"

#include <cstdint>
#include <memory>

namespace Managers {

class GUI : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    std::shared_ptr<Widgets::EquipmentWidgetController> EquipmentWidget =
        std::make_shared<Widgets::EquipmentWidgetController>();
    std::shared_ptr<Widgets::PanelWidgetController> PanelWidget = std::make_shared<Widgets::PanelWidgetController>();
    std::shared_ptr<Widgets::PromoContainerWidgetController> PromoContainerWidget =
        std::make_shared<Widgets::PromoContainerWidgetController>();
    std::shared_ptr<FaderWidgetController> FaderWidget = std::make_shared<FaderWidgetController>();
    std::shared_ptr<Windows::ArenaWindowController> ArenaWindow = std::make_shared<Windows::ArenaWindowController>();
    std::shared_ptr<Windows::VideoWindowController> VideoWindow = std::make_shared<Windows::VideoWindowController>();
    std::shared_ptr<Windows::ChestsWindowController> ChestsWindow = std::make_shared<Windows::ChestsWindowController>();
    std::shared_ptr<Windows::BlacksmithWindowController> BlacksmithWindow =
        std::make_shared<Windows::BlacksmithWindowController>();
    std::shared_ptr<AlertWindowController> AlertWindow = std::make_shared<AlertWindowController>();
    std::shared_ptr<Windows::StatsAnimWindowController> StatsAnimWindow =
        std::make_shared<Windows::StatsAnimWindowController>();
    std::shared_ptr<ReconnectWindowController> ReconnectWindow = std::make_shared<ReconnectWindowController>();
    std::shared_ptr<Windows::RematchWindowController> Rematch = std::make_shared<Windows::RematchWindowController>();
    std::shared_ptr<Windows::BackpackWindowController> BackpackWindow =
        std::make_shared<Windows::BackpackWindowController>();
    std::shared_ptr<Windows::PopupWindowController> PopupWindow = std::make_shared<Windows::PopupWindowController>();

    // The battle HUD's bars: skills, items and room skills.
    std::shared_ptr<Widgets::UsablePanelWidgetController> BattleSkillsWidget =
        std::make_shared<Widgets::UsablePanelWidgetController>();
    std::shared_ptr<Widgets::UsablePanelWidgetController> BattleItemsWidget =
        std::make_shared<Widgets::UsablePanelWidgetController>();
    std::shared_ptr<Widgets::RoomSkillsPanelWidgetController> BattleRoomSkillsWidget =
        std::make_shared<Widgets::RoomSkillsPanelWidgetController>();

    // The lobby's content lock: 0 free, above 0 while the tutorial holds it.
    std::int16_t contentLocked = 0;

    REFLECT(GUI, "Managers.GUI")
};

}  // namespace Managers
