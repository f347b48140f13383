// The baseline: a plain single-threaded asio echo server with no game code
// and no frame loop, speaking the same frames as the networking layer. It
// shows what one thread's socket work costs under the same load.

#include "tools/loadgen/frame_writer.h"
#include "tools/loadgen/loadgen.h"

#include "platform/net/frame.h"

#include <asio.hpp>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>

namespace LoadGen {
namespace {

using asio::ip::tcp;

struct Counts {
    long connects = 0, disconnects = 0, received = 0, sent = 0;
};

struct PlainPeer : std::enable_shared_from_this<PlainPeer>, FrameWriter<PlainPeer> {
    PlainPeer(tcp::socket s, Counts& counts) : socket(std::move(s)), counts(counts) {}

    tcp::socket socket;
    Counts& counts;
    Net::FrameReader reader{64 * 1024};
    std::array<std::uint8_t, 4096> buffer{};

    void Start() {
        asio::error_code ec;
        socket.set_option(tcp::no_delay(true), ec);
        Net::AppendControlFrame(pending, Net::FrameKind::Accept);
        Write();
        Read();
    }

    void Read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, std::size_t n) {
            if (ec) {
                self->WriteFailed();
                return;
            }
            self->reader.Append(std::span<const std::uint8_t>(self->buffer.data(), n));
            Net::Frame f;
            Net::ReadStatus status;
            while ((status = self->reader.Next(f)) == Net::ReadStatus::Frame) {
                if (f.kind != Net::FrameKind::Message || f.id != CommandId) continue;
                ++self->counts.received;
                Net::AppendMessageFrame(self->pending, EventId, f.body);
                ++self->counts.sent;
            }
            if (status != Net::ReadStatus::NeedMore) {
                self->WriteFailed();
                return;
            }
            self->Write();
            self->Read();
        });
    }

    void WriteFailed() {
        if (closed) return;
        closed = true;
        ++counts.disconnects;
        asio::error_code ec;
        socket.close(ec);
    }
};

void AcceptNext(tcp::acceptor& acceptor, Counts& counts) {
    acceptor.async_accept([&acceptor, &counts](const asio::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (!ec) {
            ++counts.connects;
            std::make_shared<PlainPeer>(std::move(socket), counts)->Start();
        }
        AcceptNext(acceptor, counts);
    });
}

}  // namespace

int RunPlainServer(const ServerOptions& options) {
    asio::io_context io{1};
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(options.port));
    asio::error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(4096, ec);
    if (ec) {
        std::fprintf(stderr, "loadgen plain server: %s\n", ec.message().c_str());
        return 1;
    }
    Counts counts;
    AcceptNext(acceptor, counts);
    asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&io](const asio::error_code&, int) { io.stop(); });
    // Bounded: the server ends by itself even if nobody stops it.
    asio::steady_timer limit(io, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(options.maxSeconds)));
    limit.async_wait([&io](const asio::error_code& e) {
        if (!e) io.stop();
    });
    const int port = acceptor.local_endpoint(ec).port();
    WritePortFile(options.portFile, port);
    std::printf("loadgen plain server: listening on 127.0.0.1:%d, one thread, no frame loop\n", port);
    std::fflush(stdout);
    io.run();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("loadgen plain server: %ld connects, %ld disconnects, %ld commands in, %ld events out, cpu %.2f s\n",
                counts.connects, counts.disconnects, counts.received, counts.sent,
                usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    std::fflush(stdout);
    return 0;
}

}  // namespace LoadGen
