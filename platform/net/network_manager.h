#pragma once
// The network manager: one object that can run the server, the client, or
// both over the in-memory transport (host mode). It polls once per frame in
// the frame loop's Input phase and writes what was queued at EndOfFrame;
// between frames it waits on the transport and handles messages as they
// arrive (settings.HandleBetweenFrames).
// The seven callbacks run after the layer's own handling; the process root
// overrides them.

#include "platform/net/endpoint.h"
#include "platform/net/settings.h"

#include "platform/event/multicast.h"

namespace Net {

class NetworkManager {
public:
    NetworkManager();
    virtual ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Change before starting; a running side keeps what it started with
    // except the limits, which are read as they apply.
    Settings settings;

    bool StartServer();
    void StopServer();
    // One connection attempt to settings.NetworkAddress:NetworkPort.
    bool StartClient();
    void StopClient();
    // A server and a client connected to it, in this process, in memory.
    bool StartHost();
    void StopHost();

    bool IsServerActive() const { return server_.Active(); }
    bool IsClientActive() const { return client_.Active(); }
    bool IsHost() const { return host_; }

    Server& GetServer() { return server_; }
    Client& GetClient() { return client_; }
    // The client's connection to the server, or null.
    ConnectionPtr ClientConnection() const { return client_.GetConnection(); }

    // The frame loop calls these; tests and tools may call them directly.
    void Poll();
    void Flush();
    void AttachToEngine();
    void DetachFromEngine();

protected:
    virtual void OnServerConnect(const ConnectionPtr&) {}
    virtual void OnServerDisconnect(const ConnectionPtr&) {}
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnClientConnect(const ConnectionPtr&) {}
    virtual void OnClientDisconnect(const ConnectionPtr&) {}
    virtual void OnStopClient() {}

private:
    Server server_{settings};
    Client client_{settings};
    bool host_ = false;
    TransportKind savedTransport_ = TransportKind::Tcp;
    SubscriptionId pollHook_ = 0;
    SubscriptionId flushHook_ = 0;
    SubscriptionId serverWait_ = 0;
    SubscriptionId clientWait_ = 0;
};

}  // namespace Net
