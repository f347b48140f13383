/*
 * Ties one server and one client endpoint to the engine's frame phases and waiters, and passes
 * their connection events to virtual callbacks. Starting either side installs hooks that serve
 * both; stopping a side leaves them, and an inactive endpoint is still polled. Both endpoints
 * refer to the same settings, so host mode switches the transport there first, then starts the
 * server before the client.
 */
#include "platform/net/network_manager.h"

#include "platform/loop/engine.h"

namespace Net {

NetworkManager::NetworkManager() {
    server_.OnConnect = [this](const ConnectionPtr& c) { OnServerConnect(c); };
    server_.OnDisconnect = [this](const ConnectionPtr& c) { OnServerDisconnect(c); };
    client_.OnConnect = [this](const ConnectionPtr& c) {
        // The layer's own part: report ready at once, so the server may send.
        c->SendControl(FrameKind::Ready);
        c->SetReady(true);
        OnClientConnect(c);
    };
    client_.OnDisconnect = [this](const ConnectionPtr& c) { OnClientDisconnect(c); };
}

NetworkManager::~NetworkManager() {
    DetachFromEngine();
    // The endpoints are destroyed after this body, when the derived part is already gone, so no
    // event may reach the callbacks from there.
    client_.OnConnect = nullptr;
    client_.OnDisconnect = nullptr;
    server_.OnConnect = nullptr;
    server_.OnDisconnect = nullptr;
}

void NetworkManager::AttachToEngine() {
    // Starting a host attaches twice; removing the old hooks first keeps it at one poll per frame.
    DetachFromEngine();
    auto& engine = Engine::Instance();
    pollHook_ = engine.Phase(FramePhase::Input).Add([this] { Poll(); });
    flushHook_ = engine.Phase(FramePhase::EndOfFrame).Add([this] { Flush(); });
    serverWait_ = engine.AddWaiter([this](Engine::WaitClock::time_point d) { return server_.HandleUntil(d); });
    clientWait_ = engine.AddWaiter([this](Engine::WaitClock::time_point d) { return client_.HandleUntil(d); });
}

void NetworkManager::DetachFromEngine() {
    auto& engine = Engine::Instance();
    if (pollHook_) engine.Phase(FramePhase::Input).Remove(pollHook_);
    if (flushHook_) engine.Phase(FramePhase::EndOfFrame).Remove(flushHook_);
    if (serverWait_) engine.RemoveWaiter(serverWait_);
    if (clientWait_) engine.RemoveWaiter(clientWait_);
    // Zero means not attached, which makes a second detach do nothing.
    pollHook_ = flushHook_ = serverWait_ = clientWait_ = 0;
}

bool NetworkManager::StartServer() {
    if (server_.Active()) return true;
    if (!server_.Listen()) return false;
    AttachToEngine();
    OnStartServer();
    return true;
}

void NetworkManager::StopServer() {
    if (!server_.Active()) return;
    server_.Shutdown();
    OnStopServer();
}

bool NetworkManager::StartClient() {
    if (client_.Active()) return false;
    AttachToEngine();
    client_.Connect();
    // True only says that the attempt began; its outcome arrives later through the client's
    // callbacks.
    return true;
}

void NetworkManager::StopClient() {
    if (!client_.Active()) return;
    client_.Shutdown();
    OnStopClient();
}

bool NetworkManager::StartHost() {
    if (host_) return true;
    savedTransport_ = settings.Transport;
    settings.Transport = TransportKind::Memory;
    if (!StartServer()) {
        settings.Transport = savedTransport_;
        return false;
    }
    host_ = true;
    // With port 0 the listener picks its own number, and the client must connect to that one.
    settings.NetworkPort = server_.ListeningPort();
    return StartClient();
}

void NetworkManager::StopHost() {
    if (!host_) return;
    // The client goes first, and host_ stays true while both stop callbacks run.
    StopClient();
    StopServer();
    host_ = false;
    settings.Transport = savedTransport_;
}

void NetworkManager::Poll() {
    server_.Poll();
    client_.Poll();
}

void NetworkManager::Flush() {
    server_.Flush();
    client_.Flush();
}

}  // namespace Net
