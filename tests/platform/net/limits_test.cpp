// The limits that keep hostile peers from holding the server: deadlines of
// a new connection, connections per address, unfinished frames, the rate
// of one connection and the work budget of a frame. Timing runs on the
// stepped frame clock; the caps over real TCP.

#include "platform/net/network_manager.h"

#include "platform/log/log.h"
#include "platform/net/frame.h"
#include "tests/support/engine_fixture.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Net;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t CommandId = 0x5633;

class Counting : public NetworkManager {
public:
    std::vector<ConnectionPtr> connected, disconnected;
    std::function<void()> onDisconnect;

protected:
    void OnServerConnect(const ConnectionPtr& c) override { connected.push_back(c); }
    void OnServerDisconnect(const ConnectionPtr& c) override {
        disconnected.push_back(c);
        if (onDisconnect) onDisconnect();
    }
};

std::vector<std::uint8_t> Message(int tag, std::size_t size = 1) {
    std::vector<std::uint8_t> body(size, static_cast<std::uint8_t>(tag));
    std::vector<std::uint8_t> out;
    AppendMessageFrame(out, CommandId, body);
    return out;
}

int CountPart(const Log::Capture& log, std::string_view part) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.find(part) != std::string::npos;
    return n;
}

std::vector<std::uint8_t> Ready() {
    std::vector<std::uint8_t> out;
    AppendControlFrame(out, FrameKind::Ready);
    return out;
}

// A peer on a plain socket from a chosen loopback address.
struct RawPeer {
    RawPeer(asio::io_context& io, const std::string& from, int port) : socket(io) {
        socket.open(asio::ip::tcp::v4());
        socket.bind({asio::ip::make_address(from), 0});
        socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        socket.non_blocking(true);
    }
    void Write(const std::vector<std::uint8_t>& bytes) {
        socket.non_blocking(false);
        asio::error_code ec;
        asio::write(socket, asio::buffer(bytes), ec);
        socket.non_blocking(true);
    }
    // Reads what is there; true once the server has closed the socket.
    bool Closed() {
        std::array<std::uint8_t, 4096> buffer{};
        for (;;) {
            asio::error_code ec;
            const auto n = socket.read_some(asio::buffer(buffer), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) return false;
            if (ec) return true;
            reader.Append(std::span<const std::uint8_t>(buffer.data(), n));
            Frame f;
            while (reader.Next(f) == ReadStatus::Frame) {
                if (f.kind == FrameKind::Accept) accepted = true;
            }
        }
    }
    asio::ip::tcp::socket socket;
    FrameReader reader{1 << 20};
    bool accepted = false;
};

class NetLimits : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        server.settings.NetworkPort = 0;
        server.settings.HandleBetweenFrames = false;
    }

    void Start() {
        ASSERT_TRUE(server.StartServer());
        server.GetServer().RegisterHandler(CommandId, [this](const NetworkMessage& m) {
            handled.push_back({m.conn->ConnectionId(), m.body.empty() ? std::uint8_t{0} : m.body[0]});
        });
    }

    std::unique_ptr<RawPeer> Raw(const std::string& from = "127.0.0.1") {
        auto peer = std::make_unique<RawPeer>(io, from, server.GetServer().ListeningPort());
        const auto connects = server.connected.size();
        // Accepted (announced) or refused (closed at once).
        for (int i = 0; i < 500 && server.connected.size() == connects && !peer->Closed(); ++i) Pump(0.01f);
        for (int i = 0; i < 50 && server.connected.size() > connects && !peer->accepted; ++i) {
            Pump(0.01f);
            peer->Closed();
        }
        return peer;
    }

    // One frame of dt on the frame clock, with a moment for loopback I/O.
    void Pump(float dt) {
        std::this_thread::sleep_for(300us);
        engine().Step(dt);
    }

    // Steps `seconds` of frame clock in frames of `dt`.
    void Run(double seconds, float dt = 0.5f) {
        for (double t = 0; t < seconds - 1e-6; t += dt) Pump(dt);
    }

    bool Open(const ConnectionPtr& c) const { return c && c->IsConnected(); }

    struct Got {
        int connection;
        std::uint8_t tag;
    };
    Counting server;
    asio::io_context io;
    std::vector<Got> handled;
    Log::Capture log;
};

}  // namespace

TEST_F(NetLimits, EachDeadlineClosesOnlyTheLateConnection) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> first;     // sent at once
        std::vector<std::uint8_t> every20s;  // sent again every 20 s of frame clock
        double limit;                        // seconds from the connect to the close
        const char* logPart;
    };
    auto half = Message(1, 300);
    half.resize(150);
    auto readyAndHalf = Ready();
    readyAndHalf.insert(readyAndHalf.end(), half.begin(), half.end());
    const std::vector<Case> cases{
        {"never reports ready", {}, {}, 10.0, "not ready 10 s after the accept"},
        {"ready, then silent without signing in", Ready(), {}, 60.0, "not signed in and no message for 60 s"},
        // The layer's own frames are not messages: they keep nobody in.
        {"only control frames", Ready(), Ready(), 60.0, "not signed in and no message for 60 s"},
        {"a frame begun and never finished", readyAndHalf, {}, 10.0, "a frame unfinished after 10 s"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Neighbours that keep within every limit: one signed in and silent,
        // one not signed in that sends a message every 20 s, one whose
        // frame takes 8 s to arrive.
        auto signedIn = Raw();
        signedIn->Write(Ready());
        auto talker = Raw();
        talker->Write(Ready());
        auto slow = Raw();
        slow->Write(Ready());
        auto slowFrame = Message(7, 300);
        slow->Write({slowFrame.begin(), slowFrame.begin() + 100});
        auto offender = Raw();
        if (!c.first.empty()) offender->Write(c.first);
        Pump(0.01f);
        const auto& all = server.connected;
        ASSERT_GE(all.size(), 4u);
        auto offenderSide = all[all.size() - 1], slowSide = all[all.size() - 2], talkerSide = all[all.size() - 3],
             signedInSide = all[all.size() - 4];
        signedInSide->MarkSignedIn();
        handled.clear();

        double t = 0.0;
        auto until = [&](double end) {
            for (; t < end - 1e-6; t += 0.5) {
                if (static_cast<int>(t * 2) % 40 == 0 && t > 0) {
                    talker->Write(Message(2));
                    if (!c.every20s.empty() && !offender->Closed()) offender->Write(c.every20s);
                }
                if (t == 8.0) slow->Write({slowFrame.begin() + 100, slowFrame.end()});
                Pump(0.5f);
            }
        };
        until(c.limit - 1.0);
        EXPECT_TRUE(Open(offenderSide)) << "closed before its limit";
        until(c.limit + 1.5);
        EXPECT_FALSE(Open(offenderSide));
        EXPECT_TRUE(log.ContainsPart(c.logPart));
        for (int i = 0; i < 100 && !offender->Closed(); ++i) Pump(0.01f);
        EXPECT_TRUE(offender->Closed());
        EXPECT_TRUE(Open(signedInSide));
        EXPECT_TRUE(Open(talkerSide));
        EXPECT_TRUE(Open(slowSide));
        bool slowArrived = false;
        for (auto& h : handled) slowArrived |= h.tag == 7;
        EXPECT_TRUE(slowArrived);
        for (auto& side : {signedInSide, talkerSide, slowSide}) side->Disconnect();
        Pump(0.01f);
    }
}

TEST_F(NetLimits, AFullServerMakesRoomByClosingTheQuietestNotSignedIn) {
    server.settings.MaxConnections = 3;
    Start();
    auto player = Raw("127.0.0.1");
    player->Write(Ready());
    auto silent = Raw("127.0.0.2");
    silent->Write(Ready());
    auto neverReady = Raw("127.0.0.3");
    Pump(0.01f);
    ASSERT_EQ(server.connected.size(), 3u);
    server.connected[0]->MarkSignedIn();
    auto silentSide = server.connected[1], neverReadySide = server.connected[2];
    for (int i = 0; i < 6; ++i) Pump(0.5f);

    // Not ready goes first, then ready and silent; a signed-in player never.
    auto first = Raw("127.0.0.4");
    EXPECT_TRUE(first->accepted);
    EXPECT_FALSE(Open(neverReadySide));
    EXPECT_TRUE(Open(silentSide));
    auto second = Raw("127.0.0.5");
    EXPECT_TRUE(second->accepted);
    EXPECT_FALSE(Open(silentSide));
    EXPECT_TRUE(Open(server.connected[0]));
    EXPECT_EQ(CountPart(log, "3 connections is the limit and it has not signed in"), 2);

    // Those still within their first seconds keep their place: refused.
    auto third = Raw("127.0.0.6");
    EXPECT_FALSE(third->accepted);
    EXPECT_EQ(log.Count("Net: connection from 127.0.0.6 refused: 3 connections is the limit"), 1);
}

TEST_F(NetLimits, TheIdleLimitWaitsWhileTheServersOwnCallIsUnderWay) {
    Start();
    auto peer = Raw();
    peer->Write(Ready());
    Pump(0.01f);
    ASSERT_FALSE(server.connected.empty());
    auto side = server.connected.back();
    // Two calls at once: the limit waits for the last of them, then starts anew.
    side->HoldIdle();
    side->HoldIdle();
    Run(90.0);
    EXPECT_TRUE(Open(side));
    side->ReleaseIdle();
    Run(90.0);
    EXPECT_TRUE(Open(side));
    side->ReleaseIdle();
    Run(58.0);
    EXPECT_TRUE(Open(side));
    Run(4.0);
    EXPECT_FALSE(Open(side));
    EXPECT_TRUE(log.ContainsPart("not signed in and no message for 60 s"));
}

TEST_F(NetLimits, ConnectionsPerAddressAreCappedAndFreedOnClose) {
    server.settings.MaxConnectionsPerAddress = 2;
    Start();
    auto a = Raw("127.0.0.1");
    auto b = Raw("127.0.0.1");
    auto refused = Raw("127.0.0.1");
    auto other = Raw("127.0.0.2");
    EXPECT_TRUE(a->accepted);
    EXPECT_TRUE(b->accepted);
    EXPECT_FALSE(refused->accepted);
    EXPECT_TRUE(refused->Closed());
    EXPECT_TRUE(other->accepted);
    EXPECT_EQ(log.Count("Net: connection from 127.0.0.1 refused: 2 connections from one address is the limit"), 1);
    EXPECT_EQ(server.GetServer().Connections().size(), 3u);

    // A closed one, by either side, makes room again.
    a->socket.close();
    for (int i = 0; i < 200 && server.disconnected.empty(); ++i) Pump(0.01f);
    auto again = Raw("127.0.0.1");
    EXPECT_TRUE(again->accepted);
    server.connected[1]->Disconnect();
    for (int i = 0; i < 200 && server.disconnected.size() < 2; ++i) Pump(0.01f);
    auto third = Raw("127.0.0.1");
    EXPECT_TRUE(third->accepted);
    EXPECT_EQ(CountPart(log, "connections from one address is the limit"), 1);
}

TEST_F(NetLimits, UnfinishedBytesAreCappedOldestFrameFirst) {
    server.settings.MaxMessageSize = 4096;
    // The cap counts the memory an unfinished frame holds, between its bytes
    // (1900) and its whole length (about 2000): two fit, three do not.
    server.settings.MaxUnfinishedBytes = 5000;
    Start();
    const auto frame = Message(5, 2000);
    const std::vector<std::uint8_t> part(frame.begin(), frame.begin() + 1900);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(Raw());
        auto bytes = Ready();
        bytes.insert(bytes.end(), part.begin(), part.end());
        peers.back()->Write(bytes);
        // Each frame starts a second after the one before.
        for (int k = 0; k < 4; ++k) Pump(0.25f);
    }
    const auto sides = server.connected;
    ASSERT_EQ(sides.size(), 3u);
    // Three: the first is closed, the two younger stay.
    EXPECT_FALSE(Open(sides[0]));
    EXPECT_TRUE(Open(sides[1]));
    EXPECT_TRUE(Open(sides[2]));
    EXPECT_EQ(CountPart(log, "oldest unfinished frame while more than 5000 bytes wait in unfinished frames"), 1);

    // A finished frame no longer counts: a fourth fits beside the third.
    peers[1]->Write({frame.begin() + 1900, frame.end()});
    for (int k = 0; k < 4; ++k) Pump(0.01f);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].connection, sides[1]->ConnectionId());
    peers.push_back(Raw());
    auto bytes = Ready();
    bytes.insert(bytes.end(), part.begin(), part.end());
    peers.back()->Write(bytes);
    for (int k = 0; k < 4; ++k) Pump(0.01f);
    EXPECT_TRUE(Open(sides[1]));
    EXPECT_TRUE(Open(sides[2]));
    EXPECT_TRUE(Open(server.connected.back()));
    EXPECT_EQ(CountPart(log, "oldest unfinished frame"), 1);
}

TEST_F(NetLimits, AFloodInOneWriteIsReadInPiecesAndLosesNothing) {
    // More than a frame's share and far more than the read backlog: the
    // link pauses and resumes, and every message comes through in order.
    server.settings.MaxMessagesPerFrame = 100;
    server.settings.MaxMessagesPerSecond = 0.0f;
    server.settings.HandleBetweenFrames = true;
    Start();
    auto peer = Raw();
    std::vector<std::uint8_t> bytes = Ready();
    constexpr int Count = 6000;
    for (int i = 0; i < Count; ++i) {
        const auto m = Message(i % 251, 20);
        bytes.insert(bytes.end(), m.begin(), m.end());
    }
    peer->Write(bytes);
    for (int i = 0; i < 2000 && handled.size() < static_cast<std::size_t>(Count); ++i) {
        Pump(0.01f);
        engine().WaitUntil(std::chrono::steady_clock::now() + 1ms);
    }
    ASSERT_EQ(handled.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) ASSERT_EQ(handled[i].tag, i % 251) << i;
    EXPECT_TRUE(Open(server.connected.back()));
}

// ---- the rate of one connection and the budget of a frame, in memory ----

namespace {

class Sender : public NetworkManager {};

class Budget : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        server.settings.Transport = TransportKind::Memory;
        server.settings.NetworkPort = 0;
        server.settings.MaxConnectionsPerAddress = 0;
    }

    void Start() {
        ASSERT_TRUE(server.StartServer());
        server.GetServer().RegisterHandler(CommandId, [this](const NetworkMessage& m) {
            handled.push_back({m.conn->ConnectionId(), m.body[0], engine().FrameCount()});
            if (handlerDelay.count() > 0) std::this_thread::sleep_for(handlerDelay);
        });
    }

    Sender& Connect() {
        senders.push_back(std::make_unique<Sender>());
        auto& s = *senders.back();
        s.settings.Transport = TransportKind::Memory;
        s.settings.NetworkPort = server.GetServer().ListeningPort();
        s.StartClient();
        for (int i = 0; i < 10 && !(s.ClientConnection() && s.ClientConnection()->IsConnected()); ++i)
            engine().Step(0.01f);
        engine().Step(0.01f);
        engine().Step(0.01f);
        return s;
    }

    static void Send(Sender& s, int count, int tag, std::size_t size = 1) {
        const std::vector<std::uint8_t> body(size, static_cast<std::uint8_t>(tag));
        // A client cut off has nothing to send on.
        for (int i = 0; i < count && s.ClientConnection(); ++i) s.ClientConnection()->Send(CommandId, body);
    }

    // Flooders with 200 messages of `size` bytes each, then one player
    // with `waiting` messages, under `budget` a frame and no rate limit.
    Sender& FloodBesideOnePlayer(int flooders = 4, int budget = 40, std::size_t size = 1, int waiting = 1) {
        server.settings.FrameMessageBudget = budget;
        server.settings.MaxMessagesPerSecond = 0.0f;
        Start();
        std::vector<Sender*> list;
        for (int i = 0; i < flooders; ++i) list.push_back(&Connect());
        auto& player = Connect();
        for (auto* f : list) Send(*f, 200, 9, size);
        Send(player, waiting, 1);
        return player;
    }

    std::vector<int> TagsOf(int connection) const {
        std::vector<int> tags;
        for (auto& h : handled)
            if (h.connection == connection) tags.push_back(h.tag);
        return tags;
    }

    struct Got {
        int connection;
        std::uint8_t tag;
        std::uint64_t frame;
    };
    Counting server;
    std::vector<std::unique_ptr<Sender>> senders;
    std::vector<Got> handled;
    std::chrono::microseconds handlerDelay{0};
    Log::Capture log;
};

}  // namespace

TEST_F(Budget, TheRateCutsOffFloodsButNotPacedClientsOfASlowLoop) {
    struct Case {
        const char* name;
        int perSecond;   // what the client sends
        float frameDt;   // how long each frame of the loop takes
        int stallEvery;  // every this many frames one lasts 3 s (0: never)
        bool cutOff;
    };
    const std::vector<Case> cases{
        {"paced at the rate, fast loop", 10, 0.1f, 0, false},
        {"paced at the rate, slow loop", 10, 1.0f, 0, false},
        {"paced at the rate, loop stalls for 3 s", 10, 0.1f, 20, false},
        {"a burst within the window, then quiet", 0, 0.1f, 0, false},
        {"twice the rate", 20, 0.1f, 0, true},
        {"twice the rate, loop stalls", 20, 0.1f, 20, true},
    };
    server.settings.MaxMessagesPerSecond = 10.0f;
    server.settings.RateWindow = 2.0f;
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        auto& s = Connect();
        auto side = server.connected.back();
        if (c.perSecond == 0) Send(s, 19, 1);
        double owed = 0.0;
        for (int frame = 1; frame <= 120; ++frame) {
            const float dt = c.stallEvery > 0 && frame % c.stallEvery == 0 ? 3.0f : c.frameDt;
            // What the client sent while the frame lasted arrives together.
            owed += c.perSecond * dt;
            const int now = static_cast<int>(owed);
            owed -= now;
            Send(s, now, 2);
            s.Flush();
            engine().Step(dt);
        }
        engine().Step(0.01f);
        EXPECT_EQ(side->IsConnected(), !c.cutOff);
        EXPECT_EQ(CountPart(log, "more than 10 messages a second"), c.cutOff ? 1 : 0);
        s.StopClient();
        engine().Step(0.01f);
    }
}

TEST_F(Budget, AClientWithOneMessageWaitingGoesBeforeTheBacklogs) {
    FloodBesideOnePlayer();
    const int playerId = server.connected.back()->ConnectionId();
    engine().Step(0.1f);
    engine().Step(0.1f);
    ASSERT_FALSE(handled.empty());
    EXPECT_EQ(handled.front().connection, playerId) << "ahead of the flooders that arrived first";
}

TEST_F(Budget, FloodersShareTheFrameWithEveryoneAndLoseNothing) {
    auto& player = FloodBesideOnePlayer();
    const int playerId = server.connected.back()->ConnectionId();
    engine().Step(0.1f);  // the client side writes
    engine().Step(0.1f);  // the server reads and handles its budget
    // The player's message is in the first frame that saw it, with at
    // most the budget beside it.
    ASSERT_EQ(TagsOf(playerId), std::vector<int>{1});
    EXPECT_EQ(handled.size(), 40u);
    // The flooders are served in turn, none ahead of another by more than
    // one message; later frames take the rest, and nothing is lost.
    std::map<int, int> counts;
    for (auto& h : handled) ++counts[h.connection];
    for (auto& [id, n] : counts) {
        if (id != playerId) {
            EXPECT_GE(n, 9) << id;
        }
    }
    Send(player, 1, 2);
    engine().Step(0.1f);
    engine().Step(0.1f);
    EXPECT_EQ(TagsOf(playerId), (std::vector<int>{1, 2}));
    for (int i = 0; i < 40 && handled.size() < 802; ++i) engine().Step(0.1f);
    EXPECT_EQ(handled.size(), 802u);
    EXPECT_EQ(server.disconnected.size(), 0u);
}

TEST_F(Budget, APlayerServedBeforeACutGoesAheadOfTheBacklogsNextTime) {
    // Wherever the budget cuts a pass, a player whose message was handled
    // and who has nothing more waiting must not keep its place in line
    // behind the flooders' backlogs: its next message is handled in the
    // first frame that sees it.
    struct Case {
        const char* name;
        int budget;
    };
    const std::vector<Case> cases{
        {"cut well before the player", 3},
        {"cut just before the player", 10},
        {"cut right after the player", 11},
        {"cut one past the player", 12},
        {"cut in the second pass", 15},
    };
    server.settings.MaxMessagesPerSecond = 0.0f;
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.settings.FrameMessageBudget = c.budget;
        std::vector<Sender*> flooders;
        for (int i = 0; i < 10; ++i) flooders.push_back(&Connect());
        auto& player = Connect();
        const int playerId = server.connected.back()->ConnectionId();
        for (auto* f : flooders) Send(*f, 200, 9);
        Send(player, 1, 1);
        for (int i = 0; i < 20 && TagsOf(playerId).empty(); ++i) engine().Step(0.1f);
        ASSERT_EQ(TagsOf(playerId), std::vector<int>{1});
        for (int tag = 2; tag <= 6; ++tag) {
            Send(player, 1, tag);
            engine().Step(0.1f);  // the client side writes
            engine().Step(0.1f);  // the server reads and handles its budget
            ASSERT_EQ(TagsOf(playerId).size(), static_cast<std::size_t>(tag)) << "message " << tag;
        }
        for (auto* f : flooders) f->StopClient();
        player.StopClient();
        engine().Step(0.1f);
        engine().Step(0.1f);
    }
}

TEST_F(Budget, WhatACutLeftGoesBeforeLaterArrivals) {
    // One message a frame and a newcomer's message every frame, as chat
    // lines dearer than the budget come: those the first cut left must
    // come next, not wait behind every newcomer for as long as they come.
    server.settings.FrameMessageBudget = 1;
    server.settings.MaxMessagesPerSecond = 0.0f;
    Start();
    std::vector<Sender*> players;
    for (int i = 0; i < 6; ++i) players.push_back(&Connect());
    for (int i = 0; i < 3; ++i) Send(*players[i], 1, i + 1);
    engine().Step(0.1f);  // the client side writes
    for (int i = 3; i < 6; ++i) {
        Send(*players[i], 1, i + 1);
        engine().Step(0.1f);
    }
    for (int i = 0; i < 10 && handled.size() < 6; ++i) engine().Step(0.1f);
    ASSERT_EQ(handled.size(), 6u);
    std::vector<int> order;
    for (auto& h : handled) order.push_back(h.tag);
    EXPECT_EQ(std::set<int>(order.begin(), order.begin() + 3), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(order.begin() + 3, order.end()), (std::vector<int>{4, 5, 6}));
}

TEST_F(Budget, APlayerAFewMessagesBehindGoesBeforeTheBacklogs) {
    // A stall left the player three behind while ten flooders hold
    // kilobytes each. Served in line with them, at a fifth of a pass a
    // frame, it would fall further behind with every frame it sends in.
    FloodBesideOnePlayer(10, 5, 40, 3);
    const int playerId = server.connected.back()->ConnectionId();
    engine().Step(0.1f);  // the client side writes
    for (int frame = 1; frame <= 3; ++frame) {
        engine().Step(0.1f);
        ASSERT_EQ(TagsOf(playerId).size(), static_cast<std::size_t>(frame)) << "frame " << frame;
    }
    EXPECT_EQ(handled.size(), 15u);
}

TEST_F(Budget, AStormOfDisconnectionsIsReportedOverAFewFramesEachOnce) {
    Start();
    constexpr int Count = 150;
    for (int i = 0; i < Count; ++i) Connect();
    std::vector<int> ids;
    for (auto& c : server.connected) ids.push_back(c->ConnectionId());
    // Slow reports, so one frame cannot take them all.
    server.onDisconnect = [] { std::this_thread::sleep_for(300us); };
    for (auto& s : senders) s->StopClient();
    engine().Step(0.1f);
    EXPECT_GE(server.disconnected.size(), 64u);
    EXPECT_LT(server.disconnected.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < 100 && server.disconnected.size() < static_cast<std::size_t>(Count); ++i) engine().Step(0.1f);
    std::vector<int> reported;
    for (auto& c : server.disconnected) reported.push_back(c->ConnectionId());
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, ids);
}

TEST_F(Budget, TheTimeBudgetCutsTheFrameAndTheRestWaits) {
    server.settings.FrameTimeBudget = 0.02f;
    server.settings.MaxMessagesPerSecond = 0.0f;
    Start();
    auto& flooder = Connect();
    auto& player = Connect();
    const int flooderId = server.connected[0]->ConnectionId();
    const int playerId = server.connected[1]->ConnectionId();
    Send(flooder, 30, 9);
    Send(player, 1, 1);
    engine().Step(0.1f);
    handlerDelay = 5ms;
    engine().Step(0.1f);
    handlerDelay = 0us;
    // About four of 5 ms fit in 20 ms; the player's message is one of them.
    EXPECT_EQ(TagsOf(playerId), std::vector<int>{1});
    EXPECT_LT(TagsOf(flooderId).size(), 10u);
    for (int i = 0; i < 10; ++i) engine().Step(0.1f);
    EXPECT_EQ(TagsOf(flooderId).size(), 30u);
}

TEST_F(Budget, AMessageWaitingBehindTheBudgetKeepsItsConnectionFromTheIdleLimit) {
    // Ten sign-ins arrive at once and the server takes one a frame: most
    // wait longer than the idle limit for their turn. The wait is the
    // server's, so none of them may be closed with its message unread; a
    // neighbour that sent nothing still is.
    server.settings.FrameMessageBudget = 1;
    server.settings.MaxMessagesPerSecond = 0.0f;
    Start();
    Connect();
    const int silentId = server.connected.back()->ConnectionId();
    std::vector<Sender*> players;
    for (int i = 0; i < 10; ++i) players.push_back(&Connect());
    server.settings.SignInIdleTimeout = 2.0f;
    for (int i = 0; i < 10; ++i) Send(*players[static_cast<std::size_t>(i)], 1, i + 1);
    for (int i = 0; i < 30 && handled.size() < 10; ++i) engine().Step(0.5f);
    std::set<int> tags;
    for (auto& h : handled) tags.insert(h.tag);
    EXPECT_EQ(tags, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_FALSE(server.disconnected.empty());
    EXPECT_EQ(server.disconnected.front()->ConnectionId(), silentId);
    EXPECT_TRUE(log.ContainsPart("not signed in and no message for 2 s"));
}
