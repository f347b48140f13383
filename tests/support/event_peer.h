#pragma once
// A client peer that talks straight to the networking layer over the
// in-memory transport, sends commands in their envelope and keeps the
// events it receives, decoded.

#include "core/messages/message.h"
#include "platform/net/network_manager.h"

#include <cstdint>
#include <memory>
#include <vector>

class EventPeer : public Net::NetworkManager {
public:
    std::vector<std::shared_ptr<IEvent>> events;
    explicit EventPeer(int port);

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
};
