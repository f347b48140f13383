// The generator half: N connections spread over a few threads, each sending
// one small command envelope per interval and timing the echoed event.

#include "tools/loadgen/loadgen.h"
#include "tools/loadgen/frame_writer.h"

#include "platform/net/frame.h"
#include "platform/wire/wire.h"

#include <asio.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace LoadGen {
namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The stamp put into a command and the one taken at its echo both come from this process's steady
// clock, so their difference needs no clock agreement with the server.
std::uint64_t NowNs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// The flags are set by RunGenerator and read on the worker threads. The interval is a plain value
// because it is set before the workers start.
struct Shared {
    std::atomic<bool> sending{false};
    std::atomic<bool> stop{false};
    std::chrono::microseconds interval{100000};
};

// One per worker thread. RunGenerator polls accepted and failed while the workers run, hence the
// atomics; the plain members belong to the one worker and are read only after it is joined.
struct Stats {
    std::atomic<long> accepted{0};
    std::atomic<long> failed{0};
    std::atomic<long> dropped{0};
    long sent = 0;
    long received = 0;
    std::vector<std::uint32_t> rttMicros;
};

// One connection. After construction its work runs on the single thread of its io_context, so its
// members need no lock, and each pending handler holds a shared pointer that keeps it alive.
struct Conn : std::enable_shared_from_this<Conn>, FrameWriter<Conn> {
    Conn(asio::io_context& io, Shared& shared, Stats& stats, int index)
        : socket(io), timer(io), shared(shared), stats(stats), index(index) {}

    tcp::socket socket;
    asio::steady_timer timer;
    Shared& shared;
    Stats& stats;
    int index;
    Net::FrameReader reader{64 * 1024};
    std::array<std::uint8_t, 4096> buffer{};
    bool accepted = false;
    std::uint32_t seq = 0;

    // A connect that fails counts as failed, not dropped: closed is set directly, without going
    // through Closed().
    void Start(const tcp::endpoint& endpoint) {
        auto self = shared_from_this();
        socket.async_connect(endpoint, [self](const asio::error_code& ec) {
            if (ec) {
                self->stats.failed++;
                self->closed = true;
                return;
            }
            // Without this, small frames could be held back to be merged, and the wait would show
            // up in the round trips.
            self->socket.set_option(tcp::no_delay(true));
            self->Read();
        });
    }

    void Read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, std::size_t n) {
            if (ec) {
                // After Shutdown() the aborted read also lands here, but closed is already set, so
                // it is not counted as a drop.
                self->Closed();
                return;
            }
            self->reader.Append(std::span<const std::uint8_t>(self->buffer.data(), n));
            // One read may bring several frames or only part of one. Whole frames are taken until
            // the reader wants more bytes; any other status ends the connection.
            Net::Frame f;
            Net::ReadStatus status;
            while ((status = self->reader.Next(f)) == Net::ReadStatus::Frame) self->OnFrame(f);
            if (status != Net::ReadStatus::NeedMore) {
                self->Closed();
                return;
            }
            self->Read();
        });
    }

    void OnFrame(const Net::Frame& f) {
        if (f.kind == Net::FrameKind::Accept) {
            accepted = true;
            stats.accepted++;
            // Ready is queued before the timer is armed, so it precedes the first command on the
            // wire.
            Net::AppendControlFrame(pending, Net::FrameKind::Ready);
            Write();
            // Spread the sends over the interval.
            const auto phase = std::chrono::microseconds(
                (static_cast<long>(index) * 7919) % std::max<long>(1, shared.interval.count()));
            // With a 100000 us interval, connection 1 starts at 7919 us and connection 13 at
            // 102947 % 100000 = 2947 us. The max above keeps the modulo from dividing by zero.
            timer.expires_after(phase);
            Tick();
            return;
        }
        if (f.kind != Net::FrameKind::Message || f.id != EventId) return;
        // Reads back what SendOne() wrote, in the same order: packed length, sequence number, send
        // time. A body too short for these is not counted as received.
        Wire::Reader r(f.body);
        r.PackedUInt();
        r.UInt32();
        const std::uint64_t sentAt = r.UInt64();
        if (!r.Ok()) return;
        stats.received++;
        // Nanoseconds to microseconds; 32 bits hold a round trip of up to about 71 minutes.
        stats.rttMicros.push_back(static_cast<std::uint32_t>((NowNs() - sentAt) / 1000));
    }

    // The caller sets the expiry first; this only waits for it. The timer keeps running while
    // sending is off, so the connections hold their spread when the window opens.
    void Tick() {
        auto self = shared_from_this();
        timer.async_wait([self](const asio::error_code& ec) {
            if (ec || self->closed || self->shared.stop) return;
            if (self->shared.sending) self->SendOne();
            // Counted from the last expiry, not from now: a tick handled 30 ms late at a 100 ms
            // interval is followed by one 70 ms later, so delays do not lower the rate.
            self->timer.expires_at(self->timer.expiry() + self->shared.interval);
            self->Tick();
        });
    }

    void SendOne() {
        // A command envelope: byte count + 1, then a small payload.
        std::vector<std::uint8_t> body;
        Wire::Writer w(body);
        // The payload is 4 bytes of sequence, 8 of time and 12 of filler, 24 in all. Change the
        // fields and this count must follow.
        w.PackedUInt(24 + 1);
        w.UInt32(seq++);
        w.UInt64(NowNs());
        for (int i = 0; i < 12; ++i) w.Byte(static_cast<std::uint8_t>(i));
        Net::AppendMessageFrame(pending, CommandId, body);
        // Counts a command once it is queued, whether or not its write completes.
        stats.sent++;
        Write();
    }

    void WriteFailed() { Closed(); }

    // A failed read and a failed write can both report the same connection; the flag makes it
    // count once. Ends that come after stop is set are not drops.
    void Closed() {
        if (closed) return;
        closed = true;
        if (!shared.stop) stats.dropped++;
        asio::error_code ec;
        timer.cancel();
        socket.close(ec);
    }

    // Sets closed first, so the handlers aborted by the cancel and the close find it set and count
    // nothing. It must run on the connection's own thread.
    void Shutdown() {
        closed = true;
        asio::error_code ec;
        timer.cancel();
        socket.close(ec);
    }
};

}  // namespace

// Returns 2 for an address that is not loopback, 1 when the server did not start or the run fell
// short, and 0 when every connection came up and every command was answered.
int RunGenerator(const GeneratorOptions& options, const std::string& selfPath) {
    if (!IsLoopback(options.address)) {
        std::fprintf(stderr, "loadgen: only loopback addresses\n");
        return 2;
    }
    pid_t server = -1;
    int port = options.port;
    if (options.spawnServer) {
        std::vector<std::string> extra;
        if (options.frameOnly) extra.push_back("--frame-only");
        if (options.plain) extra.push_back("--plain");
        extra.push_back("--max-connections");
        // 200 connections still ask for 5000; 8000 ask for 8000.
        extra.push_back(std::to_string(std::max(options.connections, 5000)));
        if (options.netThreads >= 0) {
            extra.push_back("--net-threads");
            extra.push_back(std::to_string(options.netThreads));
        }
        // The extra 120 s cover the connecting and settling around the window, so the server's own
        // time limit does not end it mid-run. The last argument replaces port with the one
        // actually bound.
        server = SpawnServer(selfPath, options.port, options.serverFps, options.seconds + 120, extra, port);
        if (server <= 0) return 1;
    }

    Shared shared;
    shared.interval = std::chrono::microseconds(static_cast<long>(options.intervalMs * 1000));
    // Each thread gets at least one connection.
    const int threads = std::min(options.threads, options.connections);
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<std::unique_ptr<Stats>> stats;
    std::vector<std::vector<std::shared_ptr<Conn>>> conns(threads);
    for (int t = 0; t < threads; ++t) {
        ios.push_back(std::make_unique<asio::io_context>());
        stats.push_back(std::make_unique<Stats>());
        // Sized ahead so the vector need not regrow while timing: 10 s at 100 ms with 1000
        // connections on 4 threads is 25000 samples, 27500 with the margin.
        stats.back()->rttMicros.reserve(static_cast<std::size_t>(options.seconds * 1000.0 / options.intervalMs *
                                                                 options.connections / threads * 1.1));
    }
    const tcp::endpoint endpoint(asio::ip::make_address(options.address), static_cast<unsigned short>(port));

    // Connect in batches so the listen backlog never overflows.
    std::vector<std::thread> workers;
    std::atomic<bool> running{true};
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Without the guard an io_context that ran out of work would stop, and handlers posted
            // later would not run.
            auto guard = asio::make_work_guard(*ios[t]);
            // Spinning keeps the generator's threads awake, so the server's
            // sends do not pay for waking them (a loopback artefact).
            while (running) {
                if (options.spin) {
                    ios[t]->poll();
                } else {
                    // Returns every 50 ms at the latest, so the loop notices when running is
                    // cleared.
                    ios[t]->run_for(std::chrono::milliseconds(50));
                }
            }
        });
    }
    const auto connectStart = Clock::now();
    for (int i = 0; i < options.connections; ++i) {
        const int t = i % threads;
        auto c = std::make_shared<Conn>(*ios[t], shared, *stats[t], i);
        conns[t].push_back(c);
        // Posted, so the socket is first used on the thread that will go on handling it.
        asio::post(*ios[t], [c, endpoint] { c->Start(endpoint); });
        if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Failures count as settled too, so a refused connection does not hold the loop below for its
    // full 30 s.
    auto accepted = [&] {
        long n = 0;
        for (auto& s : stats) n += s->accepted + s->failed;
        return n;
    };
    while (accepted() < options.connections && Clock::now() - connectStart < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    long acceptedCount = 0, failedCount = 0;
    for (auto& s : stats) {
        acceptedCount += s->accepted;
        failedCount += s->failed;
    }
    std::printf("loadgen: %ld of %d connections up in %.2f s (%ld failed)\n", acceptedCount, options.connections,
                std::chrono::duration<double>(Clock::now() - connectStart).count(), failedCount);

    // The server whose CPU time is measured: the child, or one named.
    const pid_t measured = server > 0 ? server : static_cast<pid_t>(options.serverPid);
    // The frames that took the connections in are over before the window opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Cumulative figures, read just before and just after the window, so their difference leaves
    // out the connecting and the wait for late replies.
    const double cpuBefore = measured > 0 ? ProcessCpuSeconds(measured) : 0;
    const double frameCpuBefore = measured > 0 ? MainThreadCpuSeconds(measured) : 0;
    const auto windowStart = Clock::now();
    shared.sending = true;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(options.seconds * 1e6)));
    shared.sending = false;
    const auto windowEnd = Clock::now();
    const double cpuAfter = measured > 0 ? ProcessCpuSeconds(measured) : 0;
    const double frameCpuAfter = measured > 0 ? MainThreadCpuSeconds(measured) : 0;
    // Replies still on their way.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Set only after the wait, so a connection lost while replies were still due counts as
    // dropped, while the closes below do not.
    shared.stop = true;
    for (int t = 0; t < threads; ++t) {
        asio::post(*ios[t], [&conns, t] {
            for (auto& c : conns[t]) c->Shutdown();
        });
    }
    // The workers must still be running to carry out the posted shutdowns.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    running = false;
    for (auto& w : workers) w.join();

    // The workers are joined, so their plain counters can now be read here.
    long sent = 0, received = 0, dropped = 0;
    std::vector<std::uint32_t> rtt;
    for (auto& s : stats) {
        sent += s->sent;
        received += s->received;
        dropped += s->dropped;
        rtt.insert(rtt.end(), s->rttMicros.begin(), s->rttMicros.end());
    }
    std::sort(rtt.begin(), rtt.end());
    auto pct = [&](double p) -> double {
        if (rtt.empty()) return 0;
        // With 1000 samples p 0.99 picks index 990; the min keeps p = 1 on the last one.
        const auto i = std::min(rtt.size() - 1, static_cast<std::size_t>(p * static_cast<double>(rtt.size())));
        return rtt[i] / 1000.0;
    };
    // The measured length, not the one asked for, since a sleep may overrun and the rates divide
    // by it.
    const double window = std::chrono::duration<double>(windowEnd - windowStart).count();
    const long unanswered = std::max(0L, sent - received);
    std::printf("loadgen: %ld connections up of %d, %.1f s, server at %d frames per second\n", acceptedCount,
                options.connections, window, options.serverFps);
    std::printf("loadgen: commands sent %ld (%.0f/s), events received %ld (%.0f/s), dropped connections %ld, "
                "unanswered commands %ld\n",
                sent, sent / window, received, received / window, dropped, unanswered);
    std::printf("loadgen: round trip ms p50 %.2f p90 %.2f p99 %.2f p99.9 %.2f max %.2f\n", pct(0.5), pct(0.9),
                pct(0.99), pct(0.999), rtt.empty() ? 0.0 : rtt.back() / 1000.0);
    // -1 in the result line marks a run with no server process to measure, which a real 0 could
    // not.
    const double cpuPerSecond = measured > 0 ? (cpuAfter - cpuBefore) / window : -1.0;
    const double frameCpuPerSecond = measured > 0 ? (frameCpuAfter - frameCpuBefore) / window : -1.0;
    if (measured > 0)
        std::printf("loadgen: server cpu %.2f s in %.1f s = %.3f s per second (%.1f%% of one core), "
                    "its main thread %.3f s per second\n",
                    cpuAfter - cpuBefore, window, cpuPerSecond, 100.0 * cpuPerSecond, frameCpuPerSecond);
    // One line for scripts: every figure of the run as key=value.
    std::printf("loadgen result: connections=%ld sent_per_s=%.0f received_per_s=%.0f dropped=%ld unanswered=%ld "
                "p50_ms=%.2f p90_ms=%.2f p99_ms=%.2f p999_ms=%.2f max_ms=%.2f server_cpu_s_per_s=%.3f "
                "frame_cpu_s_per_s=%.3f\n",
                acceptedCount, sent / window, received / window, dropped, unanswered, pct(0.5), pct(0.9), pct(0.99),
                pct(0.999), rtt.empty() ? 0.0 : rtt.back() / 1000.0, cpuPerSecond, frameCpuPerSecond);
    if (server > 0) {
        // StopServer() blocks until the child has ended, so the figures are flushed out first.
        std::fflush(stdout);
        StopServer(server);
    }
    std::fflush(stdout);
    // Strict on purpose of the exit code: a single lost reply or dropped connection makes the run
    // fail, however good the timings.
    const bool ok = acceptedCount == options.connections && dropped == 0 && received == sent;
    return ok ? 0 : 1;
}

}  // namespace LoadGen
