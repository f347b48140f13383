// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "core/messages/account.h"
#include "core/messages/characters.h"
#include "core/messages/notices.h"
#include "core/messages/progression.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"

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
REFLECT_DEFINE(CharacterPowerChanged)
REFLECT_DEFINE(StrengthCoefChanged)
REFLECT_DEFINE(UnlockContentEvent)
REFLECT_DEFINE(TutorABEvent)
REFLECT_DEFINE(VideoEvent)

// core/messages/session_notices.h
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
