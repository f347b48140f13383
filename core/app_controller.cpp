/*
 * Implements the process root as a relay between the platform, the networking layer and the static
 * events other code subscribes to. A network callback enters RootNetworkManager, passes to the
 * living AppController through Instance, and leaves as a Multicast event. Application notices take
 * a similar path, with the popup closing and the Focused flag handled on the way. Routines go to
 * the shared scheduler and not to the root object. The events are static, so their subscribers
 * outlast a root until ResetStatics clears them.
 */
#include "core/app_controller.h"

#include "client/shell/shell_calls.h"
#include "core/app.h"
#include "core/client.h"
#include "core/tools.h"
#include "effects/registry.h"
#include "matchmaking/messages/party.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"

#include <fmt/format.h>

AppController* AppController::Instance = nullptr;

Multicast<> AppController::OnApplicationDidForeground;
Multicast<> AppController::OnApplicationDidBackground;
Multicast<> AppController::OnApplicationDidQuit;
std::function<void()> AppController::DebugDisconnectAction;
Multicast<const Net::ConnectionPtr&> AppController::OnServerConnected;
Multicast<const Net::ConnectionPtr&> AppController::OnServerDisconnected;
Multicast<> AppController::OnServerStarted;
Multicast<> AppController::OnServerStoped;
Multicast<const Net::ConnectionPtr&> AppController::OnClientConnected;
Multicast<const Net::ConnectionPtr&> AppController::OnClientDisconnected;
Multicast<> AppController::OnClientStoped;

void AppController::ResetStatics() {
    OnApplicationDidForeground.Clear();
    OnApplicationDidBackground.Clear();
    OnApplicationDidQuit.Clear();
    DebugDisconnectAction = nullptr;
    OnServerConnected.Clear();
    OnServerDisconnected.Clear();
    OnServerStarted.Clear();
    OnServerStoped.Clear();
    OnClientConnected.Clear();
    OnClientDisconnected.Clear();
    OnClientStoped.Clear();
}

namespace {

// The root's network manager: the layer's own handling runs first, then the
// root raises its events.
class RootNetworkManager : public Net::NetworkManager {
protected:
    // The overrides look Instance up at call time instead of storing a pointer, so a callback that
    // arrives without a living root is dropped.
    void OnServerConnect(const Net::ConnectionPtr& c) override {
        if (AppController::Instance) AppController::Instance->OnServerConnect(c);
    }
    void OnServerDisconnect(const Net::ConnectionPtr& c) override {
        if (AppController::Instance) AppController::Instance->OnServerDisconnect(c);
    }
    void OnStartServer() override {
        if (AppController::Instance) AppController::Instance->OnStartServer();
    }
    void OnStopServer() override {
        if (AppController::Instance) AppController::Instance->OnStopServer();
    }
    void OnClientConnect(const Net::ConnectionPtr& c) override {
        if (AppController::Instance) AppController::Instance->OnClientConnect(c);
    }
    void OnClientDisconnect(const Net::ConnectionPtr& c) override {
        if (AppController::Instance) AppController::Instance->OnClientDisconnect(c);
    }
    void OnStopClient() override {
        if (AppController::Instance) AppController::Instance->OnStopClient();
    }
};

}  // namespace

Net::NetworkManager& AppController::Network() {
    // Built on first use, so a process that never calls Network() has no manager. Later calls
    // return the same object, which the root owns.
    if (!network_) network_ = std::make_unique<RootNetworkManager>();
    return *network_;
}

AppController::AppController() {
    Instance = this;
    ConnectionTimeout = 10000.0f;
    Routines::Shared().AttachToEngine();
}

AppController::~AppController() {
    // A newer root may already have taken Instance over, and destroying the older one must not
    // clear it. This body also runs before network_ is destroyed, so callbacks raised during the
    // manager's teardown find Instance null and are dropped.
    if (Instance == this) Instance = nullptr;
}

RoutineHandle AppController::Run(Task routine) { return Routines::Shared().Start(std::move(routine)); }

void AppController::Stop(RoutineHandle handle) { Routines::Shared().Stop(handle); }

std::string AppController::GetApiRoot() const { return fmt::format("http://{0}/", Config.ApiAddress); }

std::string AppController::GetDBConnectionString() const {
    return fmt::format(
        "Server={0}; Database={1}; UserID={2}; Password={3}; CharacterSet=utf8; SslMode=none; "
        "PersistSecurityInfo=True;",
        Config.DatabaseAddress, Config.DatabaseBase, Config.DatabaseUsername, Config.DatabasePassword);
}

std::shared_ptr<Reflect::Object> AppController::GetInstance(const std::string& strFullyQualifiedName) {
    // The reflection registry is asked first, so a name known to both registries gives the
    // reflected type.
    if (auto object = Reflect::Create(strFullyQualifiedName)) return object;
    // Effect behaviours are registered by their UIDs, which need not be C++ names.
    return Controllers::Effects::Create(strFullyQualifiedName);
}

// Raises only the background event, the one BackgroundCouroutine raises after its delay; no
// connection is closed here.
void AppController::DebugDisconnect() { OnApplicationDidBackground.Invoke(); }

void AppController::DebugConnect() { OnApplicationDidForeground.Invoke(); }

Task AppController::BackgroundCouroutine() {
    co_await Seconds(1.0);
    OnApplicationDidBackground.Invoke();
}

void AppController::OnApplicationQuit() {
    // The party command is sent before the quit event, so it goes out before any subscriber reacts
    // to quitting.
    if (auto* client = App::Client()) client->Send(LeaveFromPartyCommand());
    OnApplicationDidQuit.Invoke();
}

static const char* BoolText(bool value) { return value ? "True" : "False"; }

void AppController::OnApplicationPause(bool paused) {
    Log::Info("HERO APPLICATION IS PAUSED {}", BoolText(paused));
    // Inside the editor the popup stays, so a developer can look at it.
    if (!Tools::Platform().editor) {
        Windows::ClosePopupWindow();
        Run(DeclinePopups());
    }
    // OnApplicationFocus writes the same flag, so the latest notice of either kind decides its
    // value.
    Focused = !paused;
    Log::Info("fffff{}", BoolText(Focused));
}

void AppController::OnApplicationFocus(bool focused) {
    Log::Info("HERO APPLICATION IS FOCUS {}", BoolText(focused));
    Focused = focused;
    Log::Info("fffff{}", BoolText(Focused));
}

Task AppController::DeclinePopups() {
    // Waits a frame first, since OnApplicationPause has just closed the popup itself; the loop
    // then catches popups that open afterwards.
    co_await NextFrame{};
    // Keeps the popup closed for about a second after a pause or resume.
    float countdown = 1.0f;
    while (countdown > 0.0f) {
        // The time is taken off before the close, so even a frame longer than a second gets one
        // close. With frames of 0.5 s the countdown goes 1.0, 0.5, 0.0 and the popup is closed
        // twice.
        countdown -= Engine::Instance().DeltaTime();
        Windows::ClosePopupWindow();
        co_await NextFrame{};
    }
}

void AppController::OnServerConnect(const Net::ConnectionPtr& connection) { OnServerConnected.Invoke(connection); }

void AppController::OnServerDisconnect(const Net::ConnectionPtr& connection) {
    OnServerDisconnected.Invoke(connection);
}

void AppController::OnStartServer() { OnServerStarted.Invoke(); }

void AppController::OnStopServer() { OnServerStoped.Invoke(); }

void AppController::OnClientConnect(const Net::ConnectionPtr& connection) { OnClientConnected.Invoke(connection); }

void AppController::OnClientDisconnect(const Net::ConnectionPtr& connection) {
    OnClientDisconnected.Invoke(connection);
}

void AppController::OnStopClient() { OnClientStoped.Invoke(); }
