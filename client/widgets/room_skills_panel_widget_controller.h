#pragma once
// The room-effect bar lives with the battle presentation.

#include "client/battle/room_skills_panel_widget.h"
