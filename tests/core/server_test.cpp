/*
 * Runs the game server against peers in the same process and checks what commands do, which
 * connections receive events, and what the traffic logs contain. Peers send serialized commands in
 * envelopes; the server's handler rebuilds and executes them, and the test commands note their
 * sender in one shared list. Nothing moves between the two sides until frames are run, so tests
 * queue, call Frames, then look. The order in the fixture matters: settings before the server
 * starts, players before lines can be logged per character, and managers gone before the network
 * root.
 */
#include "core/server.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "core/messages/notices.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/serialize_provider.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/net/network_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/event_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// Filled by the test commands with the server-side connection and a number that tells them apart.
// It outlives a test, so SetUp clears it.
std::vector<std::pair<Net::ConnectionPtr, int>> executed;

class ServerTestRecord {
public:
    int A = 0;
    REFLECT(ServerTestRecord, "Tests.ServerTestRecord", FIELD(A))
};
REFLECT_DEFINE(ServerTestRecord)

class ServerTestCommand : public ICommand {
public:
    // Reflected constants are logged with the fields, so this one heads the payload in the log
    // test below.
    static constexpr int FirstConstant = 3011;
    int Count = 5;
    // A field without a value is left out of the log line altogether.
    std::optional<std::string> Note;
    bool Flag = true;
    std::string Name = "abc";
    std::vector<int> Items;
    std::shared_ptr<ServerTestRecord> Record;
    int Order = 0;
    std::string Hidden = "x";  // a property: not a public field
    void Execute(const Net::ConnectionPtr& connection) override { executed.emplace_back(connection, Order); }

private:
    // Reflected as private, so it belongs to the serialized data but must not show up in the log
    // line.
    int secret = 1;
    REFLECT(ServerTestCommand, "ServerTestCommand", CONSTANT(FirstConstant), FIELD(Count), FIELD(Note), FIELD(Flag),
            FIELD(Name), FIELD(Items), FIELD(Record), FIELD(Order), PROPERTY(Hidden), PRIVATE(secret))
};
REFLECT_DEFINE(ServerTestCommand)

class BareTestCommand : public ICommand {
public:
    // Its sole field stays empty, which gives the case of a log line without any payload part.
    std::optional<std::string> Nothing;
    void Execute(const Net::ConnectionPtr& connection) override { executed.emplace_back(connection, -1); }
    REFLECT(BareTestCommand, "BareTestCommand", FIELD(Nothing))
};
REFLECT_DEFINE(BareTestCommand)

class ServerTestEvent : public IEvent {
public:
    int Value = 0;
    void Execute() override {}
    REFLECT(ServerTestEvent, "ServerTestEvent", FIELD(Value))
};
REFLECT_DEFINE(ServerTestEvent)

int CountPart(const Log::Capture& log, std::string_view part) {
    int n = 0;
    // Adds 1 for a line that contains the part, however often the part occurs in it.
    for (const auto& line : log.Lines()) n += line.find(part) != std::string::npos;
    return n;
}

// A registered class that is not a command, counting how often it is made.
class ServerTestProbe : public Reflect::Object {
public:
    // Raised by every construction, the test's own objects included, so it has to be zeroed right
    // before the part under test.
    static inline int made = 0;
    ServerTestProbe() { ++made; }
    int A = 0;
    REFLECT(ServerTestProbe, "Tests.ServerTestProbe", FIELD(A))
};
REFLECT_DEFINE(ServerTestProbe)

class ListTestCommand : public ICommand {
public:
    std::vector<std::string> Names;
    void Execute(const Net::ConnectionPtr& connection) override {
        executed.emplace_back(connection, static_cast<int>(Names.size()));
    }
    REFLECT(ListTestCommand, "ListTestCommand", FIELD(Names))
};
REFLECT_DEFINE(ListTestCommand)

// A log's text once the lines gathered so far are written.
std::string ReadFile(const std::filesystem::path& path) {
    // Lines are held in memory for a while; without this the file could lack the latest ones.
    TrafficLog::FlushAll();
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ServerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process ID and the test name keep test processes that run side by side out of each
        // other's log folders.
        folder = std::filesystem::temp_directory_path() / ("server_test_" + std::to_string(::getpid()) + "_" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        // Log files stay open across servers in one process, so those of the test before must be
        // closed before this one begins.
        TrafficLog::CloseAllForTests();
        Tools::Platform().editor = false;
        executed.clear();
        root = std::make_unique<AppController>();
        root->Config.DataFolder = folder.string();
        // Port 0 leaves the choice of a port to the transport; Port() reads the chosen one back
        // once the server has started.
        root->Config.ServerPort = 0;
        root->Network().settings.Transport = Net::TransportKind::Memory;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
        server = App::Server();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    }

    void TearDown() override {
        // The managers go first because the server still writes its waiting log lines as it is
        // removed. The folder is deleted after the logs are closed.
        ManagersContainer::UnregisterAll();
        root.reset();
        TrafficLog::CloseAllForTests();
        Tools::Platform().editor = false;
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }

    int Port() { return root->Network().GetServer().ListeningPort(); }

    // A signed-in player on the connection whose stored current character
    // has that ID.
    static void SignedIn(const Net::ConnectionPtr& connection, int characterId) {
        auto record = std::make_shared<Models::Account>();
        auto character = std::make_shared<Models::Character>();
        character->ID = characterId;
        record->Characters.push_back(character);
        auto account = std::make_shared<Entites::Account>(record);
        // The log file is named after the current character's ID, so 7 here leads to
        // userlogs/7.log.
        account->_CurrentCharacter = account->Characters[0];
        App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(connection, account));
    }

    // A started server with one connected, ready peer.
    Net::ConnectionPtr StartAndConnect(std::unique_ptr<EventPeer>& peer) {
        server->Start();
        peer = std::make_unique<EventPeer>(Port());
        peer->StartClient();
        // Connecting and reporting ready take a few frames; before that the server drops commands
        // from the peer.
        Frames(3);
        const auto& connections = root->Network().GetServer().Connections();
        // An ASSERT cannot be used in a function that returns a value, so a failure is noted here
        // and a null connection handed back.
        EXPECT_EQ(connections.size(), 1u);
        return connections.empty() ? nullptr : connections.back();
    }

    // A raw client of the networking layer: connected, but it never
    // reports ready.
    std::unique_ptr<Net::Client> ConnectWithoutReady() {
        rawSettings.Transport = Net::TransportKind::Memory;
        rawSettings.NetworkPort = Port();
        auto raw = std::make_unique<Net::Client>(rawSettings);
        raw->Connect();
        Frames(3);
        // Frames does not drive this client, so it has to be polled by hand to learn that it is
        // connected.
        raw->Poll();
        return raw;
    }

    std::filesystem::path folder;
    std::unique_ptr<AppController> root;
    Managers::Server* server = nullptr;
    // Starts gathering when the fixture is constructed, so lines written during SetUp are in it
    // too.
    Log::Capture log;
    Net::Settings rawSettings;  // a client keeps a reference to its settings
};

}  // namespace

TEST_F(ServerTest, StartRegistersTheCommandHandlerAndLogsEachConnection) {
    server->Start();
    EXPECT_TRUE(log.Contains("Сервер начал свою работу"));
    auto& endpoint = root->Network().GetServer();
    EXPECT_TRUE(endpoint.HasHandler(CommandMessage::MessageId));
    // Start itself writes these limits into the network settings; the fixture leaves them alone.
    EXPECT_EQ(root->Network().settings.MaxConnections, 5000);
    EXPECT_EQ(root->Network().settings.InactivityTimeout, 10000.0f);

    EventPeer peer(Port());
    peer.StartClient();
    Frames(3);
    // The log texts are matched letter for letter, and "localClient" is the address that a peer on
    // the memory transport has.
    EXPECT_TRUE(log.Contains("На сервер зашел новый игрок (localClient)"));
    peer.StopClient();
    Frames(3);
    EXPECT_TRUE(log.Contains("Игрок покинул сервер (localClient)"));

    server->Stop();
    EXPECT_TRUE(log.Contains("Сервер завершил работу"));
    EXPECT_FALSE(endpoint.HasHandler(CommandMessage::MessageId));
}

TEST_F(ServerTest, CommandsRunInOrderWithTheirSender) {
    std::unique_ptr<EventPeer> peer;
    auto connection = StartAndConnect(peer);
    // All five are queued before a frame runs, so they are handled in one go and their order is
    // really put to the test.
    for (int i = 1; i <= 5; ++i) {
        ServerTestCommand command;
        command.Order = i;
        peer->ClientConnection()->Send(CommandMessage::MessageId, EventPeer::CommandBody(command));
    }
    Frames(2);
    ASSERT_EQ(executed.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(executed[i].first, connection);
        EXPECT_EQ(executed[i].second, i + 1);
    }
}

TEST_F(ServerTest, BadEnvelopesAreDroppedAndTheConnectionStays) {
    std::unique_ptr<EventPeer> peer;
    auto connection = StartAndConnect(peer);
    auto client = peer->ClientConnection();
    // The first byte is the length plus one: 6 announces five bytes, 50 announces 49 where two
    // follow, and 0 means that there is no array at all.
    const std::vector<std::uint8_t> garbage{6, 1, 2, 3, 4, 5};       // count 5: five bytes of nonsense
    const std::vector<std::uint8_t> shortEnvelope{50, 1, 2};          // announces more than it holds
    const std::vector<std::uint8_t> nullEnvelope{0};
    client->Send(CommandMessage::MessageId, garbage);
    client->Send(CommandMessage::MessageId, shortEnvelope);
    client->Send(CommandMessage::MessageId, nullEnvelope);
    // Well formed and of a known class, but not a command, so it fails at a later stage than the
    // three before it.
    ServerTestEvent notACommand;
    client->Send(CommandMessage::MessageId, EventPeer::CommandBody(notACommand));
    // Sent last on the same connection: it can run only if the bad messages were dropped one by
    // one without losing the place in the stream.
    ServerTestCommand good;
    good.Order = 9;
    client->Send(CommandMessage::MessageId, EventPeer::CommandBody(good));
    Frames(2);
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].second, 9);
    EXPECT_TRUE(log.ContainsPart("Failed to deserialize. Reason: "));
    // A damaged envelope and a damaged payload inside a sound envelope are reported by different
    // lines, and both must appear.
    EXPECT_TRUE(log.ContainsPart("Malformed CommandMessage from localClient"));
    EXPECT_TRUE(connection->IsConnected());
}

TEST_F(ServerTest, ARootThatIsNotACommandIsRefusedBeforeItIsMadeAndLoggedOncePerReason) {
    std::unique_ptr<EventPeer> peer;
    auto connection = StartAndConnect(peer);
    auto client = peer->ClientConnection();
    ServerTestProbe probe;
    ServerTestEvent event;
    const auto probeBody = EventPeer::CommandBody(probe);
    const auto eventBody = EventPeer::CommandBody(event);
    // Reset after the bodies are built, because the probe above has counted itself. From here on a
    // construction could come only from the server.
    ServerTestProbe::made = 0;
    for (int i = 0; i < 3; ++i) {
        client->Send(CommandMessage::MessageId, probeBody);
        client->Send(CommandMessage::MessageId, eventBody);
    }
    ServerTestCommand good;
    good.Order = 4;
    client->Send(CommandMessage::MessageId, EventPeer::CommandBody(good));
    Frames(2);
    EXPECT_EQ(ServerTestProbe::made, 0);
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].second, 4);
    // Six messages were refused but there are two reasons, one per class, so each line appears
    // once and a repeating client cannot fill the log.
    EXPECT_EQ(CountPart(log, "Reason: class 'Tests.ServerTestProbe' is not accepted as the root"), 1);
    EXPECT_EQ(CountPart(log, "Failed to deserialize. Reason: class 'ServerTestEvent' is not accepted as the root"), 1);
    EXPECT_TRUE(connection->IsConnected());
}

TEST_F(ServerTest, ACommandBuildsAtMostItsLimit) {
    std::unique_ptr<EventPeer> peer;
    StartAndConnect(peer);
    // One 3000-byte string written once and named 2000 times: a small
    // payload that would build 6 MB.
    ListTestCommand amplifying;
    // The payload stays under 20000 bytes because a repeated string is written as a reference.
    // Built in full it would be 2000 times 3000, or 6,000,000 bytes, far over the limit of
    // 1,048,576.
    amplifying.Names.assign(2000, std::string(3000, 'x'));
    const auto body = EventPeer::CommandBody(amplifying);
    ASSERT_LT(body.size(), 20000u);
    ListTestCommand fair;
    // 300 times 3000 makes 900,000 bytes, just under the limit, so repeated strings as such are
    // still accepted.
    fair.Names.assign(300, std::string(3000, 'y'));
    auto client = peer->ClientConnection();
    client->Send(CommandMessage::MessageId, body);
    // The second copy is refused as well, yet the limit is reported once.
    client->Send(CommandMessage::MessageId, body);
    client->Send(CommandMessage::MessageId, EventPeer::CommandBody(fair));
    Frames(2);
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].second, 300);
    EXPECT_EQ(CountPart(log, "would build more than 1048576 bytes"), 1);
}

TEST_F(ServerTest, ACommandBeforeReadyDoesNothing) {
    server->Start();
    auto raw = ConnectWithoutReady();
    ASSERT_TRUE(raw->IsConnected());
    ServerTestCommand early;
    for (int i = 0; i < 3; ++i) raw->GetConnection()->Send(CommandMessage::MessageId, EventPeer::CommandBody(early));
    // The raw client is not driven by Frames, so its queue has to be pushed out by hand.
    raw->Flush();
    Frames(3);
    EXPECT_TRUE(executed.empty());
    // Three commands were dropped, but the connection gets one line and stays open.
    EXPECT_EQ(CountPart(log, "Command before ready from localClient, dropped"), 1);
    EXPECT_TRUE(root->Network().GetServer().Connections().back()->IsConnected());
}

TEST_F(ServerTest, SendDeliversToReadyConnectionsOnly) {
    std::unique_ptr<EventPeer> peer;
    auto ready = StartAndConnect(peer);
    ASSERT_TRUE(ready->IsReady());

    auto raw = ConnectWithoutReady();
    ASSERT_EQ(root->Network().GetServer().Connections().size(), 2u);
    auto notReady = root->Network().GetServer().Connections().back();
    EXPECT_FALSE(notReady->IsReady());

    ServerTestEvent event;
    event.Value = 42;
    server->Send(ready, event);
    server->Send(notReady, event);
    EXPECT_EQ(log.Count("RECONNECT DEBUG: skip disconnected connection"), 1);
    // A null connection has to be accepted and do nothing.
    server->Send(nullptr, event);
    // The event must not wait in the queue either, or it would reach the client later, once it
    // reports ready.
    EXPECT_EQ(notReady->QueuedBytes(), 0u);
    Frames(2);
    ASSERT_EQ(peer->events.size(), 1u);
    EXPECT_EQ(dynamic_cast<ServerTestEvent&>(*peer->events[0]).Value, 42);

    // In host mode the ready flag is not asked.
    Tools::Platform().editor = true;
    // Cleared so that the count of 0 below speaks of the host-mode send alone.
    log.Clear();
    server->Send(notReady, event);
    EXPECT_EQ(log.Count("RECONNECT DEBUG: skip disconnected connection"), 0);
    EXPECT_GT(notReady->QueuedBytes(), 0u);
}

TEST_F(ServerTest, TheSkipLineIsLoggedOnceBeforeReadyAndOnceAfterTheClose) {
    server->Start();
    auto raw = ConnectWithoutReady();
    auto notReady = root->Network().GetServer().Connections().back();
    ServerTestEvent event;
    // Three sends give one line. After the close the connection gets a second one, again for three
    // sends, and another connection adds a third.
    for (int i = 0; i < 3; ++i) server->Send(notReady, event);
    EXPECT_EQ(log.Count("RECONNECT DEBUG: skip disconnected connection"), 1);

    raw->Shutdown();
    Frames(3);
    ASSERT_FALSE(notReady->IsConnected());
    for (int i = 0; i < 3; ++i) server->Send(notReady, event);
    EXPECT_EQ(log.Count("RECONNECT DEBUG: skip disconnected connection"), 2);

    // Each connection has its own.
    auto other = ConnectWithoutReady();
    server->Send(root->Network().GetServer().Connections().back(), event);
    EXPECT_EQ(log.Count("RECONNECT DEBUG: skip disconnected connection"), 3);
}

TEST_F(ServerTest, SendAllIsOneSendPerConnectionInItsOrder) {
    server->Start();
    auto& endpoint = root->Network().GetServer();
    EventPeer first(Port());
    first.StartClient();
    Frames(3);
    // The peers are connected one after another, so the newest entry in the list is known to be
    // the one just started.
    const auto a = endpoint.Connections().back();
    EventPeer second(Port());
    second.StartClient();
    Frames(3);
    const auto b = endpoint.Connections().back();
    auto raw = ConnectWithoutReady();
    const auto notReady = endpoint.Connections().back();
    ASSERT_TRUE(a->IsReady() && b->IsReady() && !notReady->IsReady());
    SignedIn(a, 7);
    SignedIn(b, 8);
    // Signed in although it is not ready, because its skipped sends are still expected in its
    // traffic log.
    SignedIn(notReady, 9);

    // Past more than one of the stretches the lookups are made for; a
    // connection may come twice, a missing one is skipped.
    const std::vector<Net::ConnectionPtr> pattern{a, b, notReady, nullptr, a};
    std::vector<Net::ConnectionPtr> list;
    // 30 rounds of five entries make a list of 150, in which a stands 60 times and the others 30
    // times each.
    for (int i = 0; i < 30; ++i) list.insert(list.end(), pattern.begin(), pattern.end());
    ServerTestEvent event;
    std::vector<std::size_t> prepared;
    // The callback runs ahead of the send for entry i and may change the event, so every receiver
    // gets its own index as the value. A shared copy made too early would deliver the wrong
    // number.
    server->SendAll(list, event, [&](std::size_t i) {
        prepared.push_back(i);
        event.Value = static_cast<int>(i);
    });
    Frames(2);

    std::vector<int> toA, toB;
    std::vector<std::size_t> delivered;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == a) toA.push_back(static_cast<int>(i));
        if (list[i] == b) toB.push_back(static_cast<int>(i));
        if (list[i] == a || list[i] == b) delivered.push_back(i);
    }
    // The callback must run for entries that are really sent, in list order: 90 of the 150,
    // without those that are null or not ready.
    EXPECT_EQ(prepared, delivered);
    auto values = [](const EventPeer& peer) {
        std::vector<int> got;
        for (const auto& e : peer.events)
            if (auto* test = dynamic_cast<ServerTestEvent*>(e.get())) got.push_back(test->Value);
        return got;
    };
    EXPECT_EQ(values(first), toA);
    EXPECT_EQ(values(second), toB);
    EXPECT_EQ(log.Count("RECONNECT DEBUG: skip disconnected connection"), 1);
    // Lines as Send writes them, the one of a connection that is not ready included.
    for (const auto& [id, count] : std::vector<std::pair<int, std::size_t>>{{7, 60}, {8, 30}, {9, 30}}) {
        const auto text = ReadFile(folder / "userlogs" / (std::to_string(id) + ".log"));
        // Begins with a space because the time stamp stands before it.
        const std::string expected = " SEND EVENT FOR userid=" + std::to_string(id) + " with params: ServerTestEvent \n";
        std::size_t found = 0;
        for (auto at = text.find(expected); at != std::string::npos; at = text.find(expected, at + 1)) ++found;
        EXPECT_EQ(found, count) << id;
        // Counting the line ends as well proves that the file holds no lines besides the expected
        // ones.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(count)) << id;
    }
}

TEST_F(ServerTest, TrafficLogLinesOfCommandsAndEvents) {
    // 2026-03-04 21:05:09 local.
    WallClock::SetFake(1772658309.0 - 3 * 3600, 3 * 3600);
    std::unique_ptr<EventPeer> peer;
    auto connection = StartAndConnect(peer);
    SignedIn(connection, 7);
    const auto logFile = folder / "userlogs" / "7.log";
    std::filesystem::create_directories(logFile.parent_path());
    // The expected text below lacks this line: the first time a process opens a log it starts the
    // file afresh.
    std::ofstream(logFile) << "left over from the last run\n";

    ServerTestCommand full;
    full.Items = {1, 2};
    full.Record = std::make_shared<ServerTestRecord>();
    BareTestCommand bare;
    // Pong, log and ping messages travel like the others but must leave no trace in the traffic
    // log.
    PongCommand pong;
    LogCommand logCommand("hello");
    auto client = peer->ClientConnection();
    for (const Reflect::Object* c : std::vector<const Reflect::Object*>{&full, &bare, &pong, &logCommand})
        client->Send(CommandMessage::MessageId, EventPeer::CommandBody(*c));
    // The commands have to be handled before the events are sent, or the lines would come in
    // another order.
    Frames(2);
    ServerTestEvent event;
    PingEvent ping;
    server->Send(connection, event);
    server->Send(connection, ping);

    const std::string stamp = "2026-03-04 09:05:09";
    // A list or an object is logged by its type name and not its contents. Note is missing because
    // it is empty, Hidden because it is a property, and secret because it is private.
    EXPECT_EQ(ReadFile(logFile),
              stamp + " GET COMMAND FROM userid=7 with type: ServerTestCommand; payload: |FirstConstant:3011|Count:5"
                      "|Flag:True|Name:abc|Items:System.Collections.Generic.List`1[System.Int32]"
                      "|Record:Tests.ServerTestRecord|Order:0\n" +
                  stamp + " GET COMMAND FROM userid=7 with type: BareTestCommand\n" + stamp +
                  " SEND EVENT FOR userid=7 with params: ServerTestEvent \n");

    // A second server instance in the same process appends to the same file.
    ManagersContainer::UnregisterAll();
    // The network root stays, so the connection is still good, but the player registry is new and
    // the player has to be signed in again.
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    SignedIn(connection, 7);
    App::Server()->Send(connection, event);
    const auto text = ReadFile(logFile);
    EXPECT_NE(text.find("ServerTestCommand"), std::string::npos);
    // The first and last position differ only if the event line is there at least twice, so the
    // new server added to the file and did not replace it.
    EXPECT_NE(text.rfind(" SEND EVENT FOR userid=7 with params: ServerTestEvent \n"),
              text.find(" SEND EVENT FOR userid=7 with params: ServerTestEvent \n"));
}

TEST_F(ServerTest, NothingIsLoggedForAConnectionWithoutCharacter) {
    std::unique_ptr<EventPeer> peer;
    auto connection = StartAndConnect(peer);
    ServerTestCommand command;
    peer->ClientConnection()->Send(CommandMessage::MessageId, EventPeer::CommandBody(command));
    Frames(2);
    ServerTestEvent event;
    server->Send(connection, event);
    EXPECT_EQ(executed.size(), 1u);
    // Without a player there is no character ID to name a file after; -1 must not be used as one.
    // The command itself still runs.
    EXPECT_FALSE(std::filesystem::exists(folder / "userlogs" / "-1.log"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "userlogs"), {}), 1)
        << "only all.log";
}

TEST_F(ServerTest, TimeStampsUseTheTwelveHourClock) {
    struct Case {
        double localSeconds;
        const char* text;
    };
    const std::vector<Case> cases{
        {1772582400.0, "2026-03-04 12:00:00"},  // midnight
        {1772625599.0, "2026-03-04 11:59:59"},  // just before noon
        {1772625600.0, "2026-03-04 12:00:00"},  // noon
        {1772629200.0, "2026-03-04 01:00:00"},  // one in the afternoon
    };
    for (const auto& c : cases) {
        // The UTC time is put one hour ahead of local time with an offset of minus one hour, so a
        // stamp that ignored the offset would be an hour off.
        WallClock::SetFake(c.localSeconds + 3600, -3600);
        EXPECT_EQ(TrafficLog::TimeStamp(), c.text);
    }
}

// Custom lines are written bare, without the time stamp that the lines for commands and events
// carry.
TEST_F(ServerTest, CustomLinesGoToTheSharedLog) {
    server->LogCustom("first");
    server->LogCustom("second");
    EXPECT_EQ(ReadFile(folder / "userlogs" / "all.log"), "first\nsecond\n");
    // In host mode the line is dropped, so the file must read the same as before.
    Tools::Platform().editor = true;
    server->LogCustom("not in host mode");
    EXPECT_EQ(ReadFile(folder / "userlogs" / "all.log"), "first\nsecond\n");
}

// ---- the same over each transport ----

namespace {

class ServerOverTransport : public ServerTest, public ::testing::WithParamInterface<Net::TransportKind> {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The base SetUp chooses the memory transport, so this has to come after it and before
        // Start.
        root->Network().settings.Transport = GetParam();
        root->Config.ListenAddress = "127.0.0.1";
    }

    // Runs frames until the condition holds, at most 2000 of them. The condition is asked before
    // every frame, so it may also do work such as polling a client. Over TCP a short real pause
    // gives the system time to move the data; in memory none is needed.
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            Frames(1, 0.01f);
            if (GetParam() == Net::TransportKind::Tcp) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    Net::ConnectionPtr Connect(std::unique_ptr<EventPeer>& peer) {
        server->Start();
        peer = std::make_unique<EventPeer>(Port());
        peer->settings.Transport = GetParam();
        peer->StartClient();
        EXPECT_TRUE(Until([&] {
            const auto& c = root->Network().GetServer().Connections();
            return !c.empty() && c.back()->IsReady();
        }));
        return root->Network().GetServer().Connections().back();
    }
};

}  // namespace

TEST_P(ServerOverTransport, EnvelopesArriveCompleteAndInOrderBothWays) {
    std::unique_ptr<EventPeer> peer;
    auto connection = Connect(peer);
    for (int i = 1; i <= 50; ++i) {
        ServerTestCommand command;
        command.Order = i;
        // The name grows from 100 to 5000 bytes, so over TCP the messages differ in size and their
        // bounds need not match what one read returns.
        command.Name = std::string(static_cast<std::size_t>(i * 100), 'n');
        peer->ClientConnection()->Send(CommandMessage::MessageId, EventPeer::CommandBody(command));
        ServerTestEvent event;
        event.Value = i;
        server->Send(connection, event);
    }
    // Both directions are awaited together, because TCP gives no promise about the frame in which
    // the last message arrives.
    ASSERT_TRUE(Until([&] { return executed.size() == 50 && peer->events.size() == 50; }));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(executed[i].second, i + 1);
        EXPECT_EQ(executed[i].first, connection);
        EXPECT_EQ(dynamic_cast<ServerTestEvent&>(*peer->events[i]).Value, i + 1);
    }
}

TEST_P(ServerOverTransport, AnEventBeforeTheReadyReportIsDropped) {
    server->Start();
    // Declared before the client, which keeps a reference to it and so must be destroyed first.
    Net::Settings rawSettings;
    rawSettings.Transport = GetParam();
    rawSettings.NetworkPort = Port();
    Net::Client raw(rawSettings);
    bool up = false;
    raw.OnConnect = [&](const Net::ConnectionPtr&) { up = true; };
    raw.Connect();
    ASSERT_TRUE(Until([&] {
        // Polled and flushed inside the condition, since the frames that Until runs move the
        // server side but not this client.
        raw.Poll();
        raw.Flush();
        return up;
    }));
    auto notReady = root->Network().GetServer().Connections().back();
    ServerTestEvent event;
    server->Send(notReady, event);
    EXPECT_TRUE(log.Contains("RECONNECT DEBUG: skip disconnected connection"));
    // Checked on each transport: the event was dropped and not kept for the time after the ready
    // report.
    EXPECT_EQ(notReady->QueuedBytes(), 0u);
    EXPECT_TRUE(notReady->IsConnected());
}

// The last argument names the variants, so a failure reads Tcp or Memory instead of a number.
INSTANTIATE_TEST_SUITE_P(Transports, ServerOverTransport,
                         ::testing::Values(Net::TransportKind::Memory, Net::TransportKind::Tcp),
                         [](const auto& info) { return info.param == Net::TransportKind::Tcp ? "Tcp" : "Memory"; });

namespace {

TEST_F(ServerTest, LongValuesAreCutAndPushTokensNeverLogged) {
    std::unique_ptr<EventPeer> peer;
    auto connection = StartAndConnect(peer);
    SignedIn(connection, 9);
    PushTokenReceiveCommand push;
    // Of the 2000 bytes the log keeps the first 1024 and adds the full length behind them.
    push.Name = std::string(2000, 'n');
    // Neither the value nor the name of this field may reach the log, at any length.
    push.Token = "tok-" + std::string(200 * 1024, 't');
    peer->Send(push);
    ServerTestCommand forged;
    // Written as it stands, the line break would let a player begin a log line of their own. It
    // has to appear as a backslash and an n, which keeps the file at two lines for two commands.
    forged.Name = "a\nb";
    peer->Send(forged);
    Frames(3);
    const std::string text = ReadFile(folder / "userlogs" / "9.log");
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].size(), 1200u);
    EXPECT_NE(lines[0].find("|Name:" + std::string(1024, 'n') + "...(2000 bytes)"), std::string::npos);
    EXPECT_EQ(lines[0].find("tok-"), std::string::npos);
    EXPECT_EQ(lines[0].find("|Token"), std::string::npos);
    EXPECT_NE(lines[1].find("|Name:a\\nb|"), std::string::npos);
}

TEST_F(ServerTest, TrafficLinesAreGatheredAndWrittenOnceDueInBigBatchesOrAtTheEnd) {
    const auto file = folder / "userlogs" / "all.log";
    // Reads the file as it is on disk. ReadFile would flush first and so hide whether a line is
    // still waiting.
    auto written = [&] {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    server->LogCustom("first");
    Frames(1);
    EXPECT_EQ(written(), "") << "a line waits for the others of its second";
    // The delay passes in real time, so the test has to sleep a little longer than it. The write
    // itself happens at the end of the next frame.
    std::this_thread::sleep_for(std::chrono::duration<double>(TrafficLog::FlushDelay + 0.05));
    Frames(1);
    EXPECT_EQ(written(), "first\n") << "the frame's end writes what is due";

    const std::string line(1000, 'y');
    // 80 lines of 1001 bytes with their line ends make 80,080 bytes. More than 64,000 of them must
    // be on disk without a frame having run.
    for (int i = 0; i < 80; ++i) server->LogCustom(line);
    EXPECT_GT(written().size(), 64000u) << "a big batch does not wait";
    server->LogCustom("last");
    // Removing the managers destroys the server, which has to write out the line that is still
    // waiting.
    ManagersContainer::UnregisterAll();
    const auto text = written();
    EXPECT_EQ(text.substr(text.size() - 5), "last\n") << "the server writes the rest when it goes";
}

TEST_F(ServerTest, TrafficLogsRotateAtTheirBoundKeepingAFewOldFiles) {
    // The limits are taken over when a server is registered, so the fixture's server has to go
    // before they are changed.
    ManagersContainer::UnregisterAll();
    root->Config.TrafficLogMaxBytes = 4096;
    root->Config.TrafficLogKeep = 2;
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    server = App::Server();
    const std::string line(100, 'x');
    // A line takes 102 bytes with its line end, so 40 lines, or 4080 bytes, fit under the bound of
    // 4096. 200 lines would fill five files, of which the current one and two old ones may remain.
    for (int i = 0; i < 200; ++i) server->LogCustom(line + std::to_string(i % 10));
    const auto base = folder / "userlogs" / "all.log";
    TrafficLog::FlushAll();
    for (const auto& path : {base, std::filesystem::path(base.string() + ".1"),
                             std::filesystem::path(base.string() + ".2")}) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_LE(std::filesystem::file_size(path), 4096u) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(base.string() + ".3"));
    // The newest line is in the current file, the lines before it in ".1".
    EXPECT_EQ(ReadFile(base).substr(ReadFile(base).size() - 3), "x9\n");
    // An old file is closed when the next line no longer fits, so it should be almost full.
    EXPECT_GT(std::filesystem::file_size(base.string() + ".1"), 4000u);
    // The limits belong to the process and not to this server, so they are put back for the tests
    // that follow.
    TrafficLog::SetLimits({});
}

}  // namespace
