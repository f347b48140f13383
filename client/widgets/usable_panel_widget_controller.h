#pragma once
// The usable bars of the battle HUD live with the battle presentation.

#include "client/battle/usable_panel_widget.h"
