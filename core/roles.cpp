#include "core/roles.h"

#include "core/app_controller.h"
#include "platform/loop/engine.h"

int Roles::Main(int, char**) {
    AppController root;
    return Engine::Instance().Run();
}
