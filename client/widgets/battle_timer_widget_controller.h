#pragma once
// The battle timer lives with the battle presentation.

#include "client/battle/battle_timer_widget.h"
