// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up. HideSkillEvent is
// deliberately absent: it is not serialisable.

#include "battle/messages/unit_events.h"

// battle/messages/unit_events.h
REFLECT_DEFINE(HideUnitEvent)
REFLECT_DEFINE(UpdateUnitEvent)
REFLECT_DEFINE(TeleportUnitEvent)
REFLECT_DEFINE(FakeMoveEvent)
REFLECT_DEFINE(SecondLifeEvent)
REFLECT_DEFINE(ShieldAccEvent)
REFLECT_DEFINE(ChangeBattleBackgroundEvent)
REFLECT_DEFINE(RoomObjAnimationEvent)
REFLECT_DEFINE(FreezeRoomObjectEvent)
