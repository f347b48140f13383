// TCP over standalone asio: one io_context per transport, run only by Poll
// and Wait on the main thread. Reads use readiness waits and one shared
// scratch buffer, so an idle connection holds no read buffer of its own.

#include "platform/net/transport.h"

#include "platform/net/tcp_socket.h"

#include "platform/log/log.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace Net {
namespace {

using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;
// Reads of one link into its backlog in one frame (waits between frames
// included).
constexpr int MaxReadsPerFrame = 4;
// Time a poll or a wait spends resuming links whose sinks take bytes again.
constexpr std::chrono::microseconds AgainSlice{1000};

class TcpTransport;

class TcpLink : public Link, public std::enable_shared_from_this<TcpLink> {
public:
    TcpLink(TcpTransport& transport, tcp::socket socket);
    ~TcpLink() override;

    void SetSink(LinkSink* sink) override { sink_ = sink; }
    void Start() override { StartReading(); }
    void Write(std::vector<std::uint8_t>& bytes) override;
    bool Busy() const override { return writing_; }
    std::size_t BytesInFlight() const override { return writing_ ? inflight_.size() - sent_ : 0; }
    void Close() override;
    std::string RemoteAddress() const override { return address_; }

    void StartReading();
    // After a pause the socket may still hold bytes that raise no new
    // readiness event, so read first and wait after.
    void ResumeReading() {
        if (!closed_ && !waiting_) Drain();
    }
    void ReadAgain() override;
    // Ends a close that waited for its last write.
    void ForceClose();
    bool Closed() const { return closed_; }
    SteadyClock::time_point lingerUntil;

private:
    void Drain();
    void Fail(const std::string& reason);
    void CloseSocket();

    TcpTransport& transport_;
    tcp::socket socket_;
    std::string address_;
    LinkSink* sink_ = nullptr;
    std::array<std::uint8_t, 1024> readBuffer_{};
    std::vector<std::uint8_t> inflight_;
    std::size_t sent_ = 0;
    bool writing_ = false;
    bool waiting_ = false;
    bool closed_ = false;
    bool closeAfterWrite_ = false;
    // Stopped because the sink took nothing more; ReadAgain lists it.
    bool held_ = false;
    std::uint64_t budgetFrame_ = 0;
    std::size_t readThisFrame_ = 0;
    int readsThisFrame_ = 0;
};

class TcpTransport : public Transport {
public:
    explicit TcpTransport(std::size_t readBudget) : readBudget_(readBudget) {}
    ~TcpTransport() override;

    bool Listen(const std::string& address, int port, int backlog, AcceptFn onAccept,
                std::string& error) override;
    void StopListening() override;
    int ListeningPort() const override { return port_; }
    void Connect(const std::string& address, int port, ConnectFn done) override;
    void CancelConnect() override;
    void Poll() override;
    bool Wait(SteadyClock::time_point deadline) override;

    // One thread runs it: asio then skips waking other threads through its
    // interrupter (a system call per completion otherwise).
    asio::io_context io{1};
    std::array<std::uint8_t, 64 * 1024> scratch{};
    std::size_t readBudget_;
    std::uint64_t frame = 1;
    // Read a few times this frame: listed to resume once the next begins.
    std::vector<std::weak_ptr<TcpLink>> paused;
    // To resume (their sinks take bytes again, or a new frame began): by
    // the next poll or wait, a slice at a time, so refilling thousands of
    // backlogs does not hold the loop away from the players' sockets.
    std::vector<std::weak_ptr<TcpLink>> again;
    bool ResumeAgain(SteadyClock::time_point until);
    std::vector<std::shared_ptr<TcpLink>> lingering;

private:
    void Accept();
    void OnConnected(const asio::error_code& ec);

    std::unique_ptr<tcp::acceptor> acceptor_;
    AcceptFn onAccept_;
    bool acceptPaused_ = false;
    // Accepted between frames: a new connection is announced in a frame.
    bool betweenFrames_ = false;
    std::vector<std::shared_ptr<TcpLink>> heldAccepts_;
    // Ends a Wait at its deadline when no I/O does so first.
    asio::steady_timer wake_{io};
    bool wakeArmed_ = false;
    SteadyClock::time_point wakeAt_{};
    int port_ = 0;
    std::unique_ptr<tcp::socket> connecting_;
    ConnectFn onConnect_;
};

TcpLink::TcpLink(TcpTransport& transport, tcp::socket socket)
    : transport_(transport), socket_(std::move(socket)), address_(PrepareSocket(socket_)) {}

TcpLink::~TcpLink() { CloseSocket(); }

void TcpLink::CloseSocket() {
    asio::error_code ec;
    if (socket_.is_open()) {
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
    }
}

void TcpLink::StartReading() {
    if (closed_ || waiting_) return;
    waiting_ = true;
    auto self = shared_from_this();
    // A read rather than a readiness wait: a wait re-arms its descriptor
    // with a system call each time, while a read costs a second read that
    // finds nothing, which is the cheaper of the two.
    socket_.async_read_some(asio::buffer(readBuffer_), [self](const asio::error_code& ec, std::size_t n) {
        self->waiting_ = false;
        if (self->closed_) return;
        if (ec) {
            self->Fail(ec == asio::error::eof ? std::string("closed by peer") : ec.message());
            return;
        }
        if (self->budgetFrame_ != self->transport_.frame) {
            self->budgetFrame_ = self->transport_.frame;
            self->readThisFrame_ = 0;
            self->readsThisFrame_ = 0;
        }
        self->readThisFrame_ += n;
        // Only reads into a backlog count: a player's commands, each read
        // as it comes and handled before the next, never pause its link.
        if (self->sink_ && self->sink_->Backlogged()) ++self->readsThisFrame_;
        if (self->sink_) self->sink_->OnLinkBytes(std::span<const std::uint8_t>(self->readBuffer_.data(), n));
        if (self->closed_) return;
        if (self->sink_ && self->sink_->ReadAllowance() == 0) {
            self->held_ = true;
            return;
        }
        // A peer whose bytes come in many small pieces costs a read each:
        // after a few in one frame the rest waits for the next, in one read.
        if (self->readsThisFrame_ >= MaxReadsPerFrame) {
            self->transport_.paused.push_back(self->weak_from_this());
            return;
        }
        // A full buffer means more may wait in the socket.
        if (n == self->readBuffer_.size()) {
            self->Drain();
        } else {
            self->StartReading();
        }
    });
}

void TcpLink::Drain() {
    if (budgetFrame_ != transport_.frame) {
        budgetFrame_ = transport_.frame;
        readThisFrame_ = 0;
        readsThisFrame_ = 0;
    }
    for (;;) {
        const std::size_t allowed =
            std::min(transport_.scratch.size(), sink_ ? sink_->ReadAllowance() : transport_.scratch.size());
        if (allowed == 0) {
            held_ = true;
            return;
        }
        if (readThisFrame_ >= transport_.readBudget_) {
            // The rest waits for the next frame, so one sender cannot hold the loop.
            transport_.paused.push_back(weak_from_this());
            return;
        }
        asio::error_code readError;
        const std::size_t n = socket_.read_some(asio::buffer(transport_.scratch.data(), allowed), readError);
        if (readError == asio::error::would_block || readError == asio::error::try_again) break;
        if (readError) {
            Fail(readError == asio::error::eof ? std::string("closed by peer") : readError.message());
            return;
        }
        readThisFrame_ += n;
        if (sink_) sink_->OnLinkBytes(std::span<const std::uint8_t>(transport_.scratch.data(), n));
        if (closed_) return;
        if (n < allowed) break;
    }
    StartReading();
}

void TcpLink::ReadAgain() {
    if (!held_ || closed_) return;
    held_ = false;
    transport_.again.push_back(weak_from_this());
}

void TcpLink::Fail(const std::string& reason) {
    if (closed_) return;
    auto* sink = sink_;
    closed_ = true;
    sink_ = nullptr;
    CloseSocket();
    if (sink) sink->OnLinkClosed(reason);
}

void TcpLink::Write(std::vector<std::uint8_t>& bytes) {
    if (closed_ || writing_) {
        bytes.clear();
        return;
    }
    inflight_.swap(bytes);
    bytes.clear();
    sent_ = 0;
    asio::error_code ec;
    sent_ = socket_.write_some(asio::buffer(inflight_), ec);
    if (ec && ec != asio::error::would_block && ec != asio::error::try_again) {
        sent_ = 0;
        Fail(ec.message());
        return;
    }
    if (sent_ >= inflight_.size()) {
        inflight_.clear();
        sent_ = 0;
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(inflight_.data() + sent_, inflight_.size() - sent_),
                      [self](const asio::error_code& error, std::size_t) {
                          self->writing_ = false;
                          self->inflight_.clear();
                          self->sent_ = 0;
                          if (self->closeAfterWrite_) {
                              self->ForceClose();
                              return;
                          }
                          if (error) self->Fail(error.message());
                      });
}

void TcpLink::Close() {
    if (closed_) return;
    closed_ = true;
    sink_ = nullptr;
    if (writing_) {
        // Lets the last write (a kick, say) reach the peer, for a short while.
        closeAfterWrite_ = true;
        lingerUntil = SteadyClock::now() + std::chrono::seconds(2);
        transport_.lingering.push_back(shared_from_this());
        return;
    }
    CloseSocket();
}

void TcpLink::ForceClose() {
    closeAfterWrite_ = false;
    CloseSocket();
}

TcpTransport::~TcpTransport() {
    StopListening();
    CancelConnect();
    wake_.cancel();
    for (auto& link : lingering) link->ForceClose();
    lingering.clear();
    paused.clear();
    again.clear();
    // Runs the aborted handlers so every link they hold is released first.
    io.restart();
    io.poll();
}

bool TcpTransport::Listen(const std::string& address, int port, int backlog, AcceptFn onAccept,
                          std::string& error) {
    auto acceptor = OpenAcceptor(io, address, port, backlog, error);
    if (!acceptor) return false;
    asio::error_code ec;
    port_ = acceptor->local_endpoint(ec).port();
    acceptor_ = std::move(acceptor);
    onAccept_ = std::move(onAccept);
    Accept();
    return true;
}

void TcpTransport::Accept() {
    acceptor_->async_accept([this](const asio::error_code& ec, tcp::socket socket) {
        if (!acceptor_) return;
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // Out of descriptors, say: try again next frame rather than spin.
            Log::Warning("Net: accept failed: {}", ec.message());
            acceptPaused_ = true;
            return;
        }
        auto link = std::make_shared<TcpLink>(*this, std::move(socket));
        if (betweenFrames_) {
            heldAccepts_.push_back(std::move(link));
        } else {
            onAccept_(link);
        }
        Accept();
    });
}

void TcpTransport::StopListening() {
    if (!acceptor_) return;
    asio::error_code ec;
    acceptor_->close(ec);
    acceptor_.reset();
    onAccept_ = nullptr;
    acceptPaused_ = false;
    heldAccepts_.clear();
    port_ = 0;
}

void TcpTransport::Connect(const std::string& address, int port, ConnectFn done) {
    CancelConnect();
    onConnect_ = std::move(done);
    tcp::endpoint endpoint;
    if (!ResolveEndpoint(io, address, port, endpoint)) {
        // Reported from the next poll like any other failure.
        auto fn = std::move(onConnect_);
        onConnect_ = nullptr;
        const std::string reason = "cannot resolve " + address;
        asio::post(io, [fn, reason] { fn(nullptr, reason); });
        return;
    }
    connecting_ = std::make_unique<tcp::socket>(io);
    connecting_->async_connect(endpoint, [this](const asio::error_code& error) { OnConnected(error); });
}

void TcpTransport::OnConnected(const asio::error_code& ec) {
    if (ec == asio::error::operation_aborted || !connecting_) return;
    auto fn = std::move(onConnect_);
    onConnect_ = nullptr;
    auto socket = std::move(connecting_);
    if (ec) {
        if (fn) fn(nullptr, ec.message());
        return;
    }
    auto link = std::make_shared<TcpLink>(*this, std::move(*socket));
    if (fn) fn(link, "");
}

void TcpTransport::CancelConnect() {
    onConnect_ = nullptr;
    if (connecting_) {
        asio::error_code ec;
        connecting_->close(ec);
        connecting_.reset();
    }
}

void TcpTransport::Poll() {
    ++frame;
    // A new frame: the links read enough in the last one may read again,
    // ahead of the backlogs to refill.
    again.insert(again.begin(), paused.begin(), paused.end());
    paused.clear();
    ResumeAgain(SteadyClock::now() + AgainSlice);
    if (acceptPaused_ && acceptor_) {
        acceptPaused_ = false;
        Accept();
    }
    auto held = std::move(heldAccepts_);
    heldAccepts_.clear();
    for (auto& link : held) {
        if (onAccept_) onAccept_(link);
    }
    const auto now = SteadyClock::now();
    std::erase_if(lingering, [now](const std::shared_ptr<TcpLink>& link) {
        if (!link->Busy()) return true;
        if (now < link->lingerUntil) return false;
        link->ForceClose();
        return true;
    });
    io.restart();
    io.poll();
}

bool TcpTransport::ResumeAgain(SteadyClock::time_point until) {
    if (again.empty()) return false;
    auto list = std::move(again);
    again.clear();
    std::size_t i = 0;
    for (; i < list.size() && (i == 0 || SteadyClock::now() < until); ++i) {
        if (auto link = list[i].lock()) link->ResumeReading();
    }
    // What the slice left goes first next time.
    again.insert(again.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
    return true;
}

bool TcpTransport::Wait(SteadyClock::time_point deadline) {
    // Links to resume are work at hand: with them, as with a deadline
    // past, only what is ready runs, without waiting.
    if (ResumeAgain(std::min(deadline, SteadyClock::now() + AgainSlice)) || deadline <= SteadyClock::now()) {
        betweenFrames_ = true;
        io.restart();
        io.poll();
        betweenFrames_ = false;
        return true;
    }
    if (!wakeArmed_ || wakeAt_ != deadline) {
        // Re-arming cancels the previous wait, whose handler then only returns.
        wake_.expires_at(deadline);
        wakeAt_ = deadline;
        wakeArmed_ = true;
        wake_.async_wait([this](const asio::error_code& ec) {
            if (!ec) wakeArmed_ = false;
        });
    }
    betweenFrames_ = true;
    io.restart();
    // One completion ends the wait; whatever else is ready runs with it.
    if (io.run_one_until(deadline) > 0) io.poll();
    betweenFrames_ = false;
    return true;
}

}  // namespace

std::unique_ptr<Transport> MakeTcpTransport(std::size_t readBudgetPerFrame) {
    return std::make_unique<TcpTransport>(readBudgetPerFrame);
}

}  // namespace Net
