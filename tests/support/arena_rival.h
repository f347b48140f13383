#pragma once
// The other player of the arena journeys: a scripted peer on a TCP
// connection of its own to the journey's server, signed in by nickname,
// keeping the events it receives and sending commands as a client sends
// them. The journey's frames drive its networking.

#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/models/character.h"
#include "tests/support/event_peer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

class ArenaRival {
public:
    explicit ArenaRival(std::string characterName) : name(std::move(characterName)) {}
    ~ArenaRival() { Disconnect(); }
    ArenaRival(const ArenaRival&) = delete;
    ArenaRival& operator=(const ArenaRival&) = delete;

    // A new connection (the old one dropped first); false when it did not start.
    bool Connect(int port) {
        Disconnect();
        peer = std::make_unique<EventPeer>(port);
        peer->settings.Transport = Net::TransportKind::Tcp;
        peer->settings.NetworkAddress = "127.0.0.1";
        return peer->StartClient();
    }
    void Disconnect() {
        if (peer) peer->StopClient();
        peer.reset();
    }
    bool Ready() const { return peer && peer->ClientConnection() && peer->ClientConnection()->IsReady(); }

    // The nickname's sign-in, with the secret a device keeps for it.
    void SignIn() const {
        LoginByNicknameCommand login;
        login.Login = name;
        login.Secret = "a-long-secret-of-" + name + "-0123456789abcdef0123456789abcdef";
        Issue(login);
    }
    // The account's first character, a knight of the nickname's name.
    void Create() const {
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = "Knight";
        Issue(add);
    }
    void Select() const {
        SelectCharCommand select;
        select.charName = name;
        Issue(select);
    }
    // A command as B's client sends it.
    void Issue(const ICommand& command) const {
        if (Ready()) peer->Send(command);
    }

    template <class T>
    std::size_t Count() const {
        std::size_t count = 0;
        if (peer)
            for (const auto& e : peer->events)
                if (std::dynamic_pointer_cast<T>(e)) ++count;
        return count;
    }
    template <class T>
    std::shared_ptr<T> Last() const {
        return peer ? peer->Last<T>() : nullptr;
    }

    std::string name;
    int characterId = 0;
    std::unique_ptr<EventPeer> peer;
};
