#pragma once
// A client peer that talks straight to the networking layer, sends commands
// in their envelope and keeps the events it receives, decoded. In memory by
// default, to a server of the same process; over TCP it is a player of its
// own beside the client, against a server process.

#include "core/messages/message.h"
#include "platform/net/network_manager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EventPeer : public Net::NetworkManager {
public:
    std::vector<std::shared_ptr<IEvent>> events;
    explicit EventPeer(int port);
    // A peer set to reach the server at address:port over TCP; not started.
    static std::unique_ptr<EventPeer> OverTcp(int port, const std::string& address = "127.0.0.1");

    // The envelope a command travels in.
    static std::vector<std::uint8_t> CommandBody(const Reflect::Object& command);
    void Send(const ICommand& command);

    template <class T>
    std::shared_ptr<T> Last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (auto e = std::dynamic_pointer_cast<T>(*it)) return e;
        }
        return nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> All() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& e : events)
            if (auto t = std::dynamic_pointer_cast<T>(e)) found.push_back(t);
        return found;
    }

    // Runs the caller's frame loop until done holds; false when it ran out.
    using Until = std::function<bool(const std::function<bool()>& done)>;
    // Connects, signs in by nickname with the secret and makes a first
    // character of the class under the nickname, which the server selects.
    // "" on success, else the step that failed.
    std::string SignUp(const std::string& nickname, const std::string& secret, const std::string& characterClass,
                       const Until& until);
    // The character SignUp made.
    int characterId = 0;
};
