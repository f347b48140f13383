#pragma once
// The process root: chooses the role, hosts every routine, holds the
// configuration and republishes the networking layer's callbacks.

#include "core/config.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"
#include "platform/routine/routines.h"
#include "platform/scene/ref.h"

#include <functional>

namespace Scene {
class Node;
}
#include <memory>
#include <string>
#include <vector>

class AppController {
public:
    static AppController* Instance;

    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    ::Config Config;
    bool Focused = true;
    // The root's scene object; the client's UI root "Canvas" hangs under it.
    Scene::Node* Node = nullptr;
    Scene::Node* Canvas = nullptr;
    // The battle scene's containers of unit figures (and the room object),
    // of projectiles and drops, and of area effects; set by that scene.
    Scene::Ref<Scene::Node> UnitsRoot;
    Scene::Ref<Scene::Node> ProjectilesRoot;
    Scene::Ref<Scene::Node> AreaEffectsRoot;
    // The per-unit state-machine templates (graph assets): for player units,
    // and for bots and monsters.
    std::string UnitFSM = "data/graphs/unit_player.json";
    std::string oldFsm = "data/graphs/unit_bot.json";

    // Routines hosted by the root; they never stop with a scene object.
    static RoutineHandle Run(Task routine);
    static void Stop(RoutineHandle handle);

    bool IsProduction() const { return Config.IsProduction; }
    bool IsDevelopment() const { return !Config.IsProduction; }
    std::string GetServerAddress() const { return Config.ServerAddress; }
    std::string GetApiRoot() const;
    // Holds the password: never log it.
    std::string GetDBConnectionString() const;

    // A new default-constructed object of the named class, or null.
    static std::shared_ptr<Reflect::Object> GetInstance(const std::string& strFullyQualifiedName);

    void DebugDisconnect();
    void DebugConnect();
    Task BackgroundCouroutine();

    // Application notices from the platform.
    void OnApplicationQuit();
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);

    // Networking callbacks: the layer's default handling has run; these
    // raise the static events.
    void OnServerConnect(const Net::ConnectionPtr& connection);
    void OnServerDisconnect(const Net::ConnectionPtr& connection);
    void OnStartServer();
    void OnStopServer();
    void OnClientConnect(const Net::ConnectionPtr& connection);
    void OnClientDisconnect(const Net::ConnectionPtr& connection);
    void OnStopClient();

    static Multicast<> OnApplicationDidForeground;
    static Multicast<> OnApplicationDidBackground;
    static Multicast<> OnApplicationDidQuit;
    // Declared for the debug key's callers; nothing sets or raises it.
    static std::function<void()> DebugDisconnectAction;
    static Multicast<const Net::ConnectionPtr&> OnServerConnected;
    static Multicast<const Net::ConnectionPtr&> OnServerDisconnected;
    static Multicast<> OnServerStarted;
    static Multicast<> OnServerStoped;
    static Multicast<const Net::ConnectionPtr&> OnClientConnected;
    static Multicast<const Net::ConnectionPtr&> OnClientDisconnected;
    static Multicast<> OnClientStoped;
    // Drops every subscriber of the events above and the debug action, so a
    // test leaves none behind. Instance stays: the living root owns it.
    static void ResetStatics();

    // The platform's connection inactivity timeout, in seconds.
    float ConnectionTimeout = 10000.0f;

    // The networking layer; its seven callbacks call the methods above.
    Net::NetworkManager& Network();

private:
    Task DeclinePopups();
    std::unique_ptr<Net::NetworkManager> network_;
};
