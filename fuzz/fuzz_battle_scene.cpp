// The client's bound fast-message handlers on arbitrary bytes, over the
// battle scene with units of both kinds: the first two bytes pick the
// message, the rest is its body, delivered over the in-memory transport as
// the server's frames are; a few frames of the scene then run. The scene
// must never crash, read out of bounds or divide by zero, whatever a body
// holds.

#include "battle/messages/show_unit_events.h"
#include "client/battle/animation_events.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float Frame = 1.0f / 30.0f;

struct Harness {
    std::unique_ptr<AppController> root;
    std::unique_ptr<Managers::Client> client;
    Net::ConnectionPtr server;
    int inputs = 0;
};
Harness* harness = nullptr;

void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Engine::Instance().Step(Frame);
        if (auto* scene = App::Manager<Managers::Visualizers>()) scene->Update();
    }
}

// Two heroes and two monsters, shown again whenever a body removed one.
void Populate() {
    auto* visuals = App::Manager<Managers::Visualizers>();
    for (std::int16_t id = 1; id <= 2; ++id) {
        if (visuals->GetUnit(id)) continue;
        ShowUnitEvent show;
        show.UnitID = id;
        show.Name = id == 1 ? "Ann" : "{0} Bo";
        show.Class = id == 1 ? 10 : 11;
        show.Health = 400;
        show.PosX = show.DefaultPosX = -2.0f * static_cast<float>(id);
        show.Relation = static_cast<std::uint8_t>(id - 1);
        show.Execute();
    }
    for (std::int16_t id = 3; id <= 4; ++id) {
        if (visuals->GetUnit(id)) continue;
        ShowMonsterEvent show;
        show.UnitID = id;
        show.Monster = id - 2;
        show.Health = 300;
        show.PosX = show.DefaultPosX = 2.0f * static_cast<float>(id - 2);
        show.Relation = 2;
        show.Execute();
    }
}

// Before the statics go: the managers hold routines of the shared
// scheduler. The rest stays reachable through the harness until the end.
void TearDown() {
    ManagersContainer::UnregisterAll();
    Routines::Shared().StopAll();
}

std::string Source() {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    return source ? source : ".";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsole(false);
    Tools::Platform() = Tools::PlatformFacts{};
    Scene::World::Instance().Reset("Main");
    Scene::Resources::Instance().Reset();
    Scene::Resources::Instance().SetTemplateFolder(Source() + "/data/templates");
    Scene::Node* canvas = Scene::Node::Create("Canvas");
    Scene::DontDestroyOnLoad(canvas);
    CanvasController::Attach(canvas);
    // An overlay without its view: every screen switch commits at once.
    Scene::Resources::Instance().RegisterTemplate("Windows/Overlayer", [] { return Scene::Node::CreateDetached("Overlayer"); });
    ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
    harness = new Harness;
    harness->root = std::make_unique<AppController>();
    std::ifstream in(Source() + "/data/definitions.json");
    std::stringstream text;
    text << in.rdbuf();
    auto definitions = std::make_shared<Managers::Definitions>();
    auto document = Managers::Definitions::Load(text.str());
    if (!document) std::abort();
    definitions->SetLoaded(document);
    ManagersContainer::RegisterManager(definitions);
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::AnimationEvents>());
    CanvasController::Screen = CanvasController::ScreenTo = "Battle";
    Scene::Scenes::Instance().Load("Battle");
    Step(1);
    auto& root = *harness->root;
    root.Config.ServerAddress = "127.0.0.1";
    root.Network().settings.Transport = Net::TransportKind::Memory;
    if (!root.Network().StartServer()) std::abort();
    root.Config.ServerPort = root.Network().GetServer().ListeningPort();
    harness->client = std::make_unique<Managers::Client>();
    harness->client->Init();
    harness->client->StartClient();
    Step(3);
    if (!harness->client->Connected() || root.Network().GetServer().Connections().size() != 1) std::abort();
    harness->server = root.Network().GetServer().Connections()[0];
    Populate();
    Step(1);
    std::atexit(TearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint16_t id = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::vector<std::uint8_t> body(data + 2, data + size);
    harness->server->Send(id, body, Net::ReliableChannel);
    Step(2);
    // A long run starts afresh now and then, so spawned copies stay few.
    if (++harness->inputs % 500 == 0) {
        App::Manager<Managers::Visualizers>()->RemoveAll();
        Step(1);
    }
    Populate();
    return 0;
}
