/*
 * Holds the client's connection state and the calls that act on it. The public calls start, stop
 * and send, while most handlers are subscribed to application events by Init; EventHandler is
 * registered once a connection is up.
 */
#pragma once
// The client role's message layer: one connection to the configured
// server, the event handlers, sending commands, and what to do when the
// connection is gone.

#include "core/manager.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EnvelopeMessage;
class ICommand;
class ISerializeProvider;
namespace Net {
struct NetworkMessage;
}

namespace Managers {

class Client : public IManager {
public:
    Client();
    ~Client() override;

    std::string Token;
    std::string clientVersion;
    // True while an attempt is under way. StartClient returns at once while it is set, so a path
    // that ends an attempt must clear it.
    bool Connecting = false;
    Net::ConnectionPtr connection;

    // Says only that a connection is held; after BackgroundHandler disconnects it, it may no
    // longer be ready.
    bool Connected() const { return connection != nullptr; }

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    void StartClient();
    void StartHost();
    void Send(const ICommand& message);
    void ReconnectErrored();
    int Ping() const { return 0; }
    void SendMessage(std::int16_t msgType, const EnvelopeMessage& msg);
    void StopClient();
    void StopHost();

    void ConnectHandler(const Net::ConnectionPtr& connection);
    void DisconnectHandler(const Net::ConnectionPtr& connection);
    void StoppedHandler();
    void EventHandler(const Net::NetworkMessage& message);
    void BackgroundHandler();
    void ForegroundHandler();

private:
    void Forget();
    void SendReconnect(const std::string& account, const std::optional<std::string>& character);

    // The type is incomplete here, so the destructor must stay defined where it is complete.
    std::unique_ptr<ISerializeProvider> serializer;
    SubscriptionId connectSub_ = 0, disconnectSub_ = 0, stoppedSub_ = 0;
    SubscriptionId backgroundSub_ = 0, foregroundSub_ = 0;

    REFLECT(Client, "Managers.Client", FIELD(Token), FIELD(clientVersion), FIELD(Connecting))
};

}  // namespace Managers
