#include "core/client.h"

#include "core/app_controller.h"
#include "core/messages/message.h"
#include "core/serialize_provider.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "tests/support/engine_fixture.h"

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

// Records what the client asks of the shell.
class FakeShell : public Managers::ClientShell {
public:
    std::string scene = "Lobby";
    std::string screen = "Lobby";
    std::optional<std::string> account, character;
    bool windowShown = false;
    std::vector<std::string> calls;

    std::string ActiveScene() override { return scene; }
    std::string Screen() override { return screen; }
    void SetScreen(const std::string& s) override { calls.push_back("screen " + s); }
    std::optional<std::string> AccountName() override { return account; }
    std::optional<std::string> CharacterName() override { return character; }
    void SetReconnectContent(const std::string& a, const std::optional<std::string>& c) override {
        calls.push_back("content " + a + "/" + c.value_or("-"));
    }
    void ShowReconnectWindow() override { calls.push_back("show reconnect"); }
    void CloseReconnectWindow() override { calls.push_back("close reconnect"); }
    bool ReconnectWindowShown() override { return windowShown; }
    void ForceCloseFader() override { calls.push_back("close fader"); }
    std::string LocalizedText(const std::string& key) override { return "text of " + key; }
    void ShowAlert(const std::string& text, int code) override {
        calls.push_back("alert " + std::to_string(code) + " " + text);
    }
    std::optional<std::string> DefinitionText(const std::string& key) override { return "definition " + key; }
    void ShowCharacterError(const std::string& text) override { calls.push_back("error " + text); }
    std::optional<std::string> ReconnectToken() override { return std::string("tok"); }
};

class ClientTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tools::Platform().editor = false;
        eventsRun = 0;
        root = std::make_unique<AppController>();
        root->Config.ServerAddress = "127.0.0.1";
        root->Config.ServerPort = 0;
        root->Network().settings.Transport = Net::TransportKind::Memory;
        Managers::Client::Shell = &shell;
        client = std::make_unique<Managers::Client>();
        client->Init();
    }

    void TearDown() override {
        client.reset();
        Managers::Client::Shell = nullptr;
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

    Net::Settings settings;
    FakeShell shell;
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
        std::vector<std::string> calls;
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
        {"signed in with a character", "Lobby", false, "acc", "hero", false,
         {"content acc/hero", "show reconnect"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.calls.clear();
        shell.scene = c.scene;
        shell.account = c.account;
        shell.character = c.character;
        Tools::Platform().editor = c.editor;
        client->Connecting = false;
        root->Network().StopClient();
        if (c.reconnectCommand) {
            client->Send(ClientReconnectProbeCommand());
        } else {
            client->Send(ClientTestCommand());
        }
        EXPECT_EQ(shell.calls, c.calls);
        EXPECT_EQ(client->Connecting, c.connecting);
    }
}

TEST_F(ClientTest, SendWithConnectionGoesToTheServerAndRecordsTheCommand) {
    std::vector<std::string> recorded;
    Managers::Client::RecordLastCommand = [&](const std::string& name) { recorded.push_back(name); };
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
    EXPECT_EQ(recorded, std::vector<std::string>{"ClientTestCommand"});
    EXPECT_TRUE(shell.calls.empty());
    Managers::Client::RecordLastCommand = nullptr;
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
        std::vector<std::string> calls;
        bool startsClient;
    };
    const std::vector<Case> cases{
        {"not signed in, main scene", true, "Main", std::nullopt, std::nullopt, {"show reconnect"}, false},
        {"not signed in, elsewhere", true, "Lobby", std::nullopt, std::nullopt, {"screen Offline"}, false},
        {"before character selection", true, "Lobby", "acc", std::nullopt, {}, true},
        {"in character creation", true, "Creation", "acc", std::nullopt, {"content acc/-", "show reconnect"}, false},
        {"with a character", true, "Lobby", "acc", "hero", {"content acc/hero", "show reconnect"}, false},
        {"failed attempt", false, "Lobby", "acc", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->Network().StopClient();
        shell.calls.clear();
        shell.scene = c.scene;
        shell.account = c.account;
        shell.character = c.character;
        auto connection = Detached();
        client->connection = c.held ? connection : nullptr;
        client->Connecting = !c.held;
        log.Clear();
        client->DisconnectHandler(connection);
        EXPECT_TRUE(log.Contains("Клиент отключился"));
        EXPECT_FALSE(client->Connected());
        EXPECT_EQ(shell.calls, c.calls);
        // Only a fresh attempt leaves Connecting set; a failed one clears it.
        EXPECT_EQ(client->Connecting, c.startsClient);
    }
}

TEST_F(ClientTest, AFailedAttemptLetsTheClientTryAgain) {
    shell.account = "acc";
    client->StartClient();
    EXPECT_TRUE(client->Connecting);
    Frames(3);
    EXPECT_TRUE(log.Contains("Клиент отключился"));
    EXPECT_FALSE(client->Connecting);
    EXPECT_TRUE(shell.calls.empty());
    // Now a server is there and the second attempt gets through.
    StartServer();
    client->StartClient();
    EXPECT_TRUE(client->Connecting);
    Frames(3);
    EXPECT_TRUE(client->Connected());
}

TEST_F(ClientTest, LostConnectionBeforeCharacterSelectionReconnectsAtOnce) {
    StartServer();
    shell.account = "acc";
    client->StartClient();
    Frames(3);
    ASSERT_TRUE(client->Connected());
    shell.calls.clear();
    root->Network().GetServer().Connections()[0]->Disconnect();
    Frames(3);
    // The client went straight back in without asking the player; the new
    // connection is a reconnection, so only the window is closed.
    EXPECT_EQ(shell.calls, std::vector<std::string>{"close reconnect"});
    EXPECT_EQ(root->Network().GetServer().Connections().size(), 1u);
    EXPECT_TRUE(client->Connected());
}

TEST_F(ClientTest, ReconnectionSendsTheScreenAndClosesTheFaderTwoSecondsLater) {
    StartServer();
    shell.account = "acc";
    shell.character = "hero";
    shell.screen = "Battle";
    client->StartClient();
    Frames(3);
    ASSERT_TRUE(client->Connected());
    EXPECT_EQ(shell.calls, std::vector<std::string>{"close reconnect"});
    Frames(2);
    if (Reflect::FindClass("ReconnectCommand")) {
        ASSERT_EQ(received.size(), 1u);
        const auto& object = *received[0];
        EXPECT_EQ(object.GetClass().fullName, "ReconnectCommand");
        const auto& cls = object.GetClass();
        // A text field, plain or nullable.
        auto text = [&](const char* name) -> std::string {
            const auto* f = cls.FindField(name);
            if (!f) return "?";
            const void* address = f->Get(cls.fromObject(const_cast<Reflect::Object*>(&object)));
            if (f->Type().kind == Reflect::Kind::String) return *static_cast<const std::string*>(address);
            const auto* held = static_cast<const std::string*>(f->Type().get(address));
            return held ? *held : "null";
        };
        EXPECT_EQ(text("Account"), "acc");
        EXPECT_EQ(text("Character"), "hero");
        EXPECT_EQ(text("scene"), "Battle");
        EXPECT_EQ(text("Token"), "tok");
    } else {
        EXPECT_TRUE(log.Contains("ReconnectCommand is not available"));
    }
    Frames(15, 0.1f);
    EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "close fader"), 0);
    Frames(6, 0.1f);
    EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "close fader"), 1);
}

TEST_F(ClientTest, BackgroundDropsTheConnectionAndStopForgetsIt) {
    StartServer();
    shell.account = "acc";
    shell.character = "hero";
    client->StartClient();
    Frames(3);
    ASSERT_TRUE(client->Connected());
    shell.calls.clear();
    AppController::OnApplicationDidBackground.Invoke();
    EXPECT_TRUE(log.Contains("!!!BACKGROUND!!!"));
    Frames(2);
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"content acc/hero", "show reconnect"}));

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
        std::vector<std::string> calls;
        bool startsClient;
    };
    const std::vector<Case> cases{
        {"no connection", false, false, false, "acc", "hero", true, {}, false},
        {"ready connection", true, true, false, "acc", "hero", true, {}, false},
        {"attempt under way", true, false, true, "acc", "hero", true, {}, true},
        {"not signed in", true, false, false, std::nullopt, std::nullopt, false, {"screen Offline"}, false},
        {"no character", true, false, false, "acc", std::nullopt, false, {}, true},
        {"window shown", true, false, false, "acc", "hero", true, {"content acc/hero", "show reconnect"}, false},
        {"window hidden", true, false, false, "acc", "hero", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->Network().StopClient();
        shell.calls.clear();
        shell.account = c.account;
        shell.character = c.character;
        shell.windowShown = c.windowShown;
        auto connection = Detached();
        connection->SetReady(c.ready);
        client->connection = c.held ? connection : nullptr;
        client->Connecting = c.connecting;
        log.Clear();
        AppController::OnApplicationDidForeground.Invoke();
        EXPECT_TRUE(log.Contains("!!!FOREGROUND!!!"));
        EXPECT_TRUE(log.Contains(std::string("!!!FOREGROUND connecting ") + (c.connecting ? "True" : "False") + " !!!"));
        EXPECT_EQ(log.Contains("!!!FOREGROUND isConnected False !!!"), c.held && !c.ready);
        EXPECT_EQ(shell.calls, c.calls);
        EXPECT_EQ(client->Connecting, c.startsClient);
        client->connection = nullptr;
    }
}

TEST_F(ClientTest, ReconnectErroredShowsTheOfflineScreen) {
    client->ReconnectErrored();
    EXPECT_EQ(shell.calls, std::vector<std::string>{"screen Offline"});
    EXPECT_EQ(client->Ping(), 0);
}
