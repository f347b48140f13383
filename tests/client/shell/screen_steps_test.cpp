/*
 * Runs the graph steps that switch the client between screens and checks what they leave behind:
 * visible widgets, loaded scenes, the requested screen and the log. Single steps are wrapped in a
 * one-state graph by Run, while the last test loads the client's graph file and lets SetScreen
 * drive it. The steps work on static state, such as Client::LoadScene::prev and the
 * CanvasController screen, so the fixture clears prev before and after a test.
 */
#include "client/battle/overlay_widgets.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/question_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/screen_steps.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "platform/graph/graph.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Adds to the shell fixture what the steps look up while they run: a visualizers manager, empty
// scenes under the names to be loaded, and a binder from JSON settings to step fields.
class ScreenStepsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        lobby = App::Manager<Managers::Lobby>();
        for (const char* name : {"Main", "Lobby", "Map", "Battle", "Character", "Creation"})
            Scene::Scenes::Instance().Register(name, [](Scene::Level&) {});
        // LoadScene loads nothing while prev is empty, so a name left by an earlier test would
        // turn a first run into a real load.
        Client::LoadScene::prev.clear();
        // The steps' settings bind as the client process binds them.
        Graph::SetSettingsBinder([](const nlohmann::json& settings, Reflect::Object& step, std::string& error) {
            Json::BindError bindError;
            // The binder takes an untyped pointer that must point at the concrete step, whose
            // address may differ from that of its Reflect::Object base. fromObject converts it
            // before the cast to void drops the type.
            const bool bound = Json::Bind(settings, static_cast<void*>(step.GetClass().fromObject(&step)),
                                          step.GetClass().Type(), &bindError);
            if (!bound) error = bindError.ToString();
            return bound;
        });
    }
    void TearDown() override {
        Client::LoadScene::prev.clear();
        ShellFixture::TearDown();
    }
    // Runs one graph step as the client graph holds it.
    static std::unique_ptr<Graph::Runner> Run(const nlohmann::json& step) {
        auto runner = std::make_unique<Graph::Runner>("test");
        std::string error;
        const nlohmann::json graph{{"start", "S"}, {"states", {{{"name", "S"}, {"actions", {step}}}}}};
        EXPECT_TRUE(runner->Load(graph, error)) << error;
        runner->Start();
        // The caller has to keep the runner if the step needs further updates; ignoring the result
        // destroys the graph right after Start.
        return runner;
    }
    // The GUI rows whose views the driver's dump lists as active.
    std::set<std::string> Shown() const {
        const std::string dump = UI::Driver::Dump(CanvasController::Instance->GetNode(), false);
        std::set<std::string> names;
        for (auto* row : gui->Rows()) {
            // The low-health overlay stays up through every close; its own
            // alpha hides it outside a battle.
            if (row == gui->BloodWidget.get()) continue;
            Scene::Node* node = row->ViewNode();
            // The name is searched as a substring of the whole dump, so a short name can also
            // match inside a longer one. The check for an active node is what keeps a hidden row
            // out in that case.
            if (node && node->ActiveInHierarchy() && dump.find(node->Name()) != std::string::npos) {
                names.insert(node->Parent()->Name() + "/" + node->Name());
            }
        }
        return names;
    }

    Managers::Lobby* lobby = nullptr;
};

// A case compares the whole set of visible rows, so a leftover widget fails just as a missing one
// does. With Invert true the step leaves its screen: LobbyScreen then keeps just BattleChatAlways,
// and BattleScreen keeps nothing.
TEST_F(ScreenStepsTest, EachStepShowsItsScreensWidgetsAfterTheReset) {
    struct Case {
        std::string step;
        bool invert;
        bool staff;
        std::set<std::string> shown;
    };
    const std::set<std::string> lobbyShown{
        "Overlay/BattleChatAlways", "Widgets/Achievements", "Widgets/Map",      "Widgets/Chests",
        "Widgets/Character",        "Widgets/Resources",    "Widgets/BattleChatMini", "Widgets/VipTab",
        "Widgets/PromoContainer",   "Overlay/HighPingTab",  "Overlay/AchievementLevel",
        "Widgets/LogoutTab",        "Widgets/Helper",
    };
    AppController development;
    auto withKill = lobbyShown;
    withKill.insert("Widgets/KillServer");
    const std::vector<Case> cases{
        {"Client.LobbyScreen", false, false, lobbyShown},
        {"Client.LobbyScreen", false, true, withKill},
        {"Client.LobbyScreen", true, false, {"Overlay/BattleChatAlways"}},
        {"Client.BattleScreen", false, false,
         {"Overlay/BattleChatAlways", "Overlay/BattleStatsTab", "Widgets/BattleItems", "Widgets/BattleSkills",
          "Widgets/BattleRoomSkills", "Widgets/UltimateSkill", "Widgets/BattleTimer", "Widgets/Pve"}},
        {"Client.BattleScreen", true, false, {}},
        {"Client.MapScreen", false, false,
         {"Widgets/RewardsBar", "Widgets/Map", "Widgets/LogoutTab", "Overlay/BattleChatAlways"}},
        {"Client.CharacterScreen", false, false,
         {"Widgets/Back", "Widgets/Panel", "Widgets/Tabs", "Widgets/Nickname", "Widgets/BaseAttributes"}},
        {"Client.ShopScreen", false, false, {"Overlay/BattleChatAlways", "Widgets/Shop"}},
        {"Client.BlacksmithScreen", false, false, {"Overlay/BattleChatAlways", "Widgets/Blacksmith"}},
        {"Client.ChestsScreen", false, false, {"Widgets/Chests", "Overlay/BattleChatAlways"}},
        {"Client.VipshopScreen", false, false, {"Overlay/BattleChatAlways"}},
        {"Client.CreationScreen", false, false, {}},
        {"Client.OfflineScreen", false, false, {"System/Offline", "Widgets/Fader"}},
    };
    for (const auto& c : cases) {
        lobby->Staff = c.staff;
        // Something of another screen is up before the step.
        gui->ShopWindow->Show();
        gui->QuestionWindow->Show();
        // The runner lives until the end of the pass, so the rows are read while the graph still
        // sits in its state.
        auto runner = Run({{"type", c.step}, {"Invert", c.invert}});
        EXPECT_FALSE(runner->CurrentState().empty());
        EXPECT_EQ(Shown(), c.shown) << c.step << " " << c.invert << " " << c.staff;
        gui->Reset();
        // The pop-up queue stays up through resets; each case starts without it.
        gui->AchievementLevel->ForceClose();
    }
    lobby->Staff = false;
}

// Covers effects beyond visibility. The lobby step fills the promo column and opens the arena
// window if its flag asks for it, clearing the flag. The character step creates the figure of unit
// 0 and gives the back button its action.
TEST_F(ScreenStepsTest, StepsWithMoreThanWidgets) {
    Log::Capture log;
    Models::CharacterPromo sold;
    sold.ID = 1;
    sold.Sold = true;
    Models::CharacterPromo open;
    open.ID = 2;
    lobby->Promos = {sold, open};
    gui->ArenaWindow->ShowAtEnterLobby = true;
    Run({{"type", "Client.LobbyScreen"}});
    // The column holds one tab, the unsold offer's.
    Scene::Node* column = gui->PromoContainerWidget->ViewNode()->Find("PromoContainer");
    ASSERT_NE(column, nullptr);
    std::size_t live = 0;
    // Destruction is deferred, so a removed tab can still be a child here and must not be counted.
    // The promo with Sold set gets no tab, which makes two promos yield 1.
    for (std::size_t i = 0; i < column->ChildCount(); ++i) live += column->Child(i)->IsDestroyQueued() ? 0 : 1;
    EXPECT_EQ(live, 1u);
    EXPECT_TRUE(gui->ArenaWindow->IsShown());
    EXPECT_FALSE(gui->ArenaWindow->ShowAtEnterLobby);

    gui->TabsWidget->PreviousTabType = 1;
    Run({{"type", "Client.CharacterScreen"}});
    EXPECT_TRUE(gui->EquipmentWidget->IsShown());
    EXPECT_NE(App::Manager<Managers::Visualizers>()->GetUnit(0), nullptr) << "the own figure";
    // The back widget adds up its actions and one click runs them all, so the step must leave
    // exactly one behind.
    ASSERT_EQ(gui->BackWidget->callback.Count(), 1u);
    gui->BackWidget->Click();
    EXPECT_EQ(CanvasController::ScreenTo, "Lobby");

    auto* visualizers = App::Manager<Managers::Visualizers>();
    Run({{"type", "Client.CharacterScreen"}, {"Invert", true}});
    Run({{"type", "Client.CreationScreen"}, {"Invert", true}});
    EXPECT_EQ(visualizers->GetUnit(0), nullptr) << "the figure leaves with the character screen";
    Run({{"type", "Client.VipshopScreen"}});
    Run({{"type", "Client.CreationScreen"}});
    EXPECT_TRUE(log.Contains("Vip scren entered"));
    EXPECT_TRUE(log.Contains("Creation scren entered"));
}

// With prev empty the step records its path and loads nothing, so the history stays empty. Later
// runs raise the preloader, load the scene and store its name in prev. The preloader goes down
// after a delay, so time has to pass before it is checked.
TEST_F(ScreenStepsTest, LoadSceneSkipsItsFirstRunThenLoadsAndUnloadsAdditively) {
    auto& scenes = Scene::Scenes::Instance();
    Log::Capture log;
    auto first = Run({{"type", "Client.LoadScene"}, {"Path", "Main"}});
    ClientFrames(1);
    EXPECT_EQ(first->CurrentState(), "S");
    EXPECT_EQ(Client::LoadScene::prev, "Main");
    EXPECT_TRUE(scenes.History().empty());

    auto lobbyLoad = Run({{"type", "Client.LoadScene"}, {"Path", "Lobby"}});
    // The line names prev first and the wanted scene second, so it also proves that the first run
    // stored Main.
    EXPECT_TRUE(log.Contains("------zMainz------zLobbyz------"));
    EXPECT_TRUE(log.Contains("Ini case"));
    EXPECT_TRUE(CanvasController::Instance->Preloder->ActiveSelf());
    ClientFrames(1);
    EXPECT_EQ(scenes.ActiveSceneName(), "Lobby");
    Seconds(0.6);
    EXPECT_FALSE(CanvasController::Instance->Preloder->ActiveSelf());

    // Mode 1 loads Map beside the current scene. An additive load removes nothing by itself, so
    // Lobby is gone only because the step unloads the previous scene too.
    Run({{"type", "Client.LoadScene"}, {"Path", "Map"}, {"Mode", 1}});
    ClientFrames(1);
    EXPECT_TRUE(scenes.IsLoaded("Map"));
    EXPECT_FALSE(scenes.IsLoaded("Lobby"));
    EXPECT_EQ(Client::LoadScene::prev, "Map");

    // The character scene's preloader clears 0.3 s later.
    Run({{"type", "Client.LoadScene"}, {"Path", "Character"}});
    // The same 0.6 s was enough for Lobby, so a preloader that is still up here shows the longer
    // delay.
    Seconds(0.6);
    EXPECT_TRUE(CanvasController::Instance->Preloder->ActiveSelf());
    Seconds(0.3);
    EXPECT_FALSE(CanvasController::Instance->Preloder->ActiveSelf());
}

// The checks sit on both sides of the two limits, counted from the start of the step: the window
// is still hidden at 4.9 s and up at 5.1 s, and the screen is still Lobby at 9.9 s and Offline at
// 10.4 s.
TEST_F(ScreenStepsTest, ReconnectShowsItsWindowAfterFiveSecondsAndGoesOfflineAfterTen) {
    AppController root;
    root.Config.ServerAddress = "127.0.0.1";
    root.Config.ServerPort = 0;
    root.Network().settings.Transport = Net::TransportKind::Memory;
    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    // Lobby is committed and given time to settle first, so the later change to Offline comes from
    // the reconnect step.
    CanvasController::SetScreen("Lobby");
    Seconds(0.5);
    auto runner = Run({{"type", "Client.Reconnect"}});
    Graph::Runner* graph = runner.get();
    const auto step = [&](double seconds) {
        // Adding up frame times in floating point can land just under the target and cost an extra
        // frame, so the bound is lowered by 1e-6. With a Frame of 1/30 s, 4.9 s takes 147 frames.
        for (double t = 0; t < seconds - 1e-6; t += Frame) {
            graph->Update(Frame);
            ClientFrames(1);
        }
    };
    step(4.9);
    EXPECT_FALSE(gui->ReconnectWindow->IsShown());
    step(0.2);
    EXPECT_TRUE(gui->ReconnectWindow->IsShown());
    step(4.8);
    EXPECT_EQ(CanvasController::ScreenTo, "Lobby");
    step(0.5);
    EXPECT_EQ(CanvasController::ScreenTo, "Offline");
    EXPECT_EQ(CanvasController::Screen, "Offline");
    // Runs while root is still in scope, so the managers are unregistered before the app
    // controller is destroyed.
    ManagersContainer::UnregisterAll();
}

}  // namespace

namespace {

// The client graph itself, from its connected state on: the committed
// screen drives the leaving and entering steps and the scene loads.
TEST_F(ScreenStepsTest, TheClientGraphFollowsEachCommittedScreen) {
    // Without the variable the graph is read relative to the working directory, as
    // ./data/graphs/client.json.
    const char* source = std::getenv("GAME_SOURCE_DIR");
    Graph::Runner graph("client.json");
    std::string error;
    ASSERT_TRUE(graph.LoadFile(std::string(source ? source : ".") + "/data/graphs/client.json", error)) << error;
    ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
    auto* input = App::Manager<Managers::Input>();
    input->isLobby = false;
    // Starting in Online passes over the states before it, so prev is set to Main by hand below.
    // Left empty, it would make the first LoadScene record Lobby without loading it.
    graph.SetStart("Online");
    graph.Start();
    Client::LoadScene::prev = "Main";
    const auto run = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-6; t += Frame) {
            graph.Update(Frame);
            ClientFrames(1);
        }
    };
    Log::Capture log;
    CanvasController::SetScreen("Lobby");
    run(1.0);
    EXPECT_EQ(graph.CurrentState(), "Lobby");
    EXPECT_EQ(Scene::Scenes::Instance().ActiveSceneName(), "Lobby");
    EXPECT_FALSE(gui->OverlayerWindow->cycle);
    EXPECT_TRUE(gui->MapWidget->IsShown());
    EXPECT_TRUE(input->isLobby);
    const std::vector<std::string> lobbyLines{
        "LSTRT_CANV Lobby", "LSTRT_MIDDLE   Lobby", "LSTRT Lobby", "<color=red>SetScreen: Lobby</color>",
        // The screen step's reset closes the video window too, which only writes its line.
        // The character card asks for the rating strip as it shows.
        // The tutorial's scene-load hook names the scene.
        "CLAMSY", "Showing da player rating", "------zMainz------zLobbyz------", "Ini case", "Loade: Lobby", "~~~~~~~~~~~~~~LOADED~~~~~~~~~~~~~~~~",
        "LEND Lobby",
    };
    // The reset also closes the arena window, whose close asks the back end
    // for the helps; this fixture has none, so that answer's warning comes
    // whenever the failed call returns.
    auto lines = log.Lines();
    // The exact comparison below covers order and number of lines, so a line that comes at no
    // fixed moment has to go first. rfind with position 0 matches at the start of a line and keeps
    // lines that merely contain the text.
    std::erase_if(lines, [](const std::string& line) { return line.rfind("Helps not read: ", 0) == 0; });
    EXPECT_EQ(lines, lobbyLines);

    log.Clear();
    CanvasController::SetScreen("Shop");
    run(1.0);
    EXPECT_EQ(graph.CurrentState(), "Shop");
    EXPECT_TRUE(gui->ShopWindow->IsShown());
    EXPECT_FALSE(gui->MapWidget->IsShown());
    EXPECT_FALSE(input->isLobby);
    EXPECT_TRUE(log.Contains("LEND Shop"));

    CanvasController::SetScreen("Character");
    // Screen changes inside SetScreen, before the graph has run; the graph's state and the scene
    // follow during the updates in run.
    EXPECT_EQ(CanvasController::Screen, "Character");
    run(1.0);
    EXPECT_EQ(graph.CurrentState(), "Character");
    EXPECT_TRUE(gui->BackWidget->IsShown());
    EXPECT_EQ(Scene::Scenes::Instance().ActiveSceneName(), "Character");
}

}  // namespace
