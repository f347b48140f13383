#pragma once
// The service locator every subsystem reaches managers through.

#include "core/managers_container.h"

#include <functional>
#include <string>

namespace Managers {
class GUI;
class Client;
class Server;
class Definitions;
}  // namespace Managers
namespace Models {
class DefinitionsHolder;
}

class App {
public:
    template <class T>
    static T* Manager() {
        return ManagersContainer::Get<T>();
    }

    // Shortcuts, defined by the subsystems that own these managers.
    static Managers::GUI* GUI();
    static Managers::Client* Client();
    static Managers::Server* Server();
    static Models::DefinitionsHolder* Definitions();
};
