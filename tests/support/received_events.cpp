/*
 * Puts a recording handler in place of the client's own for event messages. Each message is
 * decoded here just for the record, then handed on whole to the client, so the client's behaviour
 * stays as it was. The destructor installs a plain forwarding handler again, because the recording
 * one points into this object.
 */
#include "tests/support/received_events.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "platform/loop/engine.h"
#include "platform/net/endpoint.h"
#include "platform/net/network_manager.h"
#include "platform/wire/wire.h"

namespace {

// Null when there is no process root; the constructor then installs nothing and entries stays
// empty.
Net::Endpoint* ClientEndpoint() {
    auto* root = AppController::Instance;
    return root ? &root->Network().GetClient() : nullptr;
}

}  // namespace

ReceivedEvents::ReceivedEvents(std::function<void(const IEvent&)> before) : before_(std::move(before)) {
    auto* endpoint = ClientEndpoint();
    if (!endpoint) return;
    endpoint->RegisterHandler(
        EventMessage::MessageId,
        [this](const Net::NetworkMessage& m) {
            EventMessage envelope;
            Wire::Reader reader(m.body);
            if (envelope.Deserialize(reader) && envelope.Value) {
                SerializeProviderBinaryFormatter provider(
                    MessageSettings(AppController::Instance ? AppController::Instance->Config : ::Config()));
                std::string reason;
                // An object that fails to decode comes back null, the cast below yields null too,
                // and the message is forwarded without an entry.
                auto object = provider.TryDeserialize(*envelope.Value, reason);
                if (auto* event = dynamic_cast<const IEvent*>(object.get())) {
                    // The entry is added before the callback runs, so the callback finds its own
                    // event last in entries.
                    entries.push_back({std::string(event->GetClass().ShortName()), Engine::Instance().Time()});
                    if (before_) before_(*event);
                }
            }
            // The client is looked up for each message, so none is called when there is none at
            // that moment.
            if (auto* client = App::Client()) client->EventHandler(m);
        },
        true);
}

ReceivedEvents::~ReceivedEvents() {
    auto* endpoint = ClientEndpoint();
    auto* client = App::Client();
    if (!endpoint || !client) return;
    endpoint->RegisterHandler(
        EventMessage::MessageId, [client](const Net::NetworkMessage& m) { client->EventHandler(m); }, true);
}

std::vector<double> ReceivedEvents::TimesOf(const std::string& name) const {
    std::vector<double> times;
    for (const auto& e : entries)
        if (e.name == name) times.push_back(e.time);
    return times;
}
