#pragma once
// A server with the session and character managers, one signed-in account
// on a client peer over the in-memory transport, and the events that peer
// received, decoded.

#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/messages/message.h"
#include "platform/net/network_manager.h"
#include "tests/support/character_fixture.h"
#include "tests/support/event_peer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CharacterSessionFixture : public CharacterFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a stored character of the given class to the signed-in account.
    std::shared_ptr<Entites::Character> AddCharacter(const std::string& name, const std::string& cls = "warlock");
    // Steps frames so sent events reach the peer; then the class names in order.
    std::vector<std::string> Received();
    template <class T>
    std::vector<std::shared_ptr<T>> Events() {
        Settle();
        std::vector<std::shared_ptr<T>> found;
        for (auto& e : peer->events)
            if (auto t = std::dynamic_pointer_cast<T>(e)) found.push_back(t);
        return found;
    }

    std::unique_ptr<EventPeer> peer;
    Net::ConnectionPtr connection;
    std::shared_ptr<Entites::Account> account;
};
