#pragma once
// The battle HUD widgets that the GUI manager creates.

#include "client/battle/battle_side_panels.h"
#include "client/battle/billboard.h"
#include "client/battle/overlay_widgets.h"
#include "client/shell/ui_triple.h"
#include "client/widgets/battle_timer_widget_controller.h"
#include "client/widgets/pve_widget_controller.h"
