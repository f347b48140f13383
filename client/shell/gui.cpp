#include "client/shell/gui.h"

#include "core/app.h"

Managers::GUI* App::GUI() { return App::Manager<Managers::GUI>(); }
