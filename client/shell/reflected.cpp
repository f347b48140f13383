// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"
#include "client/shell/screen_steps.h"

// client/shell/gui.h
REFLECT_DEFINE(Managers::GUI)

// client/shell/input.h
REFLECT_DEFINE(Managers::Input)
REFLECT_DEFINE(Client::InputManagerTick)

// client/shell/lobby.h
REFLECT_DEFINE(Managers::Lobby)

// client/shell/loby.h
REFLECT_DEFINE(Managers::Loby)

// client/shell/screen_steps.h
REFLECT_DEFINE(Client::LobbyScreen)
REFLECT_DEFINE(Client::CharacterScreen)
REFLECT_DEFINE(Client::BattleScreen)
REFLECT_DEFINE(Client::MapScreen)
REFLECT_DEFINE(Client::ShopScreen)
REFLECT_DEFINE(Client::BlacksmithScreen)
REFLECT_DEFINE(Client::ChestsScreen)
REFLECT_DEFINE(Client::VipshopScreen)
REFLECT_DEFINE(Client::CreationScreen)
REFLECT_DEFINE(Client::OfflineScreen)
REFLECT_DEFINE(Client::LoadScene)
REFLECT_DEFINE(Client::Reconnect)
REFLECT_DEFINE(Client::ScreenIs)
