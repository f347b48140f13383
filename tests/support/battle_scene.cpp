/*
 * Brings up a battle scene for a test and turns the resulting objects into text the test can
 * compare. SetUp fills the process-wide world, resources and manager registry, then loads the
 * scene; TearDown empties them again, because they outlive the fixture. Connect and
 * ConnectRegistered start a server and a client in the same process and keep the server's end in
 * server, which Feed writes to. The figure and scene helpers work on the driver's printed dump, so
 * they depend on its line layout.
 */
#include "tests/support/battle_scene.h"
#include "tests/persistence/definitions/sample.h"

#include "client/battle/animation_events.h"
#include "client/shell/canvas_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "core/serialize_provider.h"
#include "platform/wire/wire.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/net/network_manager.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"

#include <cstdlib>
#include <map>
#include <fstream>
#include <sstream>

// The managers are registered before the scene is loaded, so whatever the load or the first frame
// looks up is already there. A failed ASSERT leaves only this method; TearDown still runs and has
// to cope with a half-built fixture.
void BattleSceneFixture::SetUp() {
    EngineFixture::SetUp();
    Tools::Platform() = Tools::PlatformFacts{};
    Scene::World::Instance().Reset("Main");
    Scene::Resources::Instance().Reset();
    ClientShell::Register();
    root = std::make_unique<AppController>();
    auto definitions = std::make_shared<Managers::Definitions>();
    auto document = Managers::Definitions::Load(SampleDocument::Text());
    ASSERT_NE(document, nullptr);
    definitions->SetLoaded(document);
    ManagersContainer::RegisterManager(definitions);
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::AnimationEvents>());
    // Borrowed from the registry, so it must not be used once TearDown has unregistered the
    // managers.
    visuals = App::Manager<Managers::Visualizers>();
    CanvasController::Screen = CanvasController::ScreenTo = "Battle";
    Scene::Scenes::Instance().Load("Battle");
    // UnitsRoot is checked only after one frame, which gives the freshly loaded scene a chance to
    // start.
    Step();
    ASSERT_TRUE(root->UnitsRoot);
}

// sceneFrames is static, so without this reset a test that turned it on would change the next one.
// The connection and the client go while root, whose network they use, still exists.
void BattleSceneFixture::TearDown() {
    sceneFrames = false;
    commands.clear();
    server.reset();
    client.reset();
    ManagersContainer::UnregisterAll();
    ClientShell::Reset();
    Scene::World::Instance().Reset();
    root.reset();
    AppController::ResetStatics();
    Scene::Resources::Instance().Reset();
    EngineFixture::TearDown();
}

// The port is read back from the server once it has started, and only then given to the client
// through the shared configuration. Exactly one connection is accepted, so server is certain to be
// this client's other end. On failure, what was started stays up until TearDown.
bool BattleSceneFixture::Connect() {
    root->Config.ServerAddress = "127.0.0.1";
    root->Network().settings.Transport = Net::TransportKind::Memory;
    if (!root->Network().StartServer()) return false;
    root->Config.ServerPort = root->Network().GetServer().ListeningPort();
    client = std::make_unique<Managers::Client>();
    client->Init();
    client->StartClient();
    Step(3);
    if (!client->Connected() || root->Network().GetServer().Connections().size() != 1) return false;
    server = root->Network().GetServer().Connections()[0];
    return true;
}

// Unlike Connect, the client lives in the registry and is reached through App::Client(), so the
// client member stays null. The command handler is added last; a command that arrives during the
// three connecting frames is not recorded.
bool BattleSceneFixture::ConnectRegistered() {
    root->Config.ServerAddress = "127.0.0.1";
    root->Network().settings.Transport = Net::TransportKind::Memory;
    if (!root->Network().StartServer()) return false;
    root->Config.ServerPort = root->Network().GetServer().ListeningPort();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    App::Client()->StartClient();
    Step(3);
    if (!App::Client()->Connected() || root->Network().GetServer().Connections().size() != 1) return false;
    server = root->Network().GetServer().Connections()[0];
    root->Network().GetServer().RegisterHandler(
        CommandMessage::MessageId,
        [this](const Net::NetworkMessage& m) {
            // Decoding takes two stages: the wire body gives an envelope, and the envelope's bytes
            // give the object. A message that fails either stage is dropped and reason is
            // discarded, so an absent command may also mean an undecodable one.
            CommandMessage envelope;
            Wire::Reader reader(m.body);
            if (!envelope.Deserialize(reader) || !envelope.Value) return;
            SerializeProviderBinaryFormatter provider;
            std::string reason;
            if (auto object = provider.TryDeserialize(*envelope.Value, reason)) commands.push_back(object);
        },
        false);
    return true;
}

// Without a connection this does nothing and reports nothing, so a test should check the result of
// Connect first. No frame is stepped here.
void BattleSceneFixture::Feed(std::uint16_t id, const std::vector<std::uint8_t>& body) {
    if (server) server->Send(id, body, Net::ReliableChannel);
}

void BattleSceneFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Frames(1, Frame);
        // The manager is looked up anew in each pass, so the loop also works when none is
        // registered. The scene's update comes after the engine frame.
        if (auto* scene = App::Manager<Managers::Visualizers>(); scene && sceneFrames) scene->Update();
    }
}

// Adding one half rounds to the nearest frame: 0.04 s is 1.2 frames, 1.7 after the addition, and
// runs 1. Plain truncation could lose a frame when a quotient lands just under a whole number.
// Anything clearly shorter than half a frame, such as 0.01 s, runs none.
void BattleSceneFixture::Run(float seconds) { Step(static_cast<int>(seconds / Frame + 0.5f)); }

std::shared_ptr<Entites::UnitVisualizer> BattleSceneFixture::Character(std::int16_t id, int characterClass, int gender,
                                                                       float x, bool invert, bool usePool,
                                                                       std::uint8_t relation) {
    // Both position arguments are the same point on the x axis.
    return std::make_shared<Entites::UnitVisualizer>(id, Scene::Vec3{x, 0, 0}, Scene::Vec3{x, 0, 0}, characterClass,
                                                     gender, invert, usePool, relation);
}

const Definitions::Monster* BattleSceneFixture::MonsterRow(int monsterId) {
    return App::Definitions() ? App::Definitions()->MapMonsters.Get(monsterId) : nullptr;
}

// An unknown monster ID, or no definitions, gives null instead of a figure, so callers must check
// before using it.
std::shared_ptr<Entites::MonsterVisualizer> BattleSceneFixture::Monster(std::int16_t id, int monsterId, float x) {
    const Definitions::Monster* row = MonsterRow(monsterId);
    if (!row) return nullptr;
    return std::make_shared<Entites::MonsterVisualizer>(id, *row, Scene::Vec3{x, 0, 0}, Scene::Vec3{x, 0, 0}, false,
                                                        false);
}

std::string BattleSceneFixture::Dump(const Entites::EntityVisualizer& figure) { return UI::Driver::Dump(figure.Root.Get()); }

// Returns the first match in dump order without its indentation, or an empty string.
std::string BattleSceneFixture::Line(const Scene::Node* root, const std::string& name) {
    std::istringstream dump(UI::Driver::Dump(root));
    for (std::string line; std::getline(dump, line);) {
        const auto start = line.find_first_not_of(' ');
        // The name must be followed by a space or the end of the line: "Player" finds "Player
        // tracks=[...]" but not "PlayerShadow".
        if (start != std::string::npos && line.compare(start, name.size(), name) == 0 &&
            (line.size() == start + name.size() || line[start + name.size()] == ' ')) {
            return line.substr(start);
        }
    }
    return {};
}

// Reads only the first line of the dump, which is the node itself, so a child's tracks are never
// mistaken for its own. Empty when that line lists no tracks.
std::string BattleSceneFixture::Tracks(const Scene::Node* node) {
    const std::string dump = UI::Driver::Dump(node);
    const std::string first = dump.substr(0, dump.find('\n'));
    const auto start = first.find("tracks=[");
    if (start == std::string::npos) return {};
    const auto end = first.find(']', start);
    // 8 is the length of "tracks=[", so the result starts just behind the bracket and stops before
    // the closing one.
    return first.substr(start + 8, end - start - 8);
}

// Relies on track 0 being listed first; otherwise the result is empty. In "0:Attack,4:ice01 done"
// the comma is at index 8, so 6 characters from index 2 give "Attack".
std::string BattleSceneFixture::Body(const Entites::EntityVisualizer& figure) {
    const std::string tracks = Tracks(figure.Root ? figure.Root->Find("Player") : nullptr);
    if (tracks.rfind("0:", 0) != 0) return {};
    return tracks.substr(2, tracks.find(',') == std::string::npos ? std::string::npos : tracks.find(',') - 2);
}

namespace {

// One line per object: its path from the scene root, then what the test
// driver shows of the object itself.
void PathDump(const Scene::Node* node, const std::string& parent, std::string& out) {
    const std::string path = parent.empty() ? node->Name() : parent + "/" + node->Name();
    std::string own = UI::Driver::Dump(node);
    own = own.substr(0, own.find('\n'));
    // The printed line starts with the node's name, which the path already ends with, so it is cut
    // off here. The min keeps substr from throwing if the line is shorter than the name.
    out += path + own.substr(std::min(own.size(), node->Name().size())) + "\n";
    for (std::size_t i = 0; i < node->ChildCount(); ++i) PathDump(node->Child(i), path, out);
}

}  // namespace

// Roots of the persistent level come first, then those of the other levels, each parent before its
// children. The l test lets a null level pass as empty.
std::string BattleSceneFixture::SceneDump() {
    std::string out;
    auto& world = Scene::World::Instance();
    auto level = [&out](const Scene::Level* l) {
        for (std::size_t i = 0; l && i < l->RootCount(); ++i) PathDump(l->RootAt(i), "", out);
    };
    level(world.PersistentLevel());
    for (std::size_t i = 0; i < world.LevelCount(); ++i) level(world.LevelAt(i));
    return out;
}

// Compares lines as counted sets. With A, A, B before and A, B, A, A, C after, the result is the
// third A and C. Vanished lines are not reported, and an object whose printed state changed counts
// as added.
std::vector<std::string> BattleSceneFixture::Added(const std::string& before, const std::string& after) {
    std::map<std::string, int> held;
    std::istringstream old(before);
    for (std::string line; std::getline(old, line);) ++held[line];
    std::vector<std::string> out;
    std::istringstream now(after);
    for (std::string line; std::getline(now, line);) {
        auto it = held.find(line);
        if (it != held.end() && it->second > 0) {
            --it->second;
            continue;
        }
        out.push_back(line);
    }
    return out;
}
