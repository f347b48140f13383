// Messages that arrive while the frame loop waits for its next frame: with
// HandleBetweenFrames they are handled and answered during the wait, without
// it in the next frame; the order of one connection holds either way.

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
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t CommandId = 0x5633;
constexpr std::uint16_t EventId = 0xCDC4;

class Counting : public NetworkManager {
public:
    int serverConnects = 0;
    int serverDisconnects = 0;
    int clientConnects = 0;

protected:
    void OnServerConnect(const ConnectionPtr&) override { ++serverConnects; }
    void OnServerDisconnect(const ConnectionPtr&) override { ++serverDisconnects; }
    void OnClientConnect(const ConnectionPtr&) override { ++clientConnects; }
};

// Where a handler ran: in which frame, and inside it or between frames.
struct Handled {
    std::uint8_t tag;
    std::uint64_t frame;
    bool inFrame;
};

// A peer on a plain socket, so the test alone decides when bytes go out.
class RawPeer {
public:
    explicit RawPeer(asio::io_context& io) : socket(io) {}

    void Write(const std::vector<std::uint8_t>& bytes) { asio::write(socket, asio::buffer(bytes)); }
    // The tags of the messages already here, without waiting.
    std::vector<std::uint8_t> Ready() {
        while (socket.available() > 0) {
            std::vector<std::uint8_t> chunk(socket.available());
            const auto n = socket.read_some(asio::buffer(chunk));
            chunk.resize(n);
            reader.Append(chunk);
        }
        Frame f;
        while (reader.Next(f) == ReadStatus::Frame) {
            if (f.kind == FrameKind::Message && f.body.size() == 1) tags.push_back(f.body[0]);
            if (f.kind == FrameKind::Accept) accepted = true;
        }
        return tags;
    }

    asio::ip::tcp::socket socket;
    FrameReader reader{1024};
    std::vector<std::uint8_t> tags;
    bool accepted = false;
};

std::vector<std::uint8_t> Messages(std::uint16_t id, std::initializer_list<int> tags) {
    std::vector<std::uint8_t> out;
    for (int t : tags) {
        const std::uint8_t body[] = {static_cast<std::uint8_t>(t)};
        AppendMessageFrame(out, id, body);
    }
    return out;
}

class BetweenFrames : public EngineFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Subscribed around the layer's own poll and flush.
        engine().Phase(FramePhase::Input).Add([this] { inFrame = true; });
        server.settings.NetworkPort = 0;
        server.settings.HandleBetweenFrames = GetParam();
        ASSERT_TRUE(server.StartServer());
        engine().Phase(FramePhase::EndOfFrame).Add([this] { inFrame = false; });
        server.GetServer().RegisterHandler(CommandId, [this](const NetworkMessage& m) {
            handled.push_back({m.body[0], engine().FrameCount(), inFrame});
            if (handlerDelay.count() > 0) std::this_thread::sleep_for(handlerDelay);
            m.conn->Send(EventId, m.body);
        });
    }

    // A raw client, connected, ready and accepted.
    std::unique_ptr<RawPeer> Connect() {
        auto peer = std::make_unique<RawPeer>(io);
        peer->socket.connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.GetServer().ListeningPort())});
        std::vector<std::uint8_t> ready;
        AppendControlFrame(ready, FrameKind::Ready);
        peer->Write(ready);
        const int connects = server.serverConnects + 1;
        for (int i = 0; i < 2000 && !(peer->accepted && server.serverConnects == connects && AllReady()); ++i) {
            engine().Step(0.1f);
            std::this_thread::sleep_for(200us);
            peer->Ready();
        }
        EXPECT_TRUE(peer->accepted);
        return peer;
    }

    bool AllReady() {
        for (auto& c : server.GetServer().Connections())
            if (!c->IsReady()) return false;
        return true;
    }

    // What the frame loop does between two frames.
    static void WaitBetweenFrames(std::chrono::milliseconds span) {
        engine().WaitUntil(std::chrono::steady_clock::now() + span);
    }

    std::vector<std::uint8_t> HandledTags() const {
        std::vector<std::uint8_t> tags;
        for (auto& h : handled) tags.push_back(h.tag);
        return tags;
    }

    Counting server;
    asio::io_context io;
    bool inFrame = false;
    std::vector<Handled> handled;
    std::chrono::milliseconds handlerDelay{0};
    Log::Capture log;
};

}  // namespace

TEST_P(BetweenFrames, CommandIsAnsweredDuringTheWaitOrInTheNextFrame) {
    const bool on = GetParam();
    auto peer = Connect();
    engine().Step(0.1f);
    const auto frame = engine().FrameCount();
    const double time = engine().Time();

    peer->Write(Messages(CommandId, {7}));
    WaitBetweenFrames(200ms);
    if (on) {
        // Handled between frames, the answer already with the client, and
        // the handler saw the last frame's clock.
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].frame, frame);
        EXPECT_FALSE(handled[0].inFrame);
        EXPECT_EQ(peer->Ready(), std::vector<std::uint8_t>{7});
        EXPECT_EQ(engine().Time(), time);
    } else {
        EXPECT_TRUE(handled.empty());
        EXPECT_TRUE(peer->Ready().empty());
    }

    engine().Step(0.1f);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].frame, on ? frame : frame + 1);
    EXPECT_EQ(handled[0].inFrame, !on);
    for (int i = 0; i < 200 && peer->Ready().empty(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(peer->Ready(), std::vector<std::uint8_t>{7});
}

TEST_P(BetweenFrames, APlayerSendingOneCommandAtATimeIsReadAsItComes) {
    // Each command is read and handled before the next comes: those reads
    // are no backlog, however many of them one frame holds.
    if (!GetParam()) GTEST_SKIP() << "without handling between frames every command waits for the frame";
    auto peer = Connect();
    engine().Step(0.1f);
    const auto frame = engine().FrameCount();
    for (int tag = 1; tag <= 10; ++tag) {
        peer->Write(Messages(CommandId, {tag}));
        const auto until = std::chrono::steady_clock::now() + 500ms;
        while (peer->Ready().size() < static_cast<std::size_t>(tag) && std::chrono::steady_clock::now() < until)
            WaitBetweenFrames(2ms);
        ASSERT_EQ(peer->Ready().size(), static_cast<std::size_t>(tag)) << "command " << tag;
    }
    for (auto& h : handled) EXPECT_EQ(h.frame, frame);
}

TEST_P(BetweenFrames, AFanOutReachesTheSenderAtOnceAndTheOthersWithTheFrameOrAfterTheWriteInterval) {
    // A chat line to everyone: the sender's answer does not wait; the
    // others get it with the frame's writes or, between frames, once the
    // interval since the last such write has passed.
    const bool on = GetParam();
    constexpr std::uint16_t ToAllId = 0x1234;
    server.GetServer().RegisterHandler(ToAllId, [this](const NetworkMessage& m) {
        for (auto& c : server.GetServer().Connections()) c->Send(EventId, m.body);
    });
    auto sender = Connect();
    auto other = Connect();
    struct Case {
        float interval;
        bool othersDuringTheWait;
    };
    const Case cases[] = {{0.0f, false}, {0.03f, on}};
    std::uint8_t tag = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        server.settings.QueuedWriteInterval = c.interval;
        engine().Step(0.1f);
        const auto sentBefore = sender->Ready().size(), otherBefore = other->Ready().size();
        const std::uint8_t first = tag++, second = tag++;
        sender->Write(Messages(ToAllId, {first}));
        WaitBetweenFrames(200ms);
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(sender->Ready().size(), sentBefore + (on ? 1 : 0));
        EXPECT_EQ(other->Ready().size(), otherBefore + (c.othersDuringTheWait ? 1 : 0));

        sender->Write(Messages(ToAllId, {second}));
        WaitBetweenFrames(200ms);
        engine().Step(0.1f);
        // Up to 2 s: a loaded machine may be slow to carry the bytes.
        for (int i = 0; i < 2000 && (other->Ready().size() < otherBefore + 2 || sender->Ready().size() < sentBefore + 2);
             ++i)
            std::this_thread::sleep_for(1ms);
        const std::vector<std::uint8_t> both{first, second};
        const auto toSender = sender->Ready(), toOther = other->Ready();
        EXPECT_EQ(std::vector<std::uint8_t>(toSender.begin() + static_cast<std::ptrdiff_t>(sentBefore), toSender.end()),
                  both);
        EXPECT_EQ(std::vector<std::uint8_t>(toOther.begin() + static_cast<std::ptrdiff_t>(otherBefore), toOther.end()),
                  both);
    }
}

TEST_P(BetweenFrames, OneConnectionKeepsItsOrderAcrossWaitsAndFrames) {
    const bool on = GetParam();
    auto a = Connect();
    auto b = Connect();
    engine().Step(0.1f);

    // Handled between frames; then in a frame; then more than the wait has
    // time for, so its deadline hands the rest to the frame.
    a->Write(Messages(CommandId, {0, 1}));
    b->Write(Messages(CommandId, {100}));
    WaitBetweenFrames(100ms);
    a->Write(Messages(CommandId, {2, 3}));
    engine().Step(0.1f);
    handlerDelay = 60ms;
    a->Write(Messages(CommandId, {4, 5, 6, 7, 8}));
    WaitBetweenFrames(100ms);
    handlerDelay = 0ms;
    engine().Step(0.1f);

    std::vector<std::uint8_t> ofA;
    int between = 0;
    for (auto& h : handled) {
        if (h.tag < 100) ofA.push_back(h.tag);
        if (!h.inFrame) ++between;
    }
    EXPECT_EQ(ofA, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    if (on) {
        // 0, 1, 100 and two of 4..8 (the first turn of the wait ends
        // after the first, the next turn goes on); never all of 4..8.
        EXPECT_GE(between, 5);
        EXPECT_LE(between, 7);
        EXPECT_TRUE(handled.back().inFrame);
    } else {
        EXPECT_EQ(between, 0);
    }
    for (int i = 0; i < 200 && a->Ready().size() < 9; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(a->Ready(), ofA);
    EXPECT_EQ(b->Ready(), std::vector<std::uint8_t>{100});
}

TEST_P(BetweenFrames, NewConnectionWaitsForTheFrameAndItsReadyReportDoesNot) {
    const bool on = GetParam();
    auto a = Connect();
    engine().Step(0.1f);
    const int connects = server.serverConnects;

    // Accepted during the wait: announced by the next frame.
    RawPeer late(io);
    late.socket.connect(
        {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.GetServer().ListeningPort())});
    a->Write(Messages(CommandId, {1}));
    WaitBetweenFrames(100ms);
    EXPECT_EQ(server.serverConnects, connects);
    EXPECT_EQ(HandledTags(), on ? std::vector<std::uint8_t>{1} : std::vector<std::uint8_t>{});
    engine().Step(0.1f);
    EXPECT_EQ(server.serverConnects, connects + 1);
    EXPECT_EQ(HandledTags(), std::vector<std::uint8_t>{1});
    auto lateConnection = server.GetServer().Connections().back();

    // Its ready report and first command in one write.
    std::vector<std::uint8_t> bytes;
    AppendControlFrame(bytes, FrameKind::Ready);
    const auto command = Messages(CommandId, {9});
    bytes.insert(bytes.end(), command.begin(), command.end());
    late.Write(bytes);
    WaitBetweenFrames(100ms);
    EXPECT_EQ(lateConnection->IsReady(), on);
    EXPECT_EQ(HandledTags(), (on ? std::vector<std::uint8_t>{1, 9} : std::vector<std::uint8_t>{1}));
    engine().Step(0.1f);
    EXPECT_TRUE(lateConnection->IsReady());
    EXPECT_EQ(HandledTags(), (std::vector<std::uint8_t>{1, 9}));
}

TEST_P(BetweenFrames, MessageShareCountsTheWaitWithTheFrameAfterIt) {
    const bool on = GetParam();
    server.settings.MaxMessagesPerFrame = 3;
    auto a = Connect();
    auto b = Connect();
    engine().Step(0.1f);
    a->Write(Messages(CommandId, {0, 1}));
    b->Write(Messages(CommandId, {100, 101}));
    WaitBetweenFrames(50ms);
    a->Write(Messages(CommandId, {2, 3}));
    b->Write(Messages(CommandId, {102}));
    // From one frame to the next: a's share is 3 of its 4, the last waits
    // for the wait after the frame; b's 3 fit. Nobody is cut off.
    engine().Step(0.1f);
    auto of = [this](bool ofB) {
        std::vector<std::uint8_t> tags;
        for (auto& h : handled)
            if ((h.tag >= 100) == ofB) tags.push_back(h.tag);
        return tags;
    };
    EXPECT_EQ(of(false), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(of(true), (std::vector<std::uint8_t>{100, 101, 102}));
    WaitBetweenFrames(50ms);
    EXPECT_EQ(of(false), (on ? std::vector<std::uint8_t>{0, 1, 2, 3} : std::vector<std::uint8_t>{0, 1, 2}));
    engine().Step(0.1f);
    EXPECT_EQ(of(false), (std::vector<std::uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(server.serverDisconnects, 0);

    // The count starts afresh after each frame.
    b->Write(Messages(CommandId, {103, 104}));
    WaitBetweenFrames(50ms);
    b->Write(Messages(CommandId, {105}));
    engine().Step(0.1f);
    EXPECT_EQ(of(true), (std::vector<std::uint8_t>{100, 101, 102, 103, 104, 105}));
    EXPECT_EQ(server.serverDisconnects, 0);
}

INSTANTIATE_TEST_SUITE_P(Setting, BetweenFrames, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// ---- the client side ----

TEST(BetweenFramesClient, EventFromTheServerIsHandledDuringTheWait) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Engine::Instance().Reset();
        auto& engine = Engine::Instance();
        bool inFrame = false;
        engine.Phase(FramePhase::Input).Add([&] { inFrame = true; });
        asio::io_context io;
        asio::ip::tcp::acceptor listener(io, {asio::ip::make_address("127.0.0.1"), 0});
        Counting client;
        client.settings.NetworkPort = listener.local_endpoint().port();
        client.settings.HandleBetweenFrames = on;
        std::vector<Handled> handled;
        client.GetClient().RegisterHandler(EventId, [&](const NetworkMessage& m) {
            handled.push_back({m.body[0], engine.FrameCount(), inFrame});
        });
        ASSERT_TRUE(client.StartClient());
        engine.Phase(FramePhase::EndOfFrame).Add([&] { inFrame = false; });
        auto socket = listener.accept();
        // The accept frame raises the connect callback: it and the event
        // behind it wait for a frame.
        std::vector<std::uint8_t> accept;
        AppendControlFrame(accept, FrameKind::Accept);
        const auto first = Messages(EventId, {4});
        accept.insert(accept.end(), first.begin(), first.end());
        asio::write(socket, asio::buffer(accept));
        engine.WaitUntil(std::chrono::steady_clock::now() + 50ms);
        EXPECT_EQ(client.clientConnects, 0);
        EXPECT_TRUE(handled.empty());
        for (int i = 0; i < 2000 && client.clientConnects == 0; ++i) {
            engine.Step(0.1f);
            std::this_thread::sleep_for(200us);
        }
        ASSERT_EQ(client.clientConnects, 1);
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_TRUE(handled[0].inFrame);
        handled.clear();

        const auto frame = engine.FrameCount();
        const auto event = Messages(EventId, {5});
        asio::write(socket, asio::buffer(event));
        engine.WaitUntil(std::chrono::steady_clock::now() + 100ms);
        ASSERT_EQ(handled.size(), on ? 1u : 0u);
        engine.Step(0.1f);
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].frame, on ? frame : frame + 1);
        EXPECT_EQ(handled[0].inFrame, !on);
        client.StopClient();
    }
    Engine::Instance().Reset();
}

// The in-memory transport keeps frame semantics: nothing moves between frames.
TEST(BetweenFramesMemory, MessagesWaitForTheFrame) {
    Engine::Instance().Reset();
    auto& engine = Engine::Instance();
    Counting host;
    host.settings.Transport = TransportKind::Memory;
    host.settings.NetworkPort = 0;
    int got = 0;
    host.GetServer().RegisterHandler(CommandId, [&](const NetworkMessage&) { ++got; });
    ASSERT_TRUE(host.StartHost());
    for (int i = 0; i < 10 && !(host.ClientConnection() && host.ClientConnection()->IsConnected()); ++i)
        engine.Step(0.1f);
    ASSERT_TRUE(host.ClientConnection());
    const std::uint8_t body[] = {1};
    host.ClientConnection()->Send(CommandId, body);
    engine.Step(0.1f);
    const auto waitStart = std::chrono::steady_clock::now();
    engine.WaitUntil(waitStart + 20ms);
    EXPECT_GE(std::chrono::steady_clock::now(), waitStart + 20ms);
    EXPECT_EQ(got, 0);
    engine.Step(0.1f);
    EXPECT_EQ(got, 1);
    host.StopHost();
    Engine::Instance().Reset();
}
