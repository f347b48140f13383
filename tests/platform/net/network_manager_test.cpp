/*
 * Runs servers and clients against each other in one process and checks what both ends report:
 * connecting, ordered delivery, limits, time-outs and closing. NetTest repeats its cases for each
 * transport variant, HostileTcp writes raw bytes into a TCP socket, and NetLimit fills a memory
 * server up to its default limit. Recorder turns the layer's callbacks into lists and counters,
 * and handlers copy messages into vectors for comparison. The fixtures' results arrive while the
 * engine is stepped, so a test starts something, waits in Until, and then asserts.
 */
#include "platform/net/network_manager.h"

#include "platform/log/log.h"
#include "platform/net/frame.h"
#include "tests/support/engine_fixture.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Net;

namespace {

struct Received {
    int connectionId;
    std::uint16_t id;
    // A copy of the bytes, so it can be compared long after the handler has returned.
    std::vector<std::uint8_t> body;
};

// Records every callback the layer makes.
class Recorder : public NetworkManager {
public:
    // These lists only grow. They are a history of reports, not the set of open connections, and a
    // closed connection can still be queried through its entry.
    std::vector<ConnectionPtr> serverConnected, serverDisconnected, clientConnected, clientDisconnected;
    int started = 0, stopped = 0, clientStopped = 0;

protected:
    void OnServerConnect(const ConnectionPtr& c) override { serverConnected.push_back(c); }
    void OnServerDisconnect(const ConnectionPtr& c) override { serverDisconnected.push_back(c); }
    void OnStartServer() override { ++started; }
    void OnStopServer() override { ++stopped; }
    void OnClientConnect(const ConnectionPtr& c) override { clientConnected.push_back(c); }
    void OnClientDisconnect(const ConnectionPtr& c) override { clientDisconnected.push_back(c); }
    void OnStopClient() override { ++clientStopped; }
};

// Byte i is i * 31 + seed, cut to 8 bits: size 3 with seed 7 gives 7, 38, 69. Seeds that differ
// modulo 256 differ in every byte, so swapped messages of equal size show up as well as lost or
// shifted bytes. Size 0 gives an empty body.
std::vector<std::uint8_t> Body(std::size_t size, int seed) {
    std::vector<std::uint8_t> b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 31 + seed) & 0xff);
    return b;
}

// The transports, and TCP with its socket work on the frame thread as
// well as on threads of its own.
struct TransportVariant {
    TransportKind kind;
    // 0 keeps the socket work on the frame thread.
    int threads;
    // Becomes part of the test's name, so it must be unique among the variants and use only
    // letters, digits and underscores.
    const char* name;
};

class NetTest : public EngineFixture, public ::testing::WithParamInterface<TransportVariant> {
protected:
    static TransportKind Kind() { return GetParam().kind; }

    void SetUp() override {
        EngineFixture::SetUp();
        server = std::make_unique<Recorder>();
        Configure(*server);
        // Port 0 leaves the choice to the transport. Clients read the result from ListeningPort(),
        // so no fixed number can clash with another run.
        server->settings.NetworkPort = 0;
        ASSERT_TRUE(server->StartServer());
        server->GetServer().RegisterHandler(0x5633, [this](const NetworkMessage& m) {
            serverGot.push_back({m.conn->ConnectionId(), m.msgType, {m.body.begin(), m.body.end()}});
        });
    }

    // The managers are destroyed before the engine fixture is torn down, clients ahead of the
    // server they talk to.
    void TearDown() override {
        clients.clear();
        server.reset();
        EngineFixture::TearDown();
    }

    void Configure(NetworkManager& m) {
        m.settings.Transport = Kind();
        m.settings.NetworkThreads = GetParam().threads;
    }

    // Builds a client but does not start it, for tests that expect the attempt to fail or want to
    // start it themselves. The server must already be listening, because its port is read here.
    // The returned reference stays valid as more clients are added, since the vector holds
    // pointers.
    Recorder& AddClient() {
        auto c = std::make_unique<Recorder>();
        Configure(*c);
        c->settings.NetworkPort = server->GetServer().ListeningPort();
        c->GetClient().RegisterHandler(0xCDC4, [this](const NetworkMessage& m) {
            clientGot.push_back({m.conn->ConnectionId(), m.msgType, {m.body.begin(), m.body.end()}});
        });
        clients.push_back(std::move(c));
        return *clients.back();
    }

    // Steps frames until the condition holds; TCP needs the real clock to move too.
    bool Until(const std::function<bool()>& done, int maxFrames = 2000) {
        // 2000 steps of 0.01 make up to 20 s of engine time, enough to run through the time-outs
        // used here. The condition is tested before each step and once more after the last, so one
        // that already holds costs no frame.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine().Step(0.01f);
            if (Kind() == TransportKind::Tcp) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    // Waits for both ends, not just the client, so the server's list grows in the order of these
    // calls and serverConnected[0] belongs to the first client. A failed wait is recorded but does
    // not stop the test, which still gets the client back.
    Recorder& Connected() {
        auto& c = AddClient();
        EXPECT_TRUE(c.StartClient());
        // Without this count, back() could be an earlier client's connection that is already
        // ready, and the wait would end too soon.
        const auto before = server->serverConnected.size();
        EXPECT_TRUE(Until([&] {
            return !c.clientConnected.empty() && server->serverConnected.size() > before &&
                   server->serverConnected.back()->IsReady();
        }));
        return c;
    }

    std::unique_ptr<Recorder> server;
    std::vector<std::unique_ptr<Recorder>> clients;
    std::vector<Received> serverGot, clientGot;
    Log::Capture log;
};

}  // namespace

TEST_P(NetTest, ConnectReportsReadyAndMessagesArriveCompleteAndInOrder) {
    auto& client = Connected();
    ASSERT_EQ(server->serverConnected.size(), 1u);
    auto serverSide = server->serverConnected[0];
    auto clientSide = client.ClientConnection();
    ASSERT_TRUE(clientSide);
    EXPECT_TRUE(clientSide->IsReady());
    EXPECT_TRUE(serverSide->IsReady());
    EXPECT_TRUE(serverSide->IsAuthenticated());
    EXPECT_FALSE(serverSide->Address().empty());

    // Sizes across several frames' worth and across the scratch buffer.
    const std::vector<std::size_t> sizes{0, 1, 3, 100, 5000, 70000, 200000, 7};
    // All the messages are sent before the next step, so order is checked with a backlog of 275111
    // body bytes each way. The seeds differ by 100 between the directions, so a body delivered to
    // the wrong side would not match.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ASSERT_TRUE(clientSide->Send(0x5633, Body(sizes[i], static_cast<int>(i))));
        ASSERT_TRUE(serverSide->Send(0xCDC4, Body(sizes[i], static_cast<int>(i) + 100)));
    }
    ASSERT_TRUE(Until([&] { return serverGot.size() == sizes.size() && clientGot.size() == sizes.size(); }));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(serverGot[i].body, Body(sizes[i], static_cast<int>(i))) << i;
        EXPECT_EQ(serverGot[i].connectionId, serverSide->ConnectionId());
        EXPECT_EQ(clientGot[i].body, Body(sizes[i], static_cast<int>(i) + 100)) << i;
    }
}

TEST_P(NetTest, SharedPartsGoOutInOrderByReferenceAndAreLetGoOnceWritten) {
    std::vector<std::vector<std::uint8_t>> got[3];
    for (auto& mine : got) {
        auto& peer = Connected();
        // A list for each client, so that the three copies of the broadcast are checked
        // separately.
        peer.GetClient().RegisterHandler(0xCDC4, [&mine](const NetworkMessage& m) {
            mine.emplace_back(m.body.begin(), m.body.end());
        });
    }
    ASSERT_EQ(server->serverConnected.size(), 3u);
    // Larger than a socket's buffer, so the threads' writes take several turns.
    const auto shared = std::make_shared<const std::vector<std::uint8_t>>(Body(200000, 7));
    const std::vector<std::uint8_t> own = {1, 2, 3};
    // Mixes both kinds of part: bytes given directly, and an offset and length into the shared
    // buffer. The receiver should see one body of 3 + 1000 + 3 + 200000 = 201006 bytes.
    const Connection::BodyPart parts[] = {
        {own, nullptr, 0, 0},
        {{}, shared, 10, 1000},
        {own, nullptr, 0, 0},
        {{}, shared, 0, shared->size()},
    };
    std::vector<std::uint8_t> expected = own;
    expected.insert(expected.end(), shared->begin() + 10, shared->begin() + 1010);
    expected.insert(expected.end(), own.begin(), own.end());
    expected.insert(expected.end(), shared->begin(), shared->end());
    // Taken after parts is built and before anything is sent, so later growth comes from the send
    // queues alone.
    const long held = shared.use_count();  // the test's own handles
    for (auto& c : server->serverConnected) {
        // Plain messages before and after show that a message made of parts keeps its place in the
        // queue.
        ASSERT_TRUE(c->Send(0xCDC4, Body(5, 1)));
        ASSERT_TRUE(c->SendParts(0xCDC4, parts));
        ASSERT_TRUE(c->Send(0xCDC4, Body(6, 2)));
    }
    // Queued: every receiver holds the one buffer, none a copy of it.
    EXPECT_EQ(shared.use_count(), held + 2 * 3);
    {
        // Offset 199995 plus 6 bytes ends at 200001, one past the end of the buffer. The inner
        // scope drops this extra handle before the final count is awaited.
        const Connection::BodyPart beyond[] = {{{}, shared, shared->size() - 5, 6}};
        EXPECT_FALSE(server->serverConnected[0]->SendParts(0xCDC4, beyond));
        EXPECT_TRUE(log.ContainsPart("lies beyond its buffer"));
    }

    ASSERT_TRUE(Until([&] { return got[0].size() == 3 && got[1].size() == 3 && got[2].size() == 3; }));
    for (const auto& mine : got) {
        EXPECT_EQ(mine[0], Body(5, 1));
        EXPECT_EQ(mine[1], expected);
        EXPECT_EQ(mine[2], Body(6, 2));
    }
    EXPECT_TRUE(Until([&] { return shared.use_count() == held; })) << "written, the buffer is let go";
}

TEST_P(NetTest, DisconnectIsReportedOnBothSides) {
    auto& a = Connected();
    auto& b = Connected();
    ASSERT_EQ(server->serverConnected.size(), 2u);
    // The server drops the first; the second leaves by itself.
    server->serverConnected[0]->Disconnect();
    b.ClientConnection()->Disconnect();
    // Each side's own callback is awaited, since the end that calls Disconnect must get a report
    // too.
    ASSERT_TRUE(Until([&] {
        return a.clientDisconnected.size() == 1 && b.clientDisconnected.size() == 1 &&
               server->serverDisconnected.size() == 2;
    }));
    EXPECT_FALSE(a.ClientConnection());
    EXPECT_FALSE(server->serverConnected[0]->IsConnected());
    EXPECT_TRUE(server->GetServer().Connections().empty());
    // A closed connection sends nothing.
    EXPECT_FALSE(server->serverConnected[0]->Send(0xCDC4, Body(3, 0)));
    // The client may try again.
    EXPECT_TRUE(a.StartClient());
    // Two, because the first connection's entry stays in the list.
    ASSERT_TRUE(Until([&] { return a.clientConnected.size() == 2; }));
}

TEST_P(NetTest, FailedAttemptIsReportedAsDisconnection) {
    auto c = std::make_unique<Recorder>();
    Configure(*c);
    // The port is read while the server still listens. Stopping the server afterwards leaves a
    // port that was valid but has nobody behind it.
    c->settings.NetworkPort = server->GetServer().ListeningPort();
    server->StopServer();
    EXPECT_EQ(server->stopped, 1);
    // Starting succeeds even though nobody listens; the failure arrives later as a disconnection
    // with no connect before it.
    ASSERT_TRUE(c->StartClient());
    ASSERT_TRUE(Until([&] { return !c->clientDisconnected.empty(); }));
    EXPECT_TRUE(c->clientConnected.empty());
    EXPECT_FALSE(c->IsClientActive());
    EXPECT_TRUE(log.ContainsPart("Net: cannot connect to"));
}

TEST_P(NetTest, ConnectionLimitRefusesTheNextConnection) {
    // Set after the server has started, so the limit has to be read when a connection arrives.
    server->settings.MaxConnections = 2;
    Connected();
    Connected();
    // AddClient rather than Connected, which would wait for a connection that must not come.
    auto& third = AddClient();
    third.StartClient();
    ASSERT_TRUE(Until([&] { return !third.clientDisconnected.empty(); }));
    EXPECT_TRUE(third.clientConnected.empty());
    EXPECT_EQ(server->serverConnected.size(), 2u);
    EXPECT_TRUE(log.ContainsPart("refused: 2 connections is the limit"));
    // The two inside are untouched.
    EXPECT_EQ(server->GetServer().Connections().size(), 2u);
    EXPECT_TRUE(server->serverDisconnected.empty());
}

TEST_P(NetTest, IdleConnectionIsClosedAfterTheInactivityTimeout) {
    // Changed on the server alone, so it is the server that closes the idle connection.
    server->settings.InactivityTimeout = 5.0f;
    auto& idle = Connected();
    auto& busy = Connected();
    auto busyConn = busy.ClientConnection();
    // Busy talks every 0.5 s of frame time; idle says nothing.
    for (int i = 0; i < 70; ++i) {
        if (i % 5 == 0) busyConn->Send(0x5633, Body(1, i));
        engine().Step(0.1f);
        if (Kind() == TransportKind::Tcp) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(Until([&] { return !idle.clientDisconnected.empty(); }));
    EXPECT_TRUE(busy.clientDisconnected.empty());
    EXPECT_TRUE(busyConn->IsConnected());
    EXPECT_TRUE(log.ContainsPart("nothing received for 5 s"));
}

TEST_P(NetTest, UnknownIdentifierAndFailingHandlerDropOnlyThatMessage) {
    auto& c = Connected();
    server->GetServer().RegisterHandler(0x0042, [](const NetworkMessage&) { throw std::runtime_error("bad payload"); });
    auto conn = c.ClientConnection();
    conn->Send(0x7777, Body(4, 1));
    conn->Send(0x0042, Body(4, 2));
    // Sent last on purpose: delivery is in order, so once this one arrives the two bad messages
    // before it have been dealt with.
    conn->Send(0x5633, Body(4, 3));
    ASSERT_TRUE(Until([&] { return serverGot.size() == 1; }));
    EXPECT_EQ(serverGot[0].body, Body(4, 3));
    EXPECT_TRUE(log.ContainsPart("Net: no handler for message 0x7777"));
    EXPECT_TRUE(log.ContainsPart("failed: bad payload"));
    EXPECT_TRUE(conn->IsConnected());
}

TEST_P(NetTest, OnlyChannelZeroExistsAndOversizedMessagesAreNotSent) {
    auto& c = Connected();
    auto conn = c.ClientConnection();
    EXPECT_FALSE(conn->Send(0x5633, Body(1, 0), 1));
    EXPECT_TRUE(log.ContainsPart("Net: no channel 1"));
    // The limit covers 3 bytes besides the body: 61 + 3 = 64 still fits, 62 + 3 = 65 does not. It
    // is changed on an open connection and applies to the next Send.
    c.settings.MaxMessageSize = 64;
    EXPECT_FALSE(conn->Send(0x5633, Body(62, 0)));
    EXPECT_TRUE(conn->Send(0x5633, Body(61, 0)));
    EXPECT_TRUE(conn->IsConnected());
}

TEST_P(NetTest, PeerThatDoesNotReadIsClosedWhenItsQueueIsFull) {
    auto& slow = Connected();
    auto& other = Connected();
    server->settings.MaxQueuedBytes = 256 * 1024;
    auto slowConn = server->serverConnected[0];
    auto otherConn = server->serverConnected[1];
    // The slow client stops polling; the server keeps sending to it.
    slow.DetachFromEngine();
    bool refused = false;
    // At most 400 * 20 * 1000 = 8,000,000 bytes are offered against a queue of 262144. The surplus
    // matters for TCP, where the system's socket buffers take in data before the queue starts to
    // grow.
    for (int frame = 0; frame < 400 && !refused; ++frame) {
        for (int i = 0; i < 20 && !refused; ++i) refused = !slowConn->Send(0xCDC4, Body(1000, i));
        // The neighbour gets one small message a frame and keeps being polled, so a full queue on
        // one connection must leave its own alone.
        otherConn->Send(0xCDC4, Body(10, frame));
        engine().Step(0.01f);
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(log.ContainsPart("more than 262144 bytes queued to send"));
    EXPECT_FALSE(slowConn->IsConnected());
    EXPECT_TRUE(otherConn->IsConnected());
    EXPECT_TRUE(other.clientDisconnected.empty());
}

TEST_P(NetTest, HostModeRunsBothSidesInMemory) {
    auto host = std::make_unique<Recorder>();
    Configure(*host);
    host->settings.NetworkPort = 0;
    ASSERT_TRUE(host->StartHost());
    EXPECT_TRUE(host->IsHost());
    ASSERT_TRUE(Until([&] {
        return !host->clientConnected.empty() && !host->serverConnected.empty() &&
               host->serverConnected[0]->IsReady();
    }));
    // Expected for the TCP variants too: the host's own client goes through memory whichever
    // transport is configured.
    EXPECT_EQ(host->serverConnected[0]->Address(), "localClient");
    host->StopHost();
    EXPECT_EQ(host->clientStopped, 1);
    EXPECT_EQ(host->stopped, 1);
    // Hosting must leave the configured transport as it was, or a later start would use the wrong
    // one.
    EXPECT_EQ(host->settings.Transport, Kind());
}

INSTANTIATE_TEST_SUITE_P(Transports, NetTest,
                         ::testing::Values(TransportVariant{TransportKind::Memory, 0, "Memory"},
                                           TransportVariant{TransportKind::Tcp, 2, "Tcp"},
                                           TransportVariant{TransportKind::Tcp, 0, "TcpOnTheFrameThread"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- hostile byte streams over real TCP ----

namespace {

// The limits are set low so that short streams can break them. Transport is left at its default,
// which has to be TCP for the raw sockets to get through.
class HostileTcp : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        server.settings.NetworkPort = 0;
        server.settings.MaxMessageSize = 1024;
        server.settings.MaxMessagesPerSecond = 10.0f;
        server.settings.RateWindow = 5.0f;
        ASSERT_TRUE(server.StartServer());
        server.GetServer().RegisterHandler(0x5633, [this](const NetworkMessage& m) {
            got.push_back({m.conn->ConnectionId(), m.msgType, {m.body.begin(), m.body.end()}});
        });
    }

    // A raw socket that says what the test wants.
    std::unique_ptr<asio::ip::tcp::socket> Raw() {
        auto s = std::make_unique<asio::ip::tcp::socket>(io);
        s->connect({asio::ip::make_address("127.0.0.1"),
                    static_cast<unsigned short>(server.GetServer().ListeningPort())});
        return s;
    }

    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            engine().Step(0.01f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    Recorder server;
    asio::io_context io;
    std::vector<Received> got;
    Log::Capture log;
};

// A valid opening for a raw client: the Ready control frame, then count messages. With count 0
// only Ready is written.
std::vector<std::uint8_t> RawFrames(int count, std::size_t bodySize) {
    std::vector<std::uint8_t> out;
    AppendControlFrame(out, FrameKind::Ready);
    for (int i = 0; i < count; ++i) AppendMessageFrame(out, 0x5633, Body(bodySize, i));
    return out;
}

}  // namespace

TEST_F(HostileTcp, EachBrokenStreamClosesOnlyItsOwnConnection) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool closeAfter;
        const char* logPart;
    };
    std::vector<std::uint8_t> tooLarge = RawFrames(1, 2);
    AppendMessageFrame(tooLarge, 0x5633, Body(2000, 0));
    std::vector<std::uint8_t> truncated = RawFrames(1, 2);
    AppendMessageFrame(truncated, 0x5633, Body(100, 0));
    // Body 100 makes a frame of 107 bytes. Cutting 40 leaves the 67 that the expected log line
    // reports as dropped.
    truncated.resize(truncated.size() - 40);
    std::vector<std::uint8_t> garbage = RawFrames(1, 2);
    for (int b : {5, 0, 0, 0, 0xee, 0xee, 0xee, 0xee, 0xee}) garbage.push_back(static_cast<std::uint8_t>(b));
    std::vector<std::uint8_t> wrongControl = RawFrames(0, 0);
    AppendControlFrame(wrongControl, FrameKind::Accept);
    const std::vector<Case> cases{
        {"frame over the limit", tooLarge, false, "frame over the 1024-byte limit"},
        {"truncated frame", truncated, true, "ended inside a frame, 67 bytes dropped"},
        {"garbage after a frame", garbage, false, "malformed frame"},
        {"server-only control frame", wrongControl, false, "unexpected control frame"},
        {"flood past the rate's window", RawFrames(200, 1), false, "more than 10 messages a second"},
    };

    // A well-behaved neighbour that must survive every case.
    Recorder good;
    good.settings.NetworkPort = server.GetServer().ListeningPort();
    good.StartClient();
    ASSERT_TRUE(Until([&] { return !good.clientConnected.empty(); }));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an earlier case's log line or message cannot satisfy this one.
        log.Clear();
        got.clear();
        const auto disconnects = server.serverDisconnected.size();
        auto raw = Raw();
        // No step runs during this blocking write, so a stream has to fit the system's socket
        // buffers. The longest here is a little over 2000 bytes.
        asio::write(*raw, asio::buffer(c.bytes));
        // The truncated frame only counts as broken once the stream ends. In the other cases the
        // socket stays open, so the disconnection is the server's doing.
        if (c.closeAfter) raw->shutdown(asio::ip::tcp::socket::shutdown_send);
        ASSERT_TRUE(Until([&] { return server.serverDisconnected.size() == disconnects + 1; }));
        EXPECT_TRUE(log.ContainsPart(c.logPart));
        good.ClientConnection()->Send(0x5633, Body(5, 9));
        // Valid frames at the start of a raw stream land in got too, hence the look at the last
        // entry. Their bodies are 1 or 2 bytes long and cannot be mistaken for this one.
        ASSERT_TRUE(Until([&] { return !got.empty() && got.back().body == Body(5, 9); }));
        EXPECT_TRUE(good.ClientConnection()->IsConnected());
    }
}

TEST_F(HostileTcp, SilentPeerIsTimedOutByTheClient) {
    // A listener that accepts at the socket level but never answers.
    asio::ip::tcp::acceptor mute(io, {asio::ip::make_address("127.0.0.1"), 0});
    Recorder client;
    client.settings.NetworkPort = mute.local_endpoint().port();
    client.settings.ConnectTimeout = 1.0f;
    client.StartClient();
    ASSERT_TRUE(Until([&] { return !client.clientDisconnected.empty(); }));
    EXPECT_TRUE(client.clientConnected.empty());
    EXPECT_TRUE(log.ContainsPart("timed out after 1 s"));
}

// ---- the full connection limit ----

TEST(NetLimit, TheServerRefusesTheConnectionAfterItsLimit) {
    // There is no fixture here, so the engine is reset by hand at both ends to keep state from
    // leaking between tests.
    Engine::Instance().Reset();
    Log::Capture log;
    Recorder server;
    server.settings.Transport = TransportKind::Memory;
    server.settings.NetworkPort = 0;
    // Pins the default, because the loop count and the expected numbers below are written for
    // 5000.
    ASSERT_EQ(server.settings.MaxConnections, 5000);
    // Every memory client has the same address.
    server.settings.MaxConnectionsPerAddress = 0;
    ASSERT_TRUE(server.StartServer());
    Settings clientSettings;
    clientSettings.Transport = TransportKind::Memory;
    clientSettings.NetworkPort = server.GetServer().ListeningPort();
    std::vector<std::unique_ptr<Client>> clients;
    int accepted = 0, refused = 0;
    // One more than the limit. The clients are polled in the order they were made, so the last is
    // the one turned away.
    for (int i = 0; i < 5001; ++i) {
        clients.push_back(std::make_unique<Client>(clientSettings));
        clients.back()->OnConnect = [&](const ConnectionPtr&) { ++accepted; };
        clients.back()->OnDisconnect = [&](const ConnectionPtr&) { ++refused; };
        clients.back()->Connect();
    }
    // Polled and flushed by hand instead of stepping the engine: clients send, the server answers,
    // and three rounds are enough for each client to learn its outcome.
    for (int frame = 0; frame < 3; ++frame) {
        for (auto& c : clients) c->Poll();
        server.Poll();
        server.Flush();
        for (auto& c : clients) c->Flush();
    }
    EXPECT_EQ(accepted, 5000);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(clients.back()->Active());
    EXPECT_EQ(server.GetServer().Connections().size(), 5000u);
    EXPECT_EQ(log.Count("Net: connection from localClient refused: 5000 connections is the limit"), 1);
    Engine::Instance().Reset();
}
