#pragma once
// The PvE level widget lives with the battle presentation.

#include "client/battle/pve_widget.h"
