#pragma once
// The battle HUD widgets that the GUI manager creates, as far as the shell
// calls them. Pending: their contents come with the battle HUD.

#include "client/shell/ui_triple.h"

namespace Widgets {

UI_WIDGET_TRIPLE(BloodWidget)
UI_WIDGET_TRIPLE(BattleAttributesWidget)
UI_WIDGET_TRIPLE(DeathFaderWidget)
UI_WIDGET_TRIPLE(PveWidget)
UI_WIDGET_TRIPLE(BattleBackpackTabWidget)
UI_WIDGET_TRIPLE(BattleStatsTabWidget)
UI_WIDGET_TRIPLE(BattleGoalsWidget)
UI_WIDGET_TRIPLE(BattleTimerWidget)

}  // namespace Widgets
