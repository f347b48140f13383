// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "pve/messages/level_events.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/map.h"
#include "pve/messages/quests.h"
#include "pve/messages/room_events.h"
#include "pve/messages/story.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"
#include "pve/pve_steps.h"

// pve/pve.h
REFLECT_DEFINE(Managers::PvE)

// pve/pve_steps.h
REFLECT_DEFINE(Server::PvETick)

// pve/models/t_battle.h
REFLECT_DEFINE(TBattle)

// pve/messages/story.h
REFLECT_DEFINE(StartLevelForceCommand)
REFLECT_DEFINE(StartBossCommand)
REFLECT_DEFINE(SceneLoadedCommand)

// pve/messages/level_events.h
REFLECT_DEFINE(BuildMapLevelEvent)
REFLECT_DEFINE(BossyEvent)
REFLECT_DEFINE(HardcastPVETimer)
REFLECT_DEFINE(FinishPvELevelEvent)

// pve/messages/map.h
REFLECT_DEFINE(SetMapLocationEvent)
REFLECT_DEFINE(UnlockLocationCommand)
REFLECT_DEFINE(GetFullChapterCommand)
REFLECT_DEFINE(ReceiveFullChapterEvent)
REFLECT_DEFINE(TakeChapterRewardCommand)

// pve/messages/quests.h
REFLECT_DEFINE(StartQuestCommand)
REFLECT_DEFINE(CompleteQuestCommand)
REFLECT_DEFINE(UpdateMapCommand)

// pve/messages/dialogues.h
REFLECT_DEFINE(CutsceneVector)
REFLECT_DEFINE(ShowBattleDialogueEvent)
REFLECT_DEFINE(UseBattleDialogCommand)
REFLECT_DEFINE(UseDialogCommand)
REFLECT_DEFINE(DialogueFinishBattle)
REFLECT_DEFINE(CutsceneFlowersCommand)

// pve/messages/towns.h
REFLECT_DEFINE(Entites::CharacterRecord)
REFLECT_DEFINE(ShturmCommand)
REFLECT_DEFINE(CompleteMercCommand)
REFLECT_DEFINE(CompleteMercEvent)
REFLECT_DEFINE(TowerRewardCommand)
REFLECT_DEFINE(FullTownsCommand)
REFLECT_DEFINE(ReceiveTownEvent)

// pve/messages/room_events.h
REFLECT_DEFINE(PvEGoalProgressChangedEvent)
REFLECT_DEFINE(SelectRewardEffectCommand)
REFLECT_DEFINE(SelectRewardEffectsEvent)
REFLECT_DEFINE(ShowRewardEffectsEvent)
REFLECT_DEFINE(SetRoomEffectsEvent)
REFLECT_DEFINE(UpdateRoomEffectsEvent)
REFLECT_DEFINE(ShowRoomObjectEvent)
REFLECT_DEFINE(UpdateRoomObjectEvent)
REFLECT_DEFINE(GetNextRoomInfoCommand)
REFLECT_DEFINE(SetNextRoomInfoEvent)
REFLECT_DEFINE(NextRoomCommand)
REFLECT_DEFINE(CompleteRoomEvent)
REFLECT_DEFINE(ShowNextRoomButtonEvent)
REFLECT_DEFINE(HideNextRoomButtonEvent)
REFLECT_DEFINE(HideNextEvent)
REFLECT_DEFINE(ContinueBattleCommand)
