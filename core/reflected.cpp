// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "core/characters.h"
#include "core/client.h"
#include "core/config.h"
#include "core/login_info_manager.h"
#include "core/messages/account.h"
#include "core/messages/characters.h"
#include "core/messages/notices.h"
#include "core/messages/progression.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/models/character_delta.h"
#include "core/models/character_statistic.h"
#include "core/models/compact_equip.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/server.h"
#include "core/session_steps.h"
#include "core/start_steps.h"
#include "core/steps.h"

// core/characters.h
REFLECT_DEFINE(Managers::Characters::CompactListRequest)
REFLECT_DEFINE(Managers::Characters::CompactGetResponse)
REFLECT_DEFINE(Managers::Characters)

// core/client.h
REFLECT_DEFINE(Managers::Client)

// core/config.h
REFLECT_DEFINE(Config)

// core/login_info_manager.h
REFLECT_DEFINE(Managers::LoginInfoResponse)
REFLECT_DEFINE(Managers::LoginLevelResponse)
REFLECT_DEFINE(Managers::NamesResponse)
REFLECT_DEFINE(Managers::LastLoginResponse)
REFLECT_DEFINE(Managers::LoginInfoManager)

// core/messages/account.h
REFLECT_DEFINE(Models::UserSaveRequest)
REFLECT_DEFINE(GetAccountCommand)
REFLECT_DEFINE(GetAccountEvent)
REFLECT_DEFINE(SaveAccountCommand)

// core/messages/characters.h
REFLECT_DEFINE(AskForCharactersCommand)
REFLECT_DEFINE(AskForCharactersEvent)
REFLECT_DEFINE(AddCharCommand)
REFLECT_DEFINE(AddCharEvent)
REFLECT_DEFINE(DeleteCharCommand)
REFLECT_DEFINE(SelectCharCommand)
REFLECT_DEFINE(SetCurrenciesEvent)

// core/messages/notices.h
REFLECT_DEFINE(ShowAlertEvent)
REFLECT_DEFINE(ReceiveErrorEvent)
REFLECT_DEFINE(ErrorLogEvent)
REFLECT_DEFINE(ForceReconnectEvent)
REFLECT_DEFINE(PingEvent)
REFLECT_DEFINE(PongCommand)
REFLECT_DEFINE(DidBackgroundCommand)
REFLECT_DEFINE(DidForegroundCommand)
REFLECT_DEFINE(LogCommand)

// core/messages/progression.h
REFLECT_DEFINE(PumpAttributeCommand)
REFLECT_DEFINE(ResetAttributeCommand)
REFLECT_DEFINE(LevelUpCommand)
REFLECT_DEFINE(UpgradeSkillCommand)
REFLECT_DEFINE(SwapSkillsCommand)
REFLECT_DEFINE(ResetSkillsProgressCommand)
REFLECT_DEFINE(SetAttributeEvent)
REFLECT_DEFINE(SetSkillsInfoEvent)
REFLECT_DEFINE(IntTriple)
REFLECT_DEFINE(CharacterPowerChanged)
REFLECT_DEFINE(StrengthCoefChanged)
REFLECT_DEFINE(UnlockContentEvent)
REFLECT_DEFINE(TutorABEvent)
REFLECT_DEFINE(VideoEvent)

// core/messages/session_notices.h
REFLECT_DEFINE(UpdateAmplEvent)
REFLECT_DEFINE(ReceiveTimerGloryEvent)

// core/messages/sign_in.h
REFLECT_DEFINE(Models::LoginByNicknameRequest)
REFLECT_DEFINE(Models::LoginRequest)
REFLECT_DEFINE(Models::LoginResponce)
REFLECT_DEFINE(AskForVersionCommand)
REFLECT_DEFINE(AskForVersionEvent)
REFLECT_DEFINE(LoginByNicknameCommand)
REFLECT_DEFINE(LoginCommand)
REFLECT_DEFINE(CheckFacebookCommand)
REFLECT_DEFINE(CheckFacebookEvent)
REFLECT_DEFINE(CheckLoggy)
REFLECT_DEFINE(LoggedEvent)
REFLECT_DEFINE(LoginErrorEvent)
REFLECT_DEFINE(LoggedCharEvent)
REFLECT_DEFINE(LoginUpdateRefer)
REFLECT_DEFINE(PushTokenReceiveCommand::SetTokenRequest)
REFLECT_DEFINE(PushTokenReceiveCommand)
REFLECT_DEFINE(LogoutCommand)
REFLECT_DEFINE(LogoutEvent)
REFLECT_DEFINE(ReconnectCommand)
REFLECT_DEFINE(HandleRecEvent)
REFLECT_DEFINE(KickEvent)

// core/models/account.h
REFLECT_DEFINE(Models::Account)

// core/models/character.h
REFLECT_DEFINE(Models::CharacterStatistics)
REFLECT_DEFINE(Models::Character)
REFLECT_DEFINE(Models::CharacterSaveRequest)

// core/models/character_delta.h
REFLECT_DEFINE(Models::CharacterDelta)

// core/models/character_statistic.h
REFLECT_DEFINE(Models::CharacterStatistic)

// core/models/compact_equip.h
REFLECT_DEFINE(CompactEquip)

// core/players.h
REFLECT_DEFINE(Managers::Players)

// core/scheduler.h
REFLECT_DEFINE(Managers::Scheduler)

// core/server.h
REFLECT_DEFINE(Managers::Server)

// core/session_steps.h
REFLECT_DEFINE(Server::SchedulerTick)
REFLECT_DEFINE(Server::PlayersTick)

// core/start_steps.h
REFLECT_DEFINE(Server::ServerStart)
REFLECT_DEFINE(Client::ClientStart)
REFLECT_DEFINE(Client::HostStart)
REFLECT_DEFINE(Client::HostMode)

// core/steps.h
REFLECT_DEFINE(RegisterManagers)
REFLECT_DEFINE(UnregisterManagers)
REFLECT_DEFINE(ServerStarted)
REFLECT_DEFINE(ServerStopped)
REFLECT_DEFINE(ClientConnected)
REFLECT_DEFINE(ClientDisconnected)
REFLECT_DEFINE(ClientStarted)
REFLECT_DEFINE(GuiManagerReady)
