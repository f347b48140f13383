// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up. HideSkillEvent is
// deliberately absent: it is not serialisable.

#include "battle/messages/battle_commands.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/battle_log.h"
#include "battle/messages/result_events.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/show_unit_events.h"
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

// battle/messages/show_unit_events.h
REFLECT_DEFINE(ShowUnitEvent)
REFLECT_DEFINE(ShowMonsterEvent)
REFLECT_DEFINE(ShowUnitDeathEvent)
REFLECT_DEFINE(ShowGameoverEvent)
REFLECT_DEFINE(ShowDmgAreaEvent)
REFLECT_DEFINE(ShowChangeSkinEvent)
REFLECT_DEFINE(ShowChangeSpineSkinEvent)
REFLECT_DEFINE(ShowFreeCageEvent)
REFLECT_DEFINE(ShowNameChangeEvent)
REFLECT_DEFINE(ShowPhoenixDeathEvent)
REFLECT_DEFINE(ShowShadowMoveEvent)
REFLECT_DEFINE(ShowSkinTransformEvent)
REFLECT_DEFINE(ShowTierEvent)
REFLECT_DEFINE(ShowUnitInterruptionEvent)
REFLECT_DEFINE(TransparentUnitEvent)
REFLECT_DEFINE(SkillHighlightEvent)

// battle/messages/scene_events.h
REFLECT_DEFINE(AddConsumableEvent)
REFLECT_DEFINE(AddTimeEvent)
REFLECT_DEFINE(BossMusicEvent)
REFLECT_DEFINE(BoxCreationEvent)

// battle/messages/result_events.h
REFLECT_DEFINE(Models::PlayerScore)
REFLECT_DEFINE(EndBattleEvent::RewardItem)
REFLECT_DEFINE(EndBattleEvent)
REFLECT_DEFINE(EndRoundEvent)
REFLECT_DEFINE(SetBattleStatisticsEvent)
REFLECT_DEFINE(PVPStartEvent)
REFLECT_DEFINE(PVPTimerEvent)

// battle/messages/battle_events.h
REFLECT_DEFINE(BattleChangeStateEvent)
REFLECT_DEFINE(BattleEvent)
REFLECT_DEFINE(ConcedeEvent)

// battle/messages/battle_log.h
REFLECT_DEFINE(Models::UnitLog)
REFLECT_DEFINE(Models::BattleLog)

// battle/messages/battle_commands.h
REFLECT_DEFINE(UseSkillCommand)
REFLECT_DEFINE(UseSkillCommand_Skill)
REFLECT_DEFINE(UseSkillCommand_Room)
REFLECT_DEFINE(UseSkillCommand_Interact)
REFLECT_DEFINE(UseSkillToPointCommand)
REFLECT_DEFINE(SyncMoveCommand)
REFLECT_DEFINE(SyncJoystCommand)
REFLECT_DEFINE(FakeStunCommand)
REFLECT_DEFINE(UltimateSkillCommand)
REFLECT_DEFINE(ClearTargetsCommand)
REFLECT_DEFINE(GetBattleStatisticsCommand)
REFLECT_DEFINE(LeaveBattleCommand)
REFLECT_DEFINE(CheckBattleCommand)
