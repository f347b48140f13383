#pragma once
// The battle HUD widgets that the GUI manager creates, as far as the shell
// calls them. Pending: their contents come with the battle HUD.

#include "client/battle/billboard.h"
#include "client/battle/overlay_widgets.h"
#include "client/shell/ui_triple.h"
#include "client/widgets/battle_timer_widget_controller.h"
#include "client/widgets/pve_widget_controller.h"

namespace Entites {
class UnitVisualizer;
}

namespace Widgets {

UI_WIDGET_TRIPLE(BattleAttributesWidget)
UI_WIDGET_TRIPLE(BattleBackpackTabWidget)
UI_WIDGET_TRIPLE(BattleStatsTabWidget)
UI_WIDGET_TRIPLE(BattleGoalsWidget)

}  // namespace Widgets
