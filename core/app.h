#pragma once
// The service locator every subsystem reaches managers through.

#include "core/managers_container.h"

#include <cstddef>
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

    // The web API client's shortcuts, defined beside Managers::Requests
    // (persistence/requests.h); T = std::string asks for the answer's text.
    template <class T>
    static void Request(const std::string& path, std::function<void(T)> callback);
    template <class T, class D>
    static void Request(const std::string& path, const D* data, std::function<void(T)> callback);
    // The same, told why when the call ends without an answer.
    template <class T, class D>
    static void Request(const std::string& path, const D* data, std::function<void(T)> callback,
                        std::function<void(const std::string&)> failure);
    template <class T>
    static void Request(const std::string& path, std::nullptr_t, std::function<void(T)> callback);
};
