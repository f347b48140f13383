#pragma once
// The class-wide state of the battle controls that messages set: the
// joystick's blocking time, the held skill buttons' in-using flag and the
// usable buttons' battle flags.

#include "client/battle/hold_attack.h"
#include "client/battle/movable.h"
#include "client/battle/usable_element_widget.h"
