// Hostile peers, each mode as the limits of the networking layer meet it,
// beside well-behaved players whose round trips are timed:
//   idle     connections that say nothing (with --no-ready not even ready),
//            while a new client connects and signs in every half second;
//   partial  connections that send most of one large frame and stop;
//   flood    connections sending small messages at --rate each;
//   amplify  connections sending payloads that would build far more than
//            they weigh, and the time the server takes to refuse one;
//   signin   one sign-in of a new nickname per connection, all at once,
//            each with its own secret (kept with --save, tried again with --load);
//   chat     seeded players in the general chat, --rate messages a second
//            among them, each delivery timed from its send.
// Against the echo server a probe is an echoed message; against the game
// (--game) a version query, answered at once before any sign-in.

#include "tools/loadgen/loadgen.h"
#include "tools/loadgen/peer.h"

#include "platform/net/frame.h"
#include "platform/net/settings.h"
#include "platform/nrbf/nrbf.h"
#include "platform/wire/wire.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

namespace LoadGen {
namespace {

// Answered at once, before any sign-in, with the server's version.
class AskForVersionCommand : public Reflect::Object {
public:
    REFLECT(AskForVersionCommand, "AskForVersionCommand")
};
REFLECT_DEFINE(AskForVersionCommand)

// A chat line; "*" is the general chat, system -1 a player's own message.
class SendChatCommand : public Reflect::Object {
public:
    std::string to;
    std::string message;
    std::int32_t system = -1;
    REFLECT(SendChatCommand, "SendChatCommand", FIELD(to), FIELD(message), FIELD(system))
};
REFLECT_DEFINE(SendChatCommand)

// A registered class of the game that is not a command, as a root whose
// 50,000 list items name one 3,000-byte string: 150 MB if it were built.
class AmplifyingRoot : public Reflect::Object {
public:
    std::vector<std::string> Items;
    REFLECT(AmplifyingRoot, "Models.LoginByNicknameRequest", FIELD(Items))
};
REFLECT_DEFINE(AmplifyingRoot)

std::vector<std::uint8_t> VersionBody() { return Envelope(AskForVersionCommand()); }

std::vector<std::uint8_t> AmplifyingBody() {
    AmplifyingRoot root;
    root.Items.assign(50000, std::string(3000, 'x'));
    return Envelope(root);
}

std::vector<std::uint8_t> EchoBody(std::uint32_t seq) {
    std::vector<std::uint8_t> body;
    Wire::Writer w(body);
    w.PackedUInt(24 + 1);
    w.UInt32(seq);
    w.UInt64(0);
    for (int i = 0; i < 12; ++i) w.Byte(static_cast<std::uint8_t>(i));
    return body;
}

// Well-behaved players: each sends a probe every 100 ms and times its answer.
struct Players {
    Players(Pool& pool, const tcp::endpoint& endpoint, int count, bool game) : game(game) {
        for (int i = 0; i < count; ++i) {
            auto p = std::make_shared<Peer>(pool.Next(), "127.0.0.1");
            p->onAccept = [](Peer& peer) { peer.SendReady(); };
            p->onAnswer = [this](Peer& peer, Answer a) {
                if (a == Answer::None) return;
                std::lock_guard lock(mutex);
                auto it = sentAt.find(&peer);
                if (it == sentAt.end() || it->second.empty()) return;
                const auto at = it->second.front();
                it->second.erase(it->second.begin());
                if (measuring) rtt.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - at).count());
            };
            peers.push_back(p);
            asio::post(p->socket.get_executor(), [p, endpoint] { p->Start(endpoint); });
        }
        for (auto& p : peers) {
            auto timer = std::make_shared<asio::steady_timer>(p->socket.get_executor());
            timers.push_back(timer);
            Tick(p, timer, std::chrono::milliseconds(10 + 7 * static_cast<int>(timers.size() % 13)));
        }
    }

    void Tick(const std::shared_ptr<Peer>& p, const std::shared_ptr<asio::steady_timer>& timer,
              std::chrono::milliseconds after) {
        timer->expires_after(after);
        timer->async_wait([this, p, timer](const asio::error_code& ec) {
            // A cancelled wait returns before touching the players, which may be gone.
            if (ec || stop) return;
            if (p->accepted && !p->closed) {
                {
                    std::lock_guard lock(mutex);
                    sentAt[p.get()].push_back(Clock::now());
                }
                p->SendMessage(game ? VersionBody() : EchoBody(0));
            }
            Tick(p, timer, std::chrono::milliseconds(100));
        });
    }

    int Lost() const {
        int n = 0;
        for (auto& p : peers) n += p->closed;
        return n;
    }

    // Cancels every timer on its own thread and closes the players.
    void Stop() {
        stop = true;
        std::atomic<std::size_t> left{peers.size()};
        for (std::size_t i = 0; i < peers.size(); ++i) {
            asio::post(peers[i]->socket.get_executor(), [this, i, &left] {
                timers[i]->cancel();
                peers[i]->Close();
                --left;
            });
        }
        while (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    bool game;
    std::vector<std::shared_ptr<Peer>> peers;
    std::vector<std::shared_ptr<asio::steady_timer>> timers;
    std::mutex mutex;
    std::map<Peer*, std::vector<Clock::time_point>> sentAt;
    Percentiles rtt;
    std::atomic<bool> measuring{false}, stop{false};
};

struct Target {
    pid_t server = -1;     // spawned
    pid_t measured = -1;   // spawned or named
    tcp::endpoint endpoint;
};

std::vector<std::shared_ptr<Peer>> OpenHostile(Pool& pool, const Target& target, const AbuseOptions& o,
                                               const std::function<void(Peer&)>& onAccept) {
    std::vector<std::shared_ptr<Peer>> peers;
    for (int i = 0; i < o.connections; ++i) {
        auto p = std::make_shared<Peer>(pool.Next(), SourceAddress(i % std::max(1, o.sources)));
        p->onAccept = onAccept;
        peers.push_back(p);
        asio::post(p->socket.get_executor(), [p, endpoint = target.endpoint] { p->Start(endpoint); });
        // In batches, so the listen backlog never overflows.
        if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return peers;
}

struct HostileCounts {
    int accepted = 0, refused = 0, closedByServer = 0, open = 0;
    Percentiles closedAfter;  // seconds from the accept to the server's close
};

HostileCounts Count(Pool& pool, std::vector<std::shared_ptr<Peer>>& peers) {
    std::mutex m;
    HostileCounts c;
    pool.OnEach(peers, [&](Peer& p) {
        std::lock_guard lock(m);
        if (p.accepted) ++c.accepted;
        if (p.refused) ++c.refused;
        if (p.accepted && p.closed) {
            ++c.closedByServer;
            c.closedAfter.ms.push_back(std::chrono::duration<double>(p.closedAt - p.acceptedAt).count());
        }
        if (p.accepted && !p.closed) ++c.open;
    });
    return c;
}

// Until every peer is taken or refused (30 s at most), and a second more.
void WaitUntilSettled(Pool& pool, std::vector<std::shared_ptr<Peer>>& peers) {
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(30)) {
        auto c = Count(pool, peers);
        if (c.accepted + c.refused >= static_cast<int>(peers.size())) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Sleep(1.0);
}

// A new client every half second: connect, ready, sign in (or one echo);
// the time from the connect to the answer.
Percentiles NewClients(Pool& pool, const Target& target, const AbuseOptions& o, double seconds, int& failed) {
    Percentiles times;
    std::mt19937_64 random(std::random_device{}());
    failed = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int n = 0; Clock::now() < end; ++n) {
        auto p = std::make_shared<Peer>(pool.Next(), "127.0.0.1");
        std::atomic<int> done{0};
        const std::string nickname = o.prefix + "new" + std::to_string(random() % 1000000000);
        const std::string secret = RandomSecret(random);
        p->onAccept = [&](Peer& peer) {
            peer.SendReady();
            peer.SendMessage(o.game ? SignInBody(nickname, secret) : EchoBody(0));
        };
        p->onAnswer = [&](Peer&, Answer a) {
            if (a == Answer::Echo || a == Answer::Logged) done = 1;
            if (a == Answer::LoginError) done = 2;
        };
        const auto start = Clock::now();
        asio::post(p->socket.get_executor(), [p, endpoint = target.endpoint] { p->Start(endpoint); });
        while (done == 0 && Clock::now() - start < std::chrono::seconds(5)) {
            if (p->closed) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (done == 1) {
            times.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        } else {
            ++failed;
        }
        std::vector<std::shared_ptr<Peer>> one{p};
        pool.OnEach(one, Forget);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(500));
    }
    return times;
}

void PrintPlayers(const char* mode, Players& players) {
    std::printf("loadgen %s: players %zu, lost %d, round trip ms p50 %.2f p99 %.2f max %.2f over %zu probes\n", mode,
                players.peers.size(), players.Lost(), players.rtt.At(0.5), players.rtt.At(0.99), players.rtt.At(1.0),
                players.rtt.ms.size());
}

int Idle(Pool& pool, const Target& target, const AbuseOptions& o) {
    const bool ready = o.ready;
    auto peers = OpenHostile(pool, target, o, [ready](Peer& p) {
        if (ready) p.SendReady();
    });
    // Connections come in for a while; the new clients try meanwhile.
    int failed = 0;
    auto times = NewClients(pool, target, o, o.seconds, failed);
    auto c = Count(pool, peers);
    std::printf("loadgen idle: %d connections from %d addresses (%s): %d taken, %d refused, %d closed by the server "
                "(median %.1f s after the accept), %d still open\n",
                o.connections, o.sources, ready ? "ready, then silent" : "never ready", c.accepted, c.refused,
                c.closedByServer, c.closedAfter.At(0.5), c.open);
    std::printf("loadgen idle: new clients %s in ms p50 %.1f max %.1f, %zu done, %d failed\n",
                o.game ? "signed in" : "answered", times.At(0.5), times.At(1.0), times.ms.size(), failed);
    std::printf("loadgen result: mode=idle held=%d refused=%d closed=%d new_p50_ms=%.1f new_max_ms=%.1f "
                "new_failed=%d\n",
                c.open, c.refused, c.closedByServer, times.At(0.5), times.At(1.0), failed);
    pool.OnEach(peers, [](Peer& p) { p.Close(); });
    return failed == 0 ? 0 : 1;
}

int Partial(Pool& pool, const Target& target, const AbuseOptions& o) {
    // A thread of their own, so the hostile peers' load on this process
    // does not show in the players' figures.
    Pool playerThread(1);
    Players players(playerThread, target.endpoint, o.players, o.game);
    Sleep(1.0);
    const double before = target.measured > 0 ? ProcessRssMb(target.measured) : 0;
    // A frame announcing 256 KiB less a little, of which `bytes` are sent.
    std::vector<std::uint8_t> frame;
    Net::AppendControlFrame(frame, Net::FrameKind::Ready);
    std::vector<std::uint8_t> body(256 * 1024 - 64, 0x41);
    Net::AppendMessageFrame(frame, CommandId, body);
    frame.resize(std::min(frame.size(), o.bytes + 5));
    auto peers = OpenHostile(pool, target, o, [&frame](Peer& p) { p.Send(frame); });
    players.measuring = true;
    double peak = before;
    const auto end = Clock::now() + std::chrono::duration<double>(o.seconds);
    while (Clock::now() < end) {
        if (target.measured > 0) peak = std::max(peak, ProcessRssMb(target.measured));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    players.measuring = false;
    const double after = target.measured > 0 ? ProcessRssMb(target.measured) : 0;
    auto c = Count(pool, peers);
    std::printf("loadgen partial: %d connections from %d addresses sent %zu bytes of a frame each: %d taken, "
                "%d refused, %d closed by the server (median %.1f s after the accept), %d still open\n",
                o.connections, o.sources, o.bytes, c.accepted, c.refused, c.closedByServer, c.closedAfter.At(0.5),
                c.open);
    std::printf("loadgen partial: server memory %.1f MB before, %.1f MB at most (+%.1f MB), %.1f MB at the end\n",
                before, peak, peak - before, after);
    PrintPlayers("partial", players);
    std::printf("loadgen result: mode=partial rss_added_mb=%.1f closed=%d held=%d p99_ms=%.2f players_lost=%d\n",
                peak - before, c.closedByServer, c.open, players.rtt.At(0.99), players.Lost());
    const int lost = players.Lost();
    players.Stop();
    pool.OnEach(peers, Forget);
    return lost == 0 ? 0 : 1;
}

// Peers that send `body` at `rate` a second each, beside the players.
int Flood(Pool& pool, const Target& target, const AbuseOptions& o, const char* mode,
          const std::vector<std::uint8_t>& body) {
    // A thread of their own, so the hostile peers' load on this process
    // does not show in the players' figures.
    Pool playerThread(1);
    Players players(playerThread, target.endpoint, o.players, o.game);
    Sleep(1.0);
    std::atomic<long> answered{0};
    auto peers = OpenHostile(pool, target, o, [&answered](Peer& p) {
        p.SendReady();
        p.onAnswer = [&answered](Peer&, Answer a) {
            if (a != Answer::None) ++answered;
        };
    });
    // The accepts are over (and their frames) before the window opens.
    WaitUntilSettled(pool, peers);
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    const long answeredBefore = answered;
    // One thread paces all: every 10 ms each peer gets its share.
    std::thread pacer([&] {
        double owed = 0;
        auto next = Clock::now();
        while (!stop) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            owed += o.rate / 100.0;
            const int now = static_cast<int>(owed);
            owed -= now;
            if (now == 0) continue;
            for (auto& p : peers) {
                asio::post(p->socket.get_executor(), [p, now, &body, &sent] {
                    if (!p->accepted || p->closed) return;
                    // A peer whose writes back up is only slowed, as TCP would.
                    if (p->pending.size() > 1 << 20) return;
                    for (int i = 0; i < now; ++i) p->SendMessage(body);
                    sent += now;
                });
            }
        }
    });
    const double cpuBefore = target.measured > 0 ? ProcessCpuSeconds(target.measured) : 0;
    // Its own too: a load tool short of processor time delays the players'
    // answers as surely as the server does.
    const double ownBefore = ProcessCpuSeconds(getpid());
    players.measuring = true;
    Sleep(o.seconds);
    players.measuring = false;
    const double cpu = target.measured > 0 ? ProcessCpuSeconds(target.measured) - cpuBefore : -1;
    const double own = ProcessCpuSeconds(getpid()) - ownBefore;
    const long answers = answered - answeredBefore;
    stop = true;
    pacer.join();
    auto c = Count(pool, peers);
    std::printf("loadgen %s: %d connections from %d addresses at %.0f messages a second each: %d taken, %d refused, "
                "%d cut off by the server (median %.1f s after the accept), %ld messages sent, %.0f a second "
                "answered; server cpu %.2f s per s, load tool cpu %.2f s per s\n",
                mode, o.connections, o.sources, o.rate, c.accepted, c.refused, c.closedByServer, c.closedAfter.At(0.5),
                sent.load(), static_cast<double>(answers) / o.seconds, cpu / o.seconds, own / o.seconds);
    PrintPlayers(mode, players);
    std::printf("loadgen result: mode=%s p50_ms=%.2f p99_ms=%.2f max_ms=%.2f players_lost=%d cut_off=%d\n", mode,
                players.rtt.At(0.5), players.rtt.At(0.99), players.rtt.At(1.0), players.Lost(), c.closedByServer);
    const int lost = players.Lost();
    players.Stop();
    pool.OnEach(peers, Forget);
    return lost == 0 ? 0 : 1;
}

// On one connection: a probe alone, then an amplifying payload and a probe
// in one write, in turn; the difference of the medians is the refusal.
void RefusalTime(Pool& pool, const Target& target, const std::vector<std::uint8_t>& amplifying) {
    auto p = std::make_shared<Peer>(pool.Next(), "127.0.0.1");
    std::atomic<bool> up{false};
    std::atomic<int> answers{0};
    p->onAccept = [&](Peer& peer) {
        peer.SendReady();
        up = true;
    };
    p->onAnswer = [&](Peer&, Answer a) {
        if (a != Answer::None) ++answers;
    };
    asio::post(p->socket.get_executor(), [p, endpoint = target.endpoint] { p->Start(endpoint); });
    for (int i = 0; i < 500 && !up; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Percentiles alone, behind;
    const auto probe = VersionBody();
    for (int i = 0; i < 200 && !p->closed; ++i) {
        const bool amp = i % 2 == 1;
        const int want = answers + 1;
        const auto start = Clock::now();
        asio::post(p->socket.get_executor(), [p, amp, &probe, &amplifying] {
            if (amp) p->SendMessage(amplifying);
            p->SendMessage(probe);
        });
        while (answers < want && Clock::now() - start < std::chrono::seconds(2) && !p->closed)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        (amp ? behind : alone).ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::printf("loadgen amplify: %zu-byte payload; a probe alone answered in %.3f ms (median), behind the payload in "
                "%.3f ms: refusal and transfer %.3f ms%s\n",
                amplifying.size(), alone.At(0.5), behind.At(0.5), behind.At(0.5) - alone.At(0.5),
                p->closed ? " (the connection was closed)" : "");
    std::printf("loadgen result: mode=amplify_refusal alone_ms=%.3f behind_ms=%.3f refusal_ms=%.3f\n", alone.At(0.5),
                behind.At(0.5), behind.At(0.5) - alone.At(0.5));
    std::vector<std::shared_ptr<Peer>> one{p};
    pool.OnEach(one, Forget);
}

int SignIns(Pool& pool, const Target& target, const AbuseOptions& o) {
    std::vector<std::pair<std::string, std::string>> accounts;
    if (!o.load.empty()) {
        std::ifstream in(o.load);
        std::string nick, secret;
        while (in >> nick >> secret) accounts.emplace_back(nick, secret);
    } else {
        std::mt19937_64 random(std::random_device{}());
        const auto run = std::to_string(random() % 100000000);
        for (int i = 0; i < o.connections; ++i) accounts.emplace_back(o.prefix + run + "n" + std::to_string(i), RandomSecret(random));
        if (!o.save.empty()) {
            // The secrets stay with the client, as a client keeps them before sending.
            std::ofstream out(o.save);
            for (auto& [nick, secret] : accounts) out << nick << ' ' << secret << '\n';
        }
    }
    std::vector<std::shared_ptr<Peer>> peers;
    std::vector<std::atomic<int>> results(accounts.size());
    std::mutex m;
    std::map<std::string, int> reasons;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        auto p = std::make_shared<Peer>(pool.Next(), SourceAddress(static_cast<int>(i) % std::max(1, o.sources)));
        auto body = SignInBody(accounts[i].first, accounts[i].second);
        p->onAccept = [body](Peer& peer) {
            peer.SendReady();
            peer.SendMessage(body);
        };
        p->onAnswer = [&results, i](Peer&, Answer a) {
            if (a == Answer::Logged) results[i] = 1;
            if (a == Answer::LoginError) results[i] = 2;
        };
        peers.push_back(p);
        asio::post(p->socket.get_executor(), [p, endpoint = target.endpoint] { p->Start(endpoint); });
        if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto start = Clock::now();
    auto answered = [&] {
        std::size_t n = 0;
        for (auto& r : results) n += r != 0;
        return n;
    };
    while (answered() < accounts.size() && Clock::now() - start < std::chrono::duration<double>(o.seconds))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    int logged = 0, errors = 0, silent = 0;
    for (auto& r : results) {
        logged += r == 1;
        errors += r == 2;
        silent += r == 0;
    }
    auto c = Count(pool, peers);
    std::printf("loadgen signin: %zu sign-ins (%s) from %d addresses: %d signed in, %d refused with an answer, "
                "%d without an answer after %.1f s; %d connections refused\n",
                accounts.size(), o.load.empty() ? "new nicknames" : "again, with the kept secrets", o.sources, logged,
                errors, silent, took, c.refused);
    std::printf("loadgen result: mode=signin total=%zu logged=%d refused=%d unanswered=%d seconds=%.1f\n",
                accounts.size(), logged, errors, silent, took);
    pool.OnEach(peers, Forget);
    return silent == 0 ? 0 : 1;
}

// The sequence numbers of this run's tags in a chat event: "lg" run "s" seq "x".
void ChatTags(std::span<const std::uint8_t> body, const std::string& marker, const std::function<void(std::size_t)>& f) {
    auto at = body.begin();
    while ((at = std::search(at, body.end(), marker.begin(), marker.end())) != body.end()) {
        at += static_cast<std::ptrdiff_t>(marker.size());
        std::size_t seq = 0;
        bool digits = false;
        while (at != body.end() && *at >= '0' && *at <= '9') {
            seq = seq * 10 + static_cast<std::size_t>(*at - '0');
            digits = true;
            ++at;
        }
        if (digits && at != body.end() && *at == 'x') f(seq);
    }
}

// Seeded players (prefix + index, each with the character prefix + "c" +
// index) sign in and select their characters; then --rate general
// messages a second, each from the next player in turn, for --seconds.
// Every player should get each message the server accepted: deliveries
// lost, the times from the send to each receipt, and the server's CPU per
// delivery.
int ChatLoad(Pool& pool, const Target& target, const AbuseOptions& o) {
    const std::size_t count = static_cast<std::size_t>(o.connections);
    double allRates = o.rate;
    for (const double r : o.thenRates) allRates += r;
    const std::size_t most = static_cast<std::size_t>(allRates * o.seconds) + 1;
    std::mt19937_64 random(std::random_device{}());
    const std::string marker = "lg" + std::to_string(random() % 100000000) + "s";
    std::vector<std::atomic<int>> state(count);  // 1 signed in, 2 character selected, 3 refused
    std::vector<std::atomic<bool>> lost(count);   // closed before its character was selected
    std::vector<Clock::time_point> sentAt(most);
    std::vector<std::atomic<int>> receipts(most);
    std::atomic<std::size_t> sent{0};
    std::mutex m;
    Percentiles delivery;
    std::vector<std::uint32_t> deliverySeq;  // the message of each entry in delivery
    std::vector<std::vector<bool>> seen(count, std::vector<bool>(most, false));
    std::atomic<bool> measuring{false};
    // The first message of the run under way: late receipts of an earlier
    // run count for nothing.
    std::atomic<std::size_t> runFirst{0};
    std::vector<std::shared_ptr<Peer>> peers;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string nickname = o.prefix + std::to_string(i);
        auto p = std::make_shared<Peer>(pool.Next(), SourceAddress(static_cast<int>(i) % std::max(1, o.sources)));
        auto signIn = SignInBody(nickname, SeededSecret(nickname));
        SelectCharCommand select;
        select.charName = o.prefix + "c" + std::to_string(i);
        auto selectBody = Envelope(select);
        p->onAccept = [signIn](Peer& peer) {
            peer.SendReady();
            peer.SendMessage(signIn);
        };
        p->onClose = [&lost, i](Peer&) { lost[i] = true; };
        p->onBody = [&, i, selectBody](Peer& peer, Answer a, std::span<const std::uint8_t> body) {
            if (a == Answer::Logged && state[i] == 0) {
                state[i] = 1;
                peer.SendMessage(selectBody);
            } else if (a == Answer::LoginError) {
                state[i] = 3;
            } else if (a == Answer::CharSelected) {
                state[i] = 2;
            } else if (a == Answer::Chat && measuring) {
                const auto now = Clock::now();
                ChatTags(body, marker, [&](std::size_t seq) {
                    if (seq >= sent || seq < runFirst || seen[i][seq]) return;
                    seen[i][seq] = true;
                    ++receipts[seq];
                    std::lock_guard lock(m);
                    delivery.ms.push_back(std::chrono::duration<double, std::milli>(now - sentAt[seq]).count());
                    deliverySeq.push_back(static_cast<std::uint32_t>(seq));
                });
            }
        };
        peers.push_back(p);
    }
    auto tally = [&](int wanted) {
        std::size_t n = 0;
        for (auto& s : state) n += s == wanted;
        return n;
    };
    // Sign-ins in a window of 100 under way, as players arrive over time
    // rather than in one instant; each connects when its turn comes.
    const auto start = Clock::now();
    std::size_t begun = 0;
    while (Clock::now() - start < std::chrono::seconds(400)) {
        const std::size_t settled = tally(2) + tally(3);
        if (settled >= count) break;
        std::size_t closed = 0;
        for (std::size_t i = 0; i < begun; ++i) closed += state[i] < 2 && lost[i];
        while (begun < count && begun - settled - closed < 100) {
            auto& p = peers[begun++];
            asio::post(p->socket.get_executor(), [p, endpoint = target.endpoint] { p->Start(endpoint); });
        }
        if (begun >= count && settled + closed >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double signInSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < count; ++i)
        if (state[i] == 2) ready.push_back(i);
    std::printf("loadgen chat: %zu of %zu players signed in with their characters in %.1f s (%zu refused)\n",
                ready.size(), count, signInSeconds, tally(3));
    // A watcher (bench/chat --perf) starts on this line.
    std::fflush(stdout);
    if (ready.empty()) {
        pool.OnEach(peers, Forget);
        return 1;
    }
    // The sign-in's own pages and notices settle first.
    Sleep(2.0);
    std::vector<double> rates{o.rate};
    rates.insert(rates.end(), o.thenRates.begin(), o.thenRates.end());
    std::size_t first = 0;
    int code = 0;
    for (const double rate : rates) {
        const std::size_t last = first + static_cast<std::size_t>(rate * o.seconds);
        {
            std::lock_guard lock(m);
            runFirst = first;
            delivery.ms.clear();
            deliverySeq.clear();
        }
        measuring = true;
        const double cpuBefore = target.measured > 0 ? ProcessCpuSeconds(target.measured) : 0;
        const double ownBefore = ProcessCpuSeconds(getpid());
        const auto began = Clock::now();
        const auto interval = std::chrono::duration<double>(1.0 / rate);
        for (std::size_t seq = first; seq < last; ++seq) {
            const auto due =
                began + std::chrono::duration_cast<Clock::duration>(interval * static_cast<double>(seq - first));
            std::this_thread::sleep_until(due);
            auto& peer = peers[ready[seq % ready.size()]];
            SendChatCommand line;
            line.to = "*";
            line.message = "load " + marker + std::to_string(seq) + "x";
            auto body = Envelope(line);
            sentAt[seq] = Clock::now();
            sent = seq + 1;
            asio::post(peer->socket.get_executor(), [peer, body] { peer->SendMessage(body); });
        }
        auto got = [&] {
            std::size_t n = 0;
            for (std::size_t seq = first; seq < last; ++seq) n += static_cast<std::size_t>(receipts[seq]);
            return n;
        };
        // The last deliveries arrive (10 s at most).
        for (int wait = 0; wait < 100 && got() < (last - first) * ready.size(); ++wait) Sleep(0.1);
        const double cpu = target.measured > 0 ? ProcessCpuSeconds(target.measured) - cpuBefore : -1;
        const double own = ProcessCpuSeconds(getpid()) - ownBefore;
        const double measured = std::chrono::duration<double>(Clock::now() - began).count();
        measuring = false;
        pool.OnEach(peers, [](Peer&) {});
        // Every receipt handler has returned: the figures stay as they are.
        runFirst = last;
        auto c = Count(pool, peers);
        // The server refuses general messages beyond its budget without an
        // answer: a message that reached anyone (its sender included) was
        // accepted, and every player should have it.
        std::size_t received = 0, complete = 0, accepted = 0;
        for (std::size_t seq = first; seq < last; ++seq) {
            received += static_cast<std::size_t>(receipts[seq]);
            complete += static_cast<std::size_t>(receipts[seq]) >= ready.size();
            accepted += receipts[seq] > 0;
        }
        const std::size_t messages = last - first;
        const std::size_t expected = accepted * ready.size();
        const double perDelivery = received > 0 && cpu >= 0 ? cpu / static_cast<double>(received) * 1e6 : -1;
        std::printf("loadgen chat: %zu general messages at %.1f a second to %zu players, %zu accepted: %zu of %zu "
                    "deliveries (%zu messages reached everyone); send to receipt p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, "
                    "max %.1f ms; server cpu %.2f s per s, %.1f us per delivery; %d connections closed; load tool cpu "
                    "%.2f s per s\n",
                    messages, rate, ready.size(), accepted, received, expected, complete, delivery.At(0.5), delivery.At(0.9),
                    delivery.At(0.99), delivery.At(1.0), cpu / measured, perDelivery, c.closedByServer,
                    own / measured);
        // By the second of the send: a stall shows as the seconds it hit.
        {
            const std::size_t perSecond = std::max<std::size_t>(1, static_cast<std::size_t>(rate));
            std::vector<Percentiles> bySecond((messages + perSecond - 1) / perSecond);
            for (std::size_t k = 0; k < deliverySeq.size(); ++k)
                bySecond[(deliverySeq[k] - first) / perSecond].ms.push_back(delivery.ms[k]);
            std::printf("loadgen chat: p99 / max ms by the second of the send:");
            for (auto& second : bySecond) std::printf(" %.0f/%.0f", second.At(0.99), second.At(1.0));
            std::printf("\n");
        }
        std::printf("loadgen result: mode=chat players=%zu messages=%zu rate=%.1f accepted=%zu deliveries=%zu "
                    "expected=%zu lost=%zu p50_ms=%.1f p90_ms=%.1f p99_ms=%.1f max_ms=%.1f server_cpu_s_per_s=%.2f "
                    "server_us_per_delivery=%.1f closed=%d\n",
                    ready.size(), messages, rate, accepted, received, expected, expected - std::min(expected, received),
                    delivery.At(0.5), delivery.At(0.9), delivery.At(0.99), delivery.At(1.0), cpu / measured,
                    perDelivery, c.closedByServer);
        std::fflush(stdout);
        if (received != expected) code = 1;
        first = last;
    }
    pool.OnEach(peers, Forget);
    return code;
}

}  // namespace

int RunAbuse(const AbuseOptions& o, const std::string& selfPath) {
    Target target;
    int port = o.port;
    if (o.spawnServer) {
        // The layer's own limits, the per-address cap included.
        target.server = SpawnServer(selfPath, o.port, o.serverFps, o.seconds + 120,
                                    {"--max-per-address", std::to_string(Net::Settings{}.MaxConnectionsPerAddress)},
                                    port);
        if (target.server <= 0) return 1;
        target.measured = target.server;
    } else if (o.serverPid > 0) {
        target.measured = o.serverPid;
    }
    target.endpoint = tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    int code = 2;
    {
        Pool pool(o.threads);
        if (o.mode == "idle") code = Idle(pool, target, o);
        else if (o.mode == "partial") code = Partial(pool, target, o);
        else if (o.mode == "flood") code = Flood(pool, target, o, "flood", o.game ? VersionBody() : EchoBody(1));
        else if (o.mode == "amplify") {
            const auto amplifying = AmplifyingBody();
            if (o.game) RefusalTime(pool, target, amplifying);
            code = Flood(pool, target, o, "amplify", amplifying);
        } else if (o.mode == "signin") code = SignIns(pool, target, o);
        else if (o.mode == "chat") code = ChatLoad(pool, target, o);
        // Closes reach the server before it stops.
        Sleep(0.3);
        pool.Stop();
    }
    std::fflush(stdout);
    StopServer(target.server);
    return code;
}

}  // namespace LoadGen
