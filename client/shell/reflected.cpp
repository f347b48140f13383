// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"

// client/shell/gui.h
REFLECT_DEFINE(Managers::GUI)

// client/shell/lobby.h
REFLECT_DEFINE(Managers::Lobby)

// client/shell/loby.h
REFLECT_DEFINE(Managers::Loby)
