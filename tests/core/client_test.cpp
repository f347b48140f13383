#include "core/client.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reconnect_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "core/messages/notices.h"
#include "core/messages/sign_in.h"
#include "core/serialize_provider.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/money_control.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

int eventsRun = 0;

class ClientTestCommand : public ICommand {
public:
    int Value = 0;
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(ClientTestCommand, "ClientTestCommand", FIELD(Value))
};
REFLECT_DEFINE(ClientTestCommand)

class ClientReconnectProbeCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(ClientReconnectProbeCommand, "ClientReconnectProbeCommand")
};
REFLECT_DEFINE(ClientReconnectProbeCommand)

class ClientTestEvent : public IEvent {
public:
    void Execute() override { ++eventsRun; }
    REFLECT(ClientTestEvent, "ClientTestEvent")
};
REFLECT_DEFINE(ClientTestEvent)

class ClientTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tools::Platform().editor = false;
        eventsRun = 0;
        Scene::World::Instance().Reset("Lobby");
        ClientShell::Register();
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
        root = std::make_unique<AppController>();
        root->Config.ServerAddress = "127.0.0.1";
        root->Config.ServerPort = 0;
        root->Network().settings.Transport = Net::TransportKind::Memory;
        client = std::make_unique<Managers::Client>();
        client->Init();
    }

    void TearDown() override {
        client.reset();
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        Scene::World::Instance().Reset();
        root.reset();
        Tools::Platform().editor = false;
        EngineFixture::TearDown();
    }

    // A server on the root's own network manager, in memory.
    void StartServer() {
        ASSERT_TRUE(root->Network().StartServer());
        root->Config.ServerPort = root->Network().GetServer().ListeningPort();
        root->Network().GetServer().RegisterHandler(CommandMessage::MessageId, [this](const Net::NetworkMessage& m) {
            CommandMessage envelope;
            Wire::Reader r(m.body);
            envelope.Deserialize(r);
            SerializeProviderBinaryFormatter provider;
            received.push_back(provider.Deserialize(*envelope.Value));
        });
    }

    Net::ConnectionPtr Detached() {
        return std::make_shared<Net::Connection>(nullptr, 0, nullptr, settings);
    }

    // What the client showed: the screen it switched to and the reconnect
    // window with its content; cleared for the next step.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        if (!CanvasController::Screen.empty()) shown.push_back("screen " + CanvasController::Screen);
        const auto& window = *gui->ReconnectWindow;
        if (window.IsShown()) shown.push_back("reconnect " + window.Account + "/" + window.Character.value_or("-"));
        return shown;
    }
    void ClearShown() {
        CanvasController::Screen.clear();
        gui->ReconnectWindow = std::make_shared<ReconnectWindowController>();
    }
    void SignIn(const std::optional<std::string>& account, const std::optional<std::string>& character) {
        lobby->AccName = account;
        lobby->Name = character;
    }

    Net::Settings settings;
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
    std::unique_ptr<AppController> root;
    std::unique_ptr<Managers::Client> client;
    std::vector<std::shared_ptr<Reflect::Object>> received;
    Log::Capture log;
};

}  // namespace

TEST_F(ClientTest, SendWithoutConnectionDecidesBySceneAndSignIn) {
    struct Case {
        const char* name;
        std::string scene;
        bool reconnectCommand;
        std::optional<std::string> account, character;
        bool editor;
        std::vector<std::string> shown;
        bool connecting;
    };
    const std::vector<Case> cases{
        {"reconnect command in creation", "Creation", true, std::nullopt, std::nullopt, false, {}, false},
        {"other command in creation", "Creation", false, std::nullopt, std::nullopt, false, {"screen Offline"}, false},
        {"main scene", "Main", false, "acc", "hero", false, {}, false},
        {"not signed in", "Lobby", false, std::nullopt, std::nullopt, false, {"screen Offline"}, false},
        {"empty account name", "Lobby", false, "", std::nullopt, false, {"screen Offline"}, false},
        {"no character yet", "Lobby", false, "acc", std::nullopt, false, {}, true},
        {"in host mode", "Lobby", false, "acc", "hero", true, {}, false},
        {"signed in with a character", "Lobby", false, "acc", "hero", false, {"reconnect acc/hero"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearShown();
        Scene::World::Instance().Reset(c.scene);
        SignIn(c.account, c.character);
        Tools::Platform().editor = c.editor;
        client->Connecting = false;
        root->Network().StopClient();
        if (c.reconnectCommand) {
            client->Send(ClientReconnectProbeCommand());
        } else {
            client->Send(ClientTestCommand());
        }
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(client->Connecting, c.connecting);
    }
}

TEST_F(ClientTest, WithoutTheShellsManagersTheClientShowsOnlyTheScreen) {
    ManagersContainer::UnregisterAll();
    client->Send(ClientTestCommand());
    EXPECT_EQ(CanvasController::Screen, "Offline");
    client->DisconnectHandler(Detached());
    AppController::OnApplicationDidForeground.Invoke();
    EXPECT_FALSE(client->Connecting);
}

TEST_F(ClientTest, SendWithConnectionGoesToTheServerAndRecordsTheCommand) {
    MoneyControl tracker;
    MoneyControl::instance = &tracker;
    StartServer();
    client->StartClient();
    EXPECT_TRUE(client->Connecting);
    Frames(3);
    ASSERT_TRUE(client->Connected());
    EXPECT_FALSE(client->Connecting);
    EXPECT_TRUE(log.Contains("Клиент успешно подключился"));
    ClientTestCommand command;
    command.Value = 17;
    client->Send(command);
    Frames(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(dynamic_cast<ClientTestCommand&>(*received[0]).Value, 17);
    EXPECT_EQ(AnalyticsController::lastCommand, "ClientTestCommand");
    EXPECT_EQ(tracker.firstCommand, "ClientTestCommand");
    EXPECT_EQ(tracker.GetPars(), "|Value:17") << "a copy: the command sent may be gone";
    // The liveness messages are no cause of a currency change.
    client->Send(PongCommand());
    EXPECT_EQ(AnalyticsController::lastCommand, "PongCommand");
    EXPECT_EQ(tracker.firstCommand, "ClientTestCommand");
    EXPECT_EQ(tracker.GetPars(), "|Value:17");
    EXPECT_TRUE(Shown().empty());
    MoneyControl::instance = nullptr;
}

TEST_F(ClientTest, EventsFromTheServerRunAtOnce) {
    StartServer();
    client->StartClient();
    Frames(3);
    ASSERT_EQ(root->Network().GetServer().Connections().size(), 1u);
    auto serverSide = root->Network().GetServer().Connections()[0];
    SerializeProviderBinaryFormatter provider;
    EventMessage envelope;
    envelope.Value = provider.Serialize(ClientTestEvent());
    std::vector<std::uint8_t> body;
    Wire::Writer w(body);
    envelope.Serialize(w);
    serverSide->Send(EventMessage::MessageId, body);
    serverSide->Send(EventMessage::MessageId, std::vector<std::uint8_t>{4, 9, 9, 9});
    Frames(2);
    EXPECT_EQ(eventsRun, 1);
    EXPECT_TRUE(log.ContainsPart("Failed to deserialize. Reason: "));
    EXPECT_TRUE(client->Connected());
}

TEST_F(ClientTest, EditorLogsTheSizeOfEachCommandButPongs) {
    Tools::Platform().editor = true;
    StartServer();
    client->StartClient();
    Frames(3);
    client->Send(ClientTestCommand());
    EXPECT_TRUE(log.ContainsPart("<color=blue>ClientTestCommand: "));
    EXPECT_TRUE(log.ContainsPart(" bytes</color>"));
}

TEST_F(ClientTest, DisconnectionDecidesByWhatIsKnownOfThePlayer) {
    struct Case {
        const char* name;
        bool held;
        std::string scene;
        std::optional<std::string> account, character;
        std::vector<std::string> shown;
        bool startsClient;
    };
    const std::vector<Case> cases{
        // The window keeps whatever content it had: none here.
        {"not signed in, main scene", true, "Main", std::nullopt, std::nullopt, {"reconnect /-"}, false},
        {"not signed in, elsewhere", true, "Lobby", std::nullopt, std::nullopt, {"screen Offline"}, false},
        {"before character selection", true, "Lobby", "acc", std::nullopt, {}, true},
        {"in character creation", true, "Creation", "acc", std::nullopt, {"reconnect acc/-"}, false},
        {"with a character", true, "Lobby", "acc", "hero", {"reconnect acc/hero"}, false},
        {"failed attempt", false, "Lobby", "acc", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->Network().StopClient();
        ClearShown();
        Scene::World::Instance().Reset(c.scene);
        SignIn(c.account, c.character);
        auto connection = Detached();
        client->connection = c.held ? connection : nullptr;
        client->Connecting = !c.held;
        log.Clear();
        client->DisconnectHandler(connection);
        EXPECT_TRUE(log.Contains("Клиент отключился"));
        EXPECT_FALSE(client->Connected());
        EXPECT_EQ(Shown(), c.shown);
        // Only a fresh attempt leaves Connecting set; a failed one clears it.
        EXPECT_EQ(client->Connecting, c.startsClient);
    }
}

TEST_F(ClientTest, AFailedAttemptLetsTheClientTryAgain) {
    SignIn("acc", std::nullopt);
    client->StartClient();
    EXPECT_TRUE(client->Connecting);
    Frames(3);
    EXPECT_TRUE(log.Contains("Клиент отключился"));
    EXPECT_FALSE(client->Connecting);
    EXPECT_TRUE(Shown().empty());
    // Now a server is there and the second attempt gets through.
    StartServer();
    client->StartClient();
    EXPECT_TRUE(client->Connecting);
    Frames(3);
    EXPECT_TRUE(client->Connected());
}

TEST_F(ClientTest, LostConnectionBeforeCharacterSelectionReconnectsAtOnce) {
    StartServer();
    SignIn("acc", std::nullopt);
    client->StartClient();
    Frames(3);
    ASSERT_TRUE(client->Connected());
    gui->ReconnectWindow->Show();
    // This client stands apart from the registry: its attempts stand for
    // the window's own retry, after which the window obeys a close.
    gui->ReconnectWindow->fromUser = true;
    root->Network().GetServer().Connections()[0]->Disconnect();
    Frames(3);
    // The client went straight back in without asking the player; the new
    // connection is a reconnection, so only the window is closed.
    EXPECT_FALSE(gui->ReconnectWindow->IsShown());
    EXPECT_TRUE(CanvasController::Screen.empty());
    EXPECT_EQ(root->Network().GetServer().Connections().size(), 1u);
    EXPECT_TRUE(client->Connected());
}

TEST_F(ClientTest, ReconnectionSendsTheKeptTokenAndTheScreenAndClosesTheFaderTwoSecondsLater) {
    struct Case {
        const char* name;
        std::optional<std::string> token;  // the one the sign-in handed out
        std::optional<std::string> character;
        std::optional<std::string> sent;
    };
    const std::vector<Case> cases{
        {"with a character", "tok-1", "hero", "tok-1"},
        {"before a selection", "tok-2", std::nullopt, "tok-2"},
        {"no token handed out", std::nullopt, "hero", std::nullopt},
    };
    StartServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->Network().StopClient();
        Frames(1);
        ClientShell::Reset();
        received.clear();
        LoggedEvent logged;
        logged.AccName = "acc";
        logged.ReconnectToken = c.token;
        logged.Execute();
        lobby->Name = c.character;
        CanvasController::SetScreen("Battle");
        gui->ReconnectWindow->Show();
        gui->ReconnectWindow->fromUser = true;
        gui->FaderWidget->Show();
        client->Connecting = false;
        client->StartClient();
        Frames(3);
        ASSERT_TRUE(client->Connected());
        EXPECT_FALSE(gui->ReconnectWindow->IsShown());
        Frames(2);
        std::shared_ptr<ReconnectCommand> reconnect;
        for (auto& object : received)
            if (auto r = std::dynamic_pointer_cast<ReconnectCommand>(object)) reconnect = r;
        ASSERT_NE(reconnect, nullptr);
        EXPECT_EQ(reconnect->Account, "acc");
        EXPECT_EQ(reconnect->Character, c.character);
        EXPECT_EQ(reconnect->scene, "Battle");
        EXPECT_EQ(reconnect->Token, c.sent);
        Frames(15, 0.1f);
        EXPECT_TRUE(gui->FaderWidget->IsShown());
        Frames(6, 0.1f);
        EXPECT_FALSE(gui->FaderWidget->IsShown());
    }
}

TEST_F(ClientTest, BackgroundDropsTheConnectionAndStopForgetsIt) {
    StartServer();
    SignIn("acc", "hero");
    client->StartClient();
    Frames(3);
    ASSERT_TRUE(client->Connected());
    ClearShown();
    AppController::OnApplicationDidBackground.Invoke();
    EXPECT_TRUE(log.Contains("!!!BACKGROUND!!!"));
    Frames(2);
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(Shown(), std::vector<std::string>{"reconnect acc/hero"});

    client->StartClient();
    Frames(3);
    ASSERT_TRUE(client->Connected());
    log.Clear();
    client->StopClient();
    EXPECT_TRUE(log.Contains("Клиент отключился"));
    EXPECT_FALSE(client->Connected());
    EXPECT_FALSE(root->Network().GetClient().HasHandler(EventMessage::MessageId));
}

TEST_F(ClientTest, ForegroundActsOnlyOnAHeldConnectionThatIsNotReady) {
    struct Case {
        const char* name;
        bool held, ready, connecting;
        std::optional<std::string> account, character;
        bool windowShown;
        std::vector<std::string> shown;
        bool startsClient;
    };
    const std::vector<Case> cases{
        {"no connection", false, false, false, "acc", "hero", true, {"reconnect old/-"}, false},
        {"ready connection", true, true, false, "acc", "hero", true, {"reconnect old/-"}, false},
        {"attempt under way", true, false, true, "acc", "hero", true, {"reconnect old/-"}, true},
        {"not signed in", true, false, false, std::nullopt, std::nullopt, false, {"screen Offline"}, false},
        {"no character", true, false, false, "acc", std::nullopt, false, {}, true},
        {"window shown", true, false, false, "acc", "hero", true, {"reconnect acc/hero"}, false},
        {"window hidden", true, false, false, "acc", "hero", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->Network().StopClient();
        ClearShown();
        SignIn(c.account, c.character);
        // A window shown earlier, with the content it had then.
        gui->ReconnectWindow->SetContent("old", std::nullopt);
        if (c.windowShown) gui->ReconnectWindow->Show();
        auto connection = Detached();
        connection->SetReady(c.ready);
        client->connection = c.held ? connection : nullptr;
        client->Connecting = c.connecting;
        log.Clear();
        AppController::OnApplicationDidForeground.Invoke();
        EXPECT_TRUE(log.Contains("!!!FOREGROUND!!!"));
        EXPECT_TRUE(log.Contains(std::string("!!!FOREGROUND connecting ") + (c.connecting ? "True" : "False") + " !!!"));
        EXPECT_EQ(log.Contains("!!!FOREGROUND isConnected False !!!"), c.held && !c.ready);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(client->Connecting, c.startsClient);
        client->connection = nullptr;
    }
}

TEST_F(ClientTest, ReconnectErroredShowsTheOfflineScreen) {
    client->ReconnectErrored();
    EXPECT_EQ(Shown(), std::vector<std::string>{"screen Offline"});
    EXPECT_EQ(client->Ping(), 0);
}

namespace {

class SendPathTest : public ShellFixture {};

// The driver sees every command the client sends, connected or not.
TEST_F(SendPathTest, EveryCommandReachesTheDriver) {
    Managers::Client client;
    client.Init();
    UI::Driver::Commands sent;
    ReconnectCommand reconnect;
    client.Send(reconnect);
    client.Send(reconnect);
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"ReconnectCommand", "ReconnectCommand"}));
    client.Uninit();
}

}  // namespace
