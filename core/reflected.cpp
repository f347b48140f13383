// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "core/characters.h"
#include "core/client.h"
#include "core/config.h"
#include "core/login_info_manager.h"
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
// The definitions that records hold by pointer, declared ahead in the headers.
#include "persistence/definitions/characters.h"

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
