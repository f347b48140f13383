// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "pve/models/t_battle.h"
#include "pve/messages/story.h"
#include "pve/pve.h"

// pve/pve.h
REFLECT_DEFINE(Managers::PvE)

// pve/models/t_battle.h
REFLECT_DEFINE(TBattle)
// pve/messages/story.h
REFLECT_DEFINE(StartLevelForceCommand)
