/*
 * Wraps commands in an envelope for the server and unwraps incoming events into a list that tests
 * search with Last and All. SignUp builds on both: it sends a command, then runs the caller's loop
 * until a matching event is in the list.
 */
#include "tests/support/event_peer.h"

#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/models/character.h"
#include "core/serialize_provider.h"
#include "platform/wire/wire.h"

EventPeer::EventPeer(int port) {
    settings.Transport = Net::TransportKind::Memory;
    settings.NetworkPort = port;
    // The handler captures this, so the peer must not move or go away while messages can still
    // arrive.
    GetClient().RegisterHandler(EventMessage::MessageId, [this](const Net::NetworkMessage& m) {
        EventMessage envelope;
        Wire::Reader r(m.body);
        // An envelope that cannot be read or has no value is dropped without a trace in events.
        if (!envelope.Deserialize(r) || !envelope.Value) return;
        SerializeProviderBinaryFormatter provider;
        events.push_back(provider.DeserializeAs<IEvent>(*envelope.Value));
    });
}

std::unique_ptr<EventPeer> EventPeer::OverTcp(int port, const std::string& address) {
    auto peer = std::make_unique<EventPeer>(port);
    // Replaces the constructor's in-memory setting, which works because the client has not been
    // started yet.
    peer->settings.Transport = Net::TransportKind::Tcp;
    peer->settings.NetworkAddress = address;
    return peer;
}

std::vector<std::uint8_t> EventPeer::CommandBody(const Reflect::Object& command) {
    SerializeProviderBinaryFormatter provider;
    CommandMessage envelope;
    envelope.Value = provider.Serialize(command);
    std::vector<std::uint8_t> body;
    Wire::Writer writer(body);
    envelope.Serialize(writer);
    return body;
}

void EventPeer::Send(const ICommand& command) { ClientConnection()->Send(CommandMessage::MessageId, CommandBody(command)); }

// Stops at the first step that fails. Last searches all events kept so far, so answers from an
// earlier sign-up would satisfy these waits.
std::string EventPeer::SignUp(const std::string& nickname, const std::string& secret,
                              const std::string& characterClass, const Until& until) {
    if (!IsClientActive() && !StartClient()) return "the client did not start";
    if (!until([this] { return ClientConnection() && ClientConnection()->IsReady(); })) return "no connection";
    LoginByNicknameCommand login;
    login.Login = nickname;
    login.Secret = secret;
    Send(login);
    // Waits for either answer, so a refusal ends the wait at once instead of running it out.
    if (!until([this] { return Last<LoggedEvent>() || Last<LoginErrorEvent>(); })) return "no sign-in answer";
    if (auto refused = Last<LoginErrorEvent>()) return "sign-in refused: " + refused->error.value_or("");
    AddCharCommand add;
    add.chr = std::make_shared<Models::Character>();
    add.chr->Name = nickname;
    add.chr->CharacterClass = characterClass;
    Send(add);
    if (!until([this] { return Last<AddCharEvent>() != nullptr; })) return "no character made";
    characterId = Last<AddCharEvent>()->CharacterId;
    return characterId > 0 ? "" : "a character without an ID";
}
