#include "tests/support/event_peer.h"

#include "core/serialize_provider.h"
#include "platform/wire/wire.h"

EventPeer::EventPeer(int port) {
    settings.Transport = Net::TransportKind::Memory;
    settings.NetworkPort = port;
    GetClient().RegisterHandler(EventMessage::MessageId, [this](const Net::NetworkMessage& m) {
        EventMessage envelope;
        Wire::Reader r(m.body);
        if (!envelope.Deserialize(r) || !envelope.Value) return;
        SerializeProviderBinaryFormatter provider;
        events.push_back(provider.DeserializeAs<IEvent>(*envelope.Value));
    });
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
