// TCP with the socket work on a pool of threads. Each thread runs its own
// io_context and owns the sockets accepted onto it: it reads into the
// link's inbox and writes what the frame thread queued. The frame thread
// sees every event only in Poll and Wait, as with the single-threaded
// transport, so framing, limits and handlers stay on one thread.

#include "platform/net/transport.h"

#include "platform/net/tcp_socket.h"

#include "platform/log/log.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Net {
namespace {

using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// What a link's inbox holds before its thread stops reading: the rest
// waits in the socket until the frame thread has taken most of it.
constexpr std::size_t InboxHigh = 16 * 1024;
constexpr std::size_t InboxLow = 4 * 1024;
// Time a poll or a wait spends on links whose sinks take bytes again.
constexpr std::chrono::microseconds AgainSlice{1000};
// The longest a frame waits for the threads to take in what has arrived.
constexpr std::chrono::microseconds CatchUpLimit{10000};

class ThreadedTransport;

struct IoThread {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    // Shared by the thread's links when a read fills their small buffer.
    std::array<std::uint8_t, 64 * 1024> scratch{};
    std::thread thread;
};

class ThreadedLink : public Link, public std::enable_shared_from_this<ThreadedLink> {
public:
    ThreadedLink(ThreadedTransport& transport, IoThread& thread, tcp::socket socket);
    ~ThreadedLink() override = default;

    // Frame thread.
    void SetSink(LinkSink* sink) override { sink_ = sink; }
    void Start() override;
    void Write(std::vector<std::uint8_t>& bytes) override;
    // Shared pieces go out from their own buffers, gathered into one write.
    void Write(Pieces& pieces) override;
    // Writes queue on the link's thread, so the next one never waits.
    bool Busy() const override { return false; }
    std::size_t BytesInFlight() const override { return pending_.load(std::memory_order_relaxed); }
    void Close() override;
    std::string RemoteAddress() const override { return address_; }
    void ReadAgain() override;
    // Hands the sink what arrived, as far as it takes; true when the link
    // should be looked at again next frame (its frame's share is used).
    bool Deliver(std::vector<std::uint8_t>& chunk, std::uint64_t frame, std::size_t budget);
    // Transport shutdown, with every thread stopped: the socket goes
    // before the io_context it belongs to.
    void Drop() { socket_.reset(); }

private:
    // The link's thread.
    void StartReading();
    void OnRead(const asio::error_code& ec, std::size_t n);
    void Append(const std::uint8_t* data, std::size_t n);
    void Fail(const std::string& reason);
    // Frame thread: appends to what waits for the link's thread.
    void Queue(Pieces& pieces);
    void StartWrite();
    void CloseOnThread();
    void CloseSocket();

    ThreadedTransport& transport_;
    IoThread& thread_;
    std::optional<tcp::socket> socket_;
    std::string address_;

    // Frame thread only.
    LinkSink* sink_ = nullptr;
    bool closed_ = false;
    bool held_ = false;
    std::uint64_t budgetFrame_ = 0;
    std::size_t deliveredThisFrame_ = 0;

    // Link's thread only.
    std::array<std::uint8_t, 1024> readBuffer_{};
    Pieces writing_;
    std::vector<asio::const_buffer> buffers_;
    std::size_t writingBytes_ = 0;
    bool reading_ = false;
    bool closing_ = false;
    std::unique_ptr<asio::steady_timer> linger_;

    // Both threads.
    std::mutex mutex_;
    std::vector<std::uint8_t> inbox_;
    std::size_t inboxStart_ = 0;
    std::optional<std::string> failure_;
    bool listed_ = false;      // in the transport's ready list, or held
    bool readPaused_ = false;  // the thread stopped reading: the inbox is full
    Pieces queued_;
    bool writeScheduled_ = false;
    std::atomic<std::size_t> pending_{0};
};

class ThreadedTransport : public Transport {
public:
    ThreadedTransport(int threads, std::size_t readBudget);
    ~ThreadedTransport() override;

    bool Listen(const std::string& address, int port, int backlog, AcceptFn onAccept,
                std::string& error) override;
    void StopListening() override;
    int ListeningPort() const override { return port_; }
    void Connect(const std::string& address, int port, ConnectFn done) override;
    void CancelConnect() override;
    void Poll() override;
    bool Wait(SteadyClock::time_point deadline) override;

    // Any thread: the link has something for the frame thread.
    void Ready(std::shared_ptr<ThreadedLink> link);
    // Frame thread: a held link takes bytes again.
    void Again(std::shared_ptr<ThreadedLink> link) { again_.push_back(std::move(link)); }

private:
    void Accept();
    IoThread& NextThread();
    // Frame thread: delivers what the threads listed; false when nothing was.
    bool DeliverReady(SteadyClock::time_point until);
    void Post(std::function<void()> fn);
    // Lets every thread take in what its sockets hold now, so a frame sees
    // what reached the machine before it began, as the frame thread's own
    // read would; bounded, so busy threads cannot hold the frame.
    void CatchUp(SteadyClock::time_point until);

    std::vector<std::unique_ptr<IoThread>> threads_;
    std::size_t readBudget_;
    std::size_t nextThread_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<ThreadedLink>> ready_;
    std::vector<std::shared_ptr<ThreadedLink>> accepted_;
    std::vector<std::function<void()>> posted_;  // run by the frame thread
    bool acceptFailed_ = false;

    // Frame thread only.
    std::vector<std::shared_ptr<ThreadedLink>> again_;
    std::vector<std::shared_ptr<ThreadedLink>> nextFrame_;
    std::vector<std::uint8_t> chunk_;
    std::uint64_t frame_ = 1;
    std::vector<std::weak_ptr<ThreadedLink>> links_;
    std::size_t linksPruneAt_ = 1024;

    std::unique_ptr<tcp::acceptor> acceptor_;
    AcceptFn onAccept_;
    int port_ = 0;
    std::shared_ptr<tcp::socket> connecting_;
    std::uint64_t connectGeneration_ = 0;
    ConnectFn onConnect_;

    friend class ThreadedLink;
    void Track(const std::shared_ptr<ThreadedLink>& link);
};

ThreadedLink::ThreadedLink(ThreadedTransport& transport, IoThread& thread, tcp::socket socket)
    : transport_(transport), thread_(thread), socket_(std::move(socket)), address_(PrepareSocket(*socket_)) {}

void ThreadedLink::Start() {
    auto self = shared_from_this();
    asio::post(thread_.io, [self] { self->StartReading(); });
}

void ThreadedLink::StartReading() {
    if (closing_ || reading_ || !socket_) return;
    reading_ = true;
    auto self = shared_from_this();
    socket_->async_read_some(asio::buffer(readBuffer_),
                             [self](const asio::error_code& ec, std::size_t n) { self->OnRead(ec, n); });
}

void ThreadedLink::OnRead(const asio::error_code& ec, std::size_t n) {
    reading_ = false;
    if (closing_) return;
    if (ec) {
        Fail(ec == asio::error::eof ? std::string("closed by peer") : ec.message());
        return;
    }
    Append(readBuffer_.data(), n);
    bool full = n == readBuffer_.size();
    // A full buffer means more may wait in the socket: read it while the
    // inbox has room.
    while (full) {
        {
            std::lock_guard lock(mutex_);
            if (inbox_.size() - inboxStart_ >= InboxHigh) {
                readPaused_ = true;
                return;
            }
        }
        asio::error_code readError;
        const std::size_t got = socket_->read_some(asio::buffer(thread_.scratch), readError);
        if (readError == asio::error::would_block || readError == asio::error::try_again) break;
        if (readError) {
            Fail(readError == asio::error::eof ? std::string("closed by peer") : readError.message());
            return;
        }
        Append(thread_.scratch.data(), got);
        full = got == thread_.scratch.size();
    }
    {
        std::lock_guard lock(mutex_);
        if (inbox_.size() - inboxStart_ >= InboxHigh) {
            readPaused_ = true;
            return;
        }
    }
    StartReading();
}

void ThreadedLink::Append(const std::uint8_t* data, std::size_t n) {
    bool list = false;
    {
        std::lock_guard lock(mutex_);
        if (inboxStart_ > 0 && inboxStart_ == inbox_.size()) {
            inbox_.clear();
            inboxStart_ = 0;
        }
        inbox_.insert(inbox_.end(), data, data + n);
        list = !listed_;
        listed_ = true;
    }
    if (list) transport_.Ready(shared_from_this());
}

void ThreadedLink::Fail(const std::string& reason) {
    CloseSocket();
    bool list = false;
    {
        std::lock_guard lock(mutex_);
        if (failure_) return;
        failure_ = reason;
        list = !listed_;
        listed_ = true;
    }
    if (list) transport_.Ready(shared_from_this());
}

bool ThreadedLink::Deliver(std::vector<std::uint8_t>& chunk, std::uint64_t frame, std::size_t budget) {
    if (closed_) return false;
    if (budgetFrame_ != frame) {
        budgetFrame_ = frame;
        deliveredThisFrame_ = 0;
    }
    for (;;) {
        std::size_t allowance = sink_ ? sink_->ReadAllowance() : static_cast<std::size_t>(-1);
        const bool overBudget = deliveredThisFrame_ >= budget;
        if (overBudget) allowance = 0;
        bool resume = false;
        std::optional<std::string> failure;
        std::size_t left = 0;
        chunk.clear();
        {
            std::lock_guard lock(mutex_);
            const std::size_t have = inbox_.size() - inboxStart_;
            const std::size_t take = std::min(have, allowance);
            chunk.assign(inbox_.begin() + static_cast<std::ptrdiff_t>(inboxStart_),
                         inbox_.begin() + static_cast<std::ptrdiff_t>(inboxStart_ + take));
            inboxStart_ += take;
            left = have - take;
            if (left == 0) {
                // A flood's buffer is not kept for the quiet that follows.
                if (inbox_.capacity() > InboxHigh) {
                    std::vector<std::uint8_t>().swap(inbox_);
                } else {
                    inbox_.clear();
                }
                inboxStart_ = 0;
            }
            if (readPaused_ && left < InboxLow) {
                readPaused_ = false;
                resume = true;
            }
            if (left == 0 && failure_) failure = failure_;
            // Nothing more to hand over: the thread lists the link again when
            // bytes come. A sink that takes no more keeps it listed (held).
            if (left == 0 && !failure) listed_ = false;
        }
        if (resume) {
            auto self = shared_from_this();
            asio::post(thread_.io, [self] { self->StartReading(); });
        }
        if (!chunk.empty()) {
            deliveredThisFrame_ += chunk.size();
            if (sink_) sink_->OnLinkBytes(std::span<const std::uint8_t>(chunk.data(), chunk.size()));
            if (closed_) return false;
        }
        if (failure) {
            auto* sink = sink_;
            closed_ = true;
            sink_ = nullptr;
            if (sink) sink->OnLinkClosed(*failure);
            return false;
        }
        if (left == 0) return false;
        if (overBudget) return true;
        if (chunk.empty()) {
            // The sink takes nothing now: held until it calls ReadAgain.
            held_ = true;
            return false;
        }
    }
}

void ThreadedLink::ReadAgain() {
    if (!held_ || closed_) return;
    held_ = false;
    transport_.Again(shared_from_this());
}

void ThreadedLink::Write(std::vector<std::uint8_t>& bytes) {
    if (closed_ || bytes.empty()) {
        bytes.clear();
        return;
    }
    Pieces one;
    one.push_back(Piece{std::move(bytes), nullptr, 0, 0});
    bytes.clear();
    Queue(one);
}

void ThreadedLink::Write(Pieces& pieces) {
    if (closed_) {
        pieces.clear();
        return;
    }
    Queue(pieces);
}

void ThreadedLink::Queue(Pieces& pieces) {
    std::size_t n = 0;
    for (const auto& piece : pieces) n += piece.Bytes().size();
    if (n == 0) {
        pieces.clear();
        return;
    }
    bool kick = false;
    {
        std::lock_guard lock(mutex_);
        if (queued_.empty()) {
            queued_.swap(pieces);
        } else {
            for (auto& piece : pieces) {
                // Small bytes of its own join the last such piece: fewer
                // buffers for the system call to gather.
                if (!piece.shared && !queued_.back().shared) {
                    auto& last = queued_.back().own;
                    last.insert(last.end(), piece.own.begin(), piece.own.end());
                } else {
                    queued_.push_back(std::move(piece));
                }
            }
        }
        pending_.fetch_add(n, std::memory_order_relaxed);
        kick = !writeScheduled_;
        writeScheduled_ = true;
    }
    pieces.clear();
    if (kick) {
        auto self = shared_from_this();
        asio::post(thread_.io, [self] { self->StartWrite(); });
    }
}

void ThreadedLink::StartWrite() {
    {
        std::lock_guard lock(mutex_);
        if (queued_.empty() || !socket_) {
            writeScheduled_ = false;
            queued_.clear();
            if (closing_) {
                pending_.store(0, std::memory_order_relaxed);
            }
        } else {
            writing_.clear();
            writing_.swap(queued_);
        }
    }
    if (writing_.empty()) {
        if (closing_) CloseSocket();
        return;
    }
    buffers_.clear();
    writingBytes_ = 0;
    for (const auto& piece : writing_) {
        const auto bytes = piece.Bytes();
        if (bytes.empty()) continue;
        buffers_.emplace_back(bytes.data(), bytes.size());
        writingBytes_ += bytes.size();
    }
    auto self = shared_from_this();
    asio::async_write(*socket_, buffers_, [self](const asio::error_code& ec, std::size_t) {
        self->pending_.fetch_sub(self->writingBytes_, std::memory_order_relaxed);
        self->writingBytes_ = 0;
        // Lets go of the shared buffers as soon as they are written.
        self->writing_.clear();
        self->buffers_.clear();
        if (ec) {
            {
                std::lock_guard lock(self->mutex_);
                self->writeScheduled_ = false;
                self->pending_.store(0, std::memory_order_relaxed);
                self->queued_.clear();
            }
            if (!self->closing_) self->Fail(ec.message());
            return;
        }
        self->StartWrite();
    });
}

void ThreadedLink::Close() {
    if (closed_) return;
    closed_ = true;
    sink_ = nullptr;
    auto self = shared_from_this();
    asio::post(thread_.io, [self] { self->CloseOnThread(); });
}

void ThreadedLink::CloseOnThread() {
    if (closing_) return;
    closing_ = true;
    bool writing = false;
    {
        std::lock_guard lock(mutex_);
        writing = writeScheduled_;
    }
    if (!writing) {
        CloseSocket();
        return;
    }
    // Lets the last write (a kick, say) reach the peer, for a short while.
    linger_ = std::make_unique<asio::steady_timer>(thread_.io, std::chrono::seconds(2));
    auto self = shared_from_this();
    linger_->async_wait([self](const asio::error_code&) { self->CloseSocket(); });
}

void ThreadedLink::CloseSocket() {
    if (!socket_ || !socket_->is_open()) return;
    asio::error_code ec;
    socket_->shutdown(tcp::socket::shutdown_both, ec);
    socket_->close(ec);
    if (linger_) linger_->cancel();
}

ThreadedTransport::ThreadedTransport(int threads, std::size_t readBudget) : readBudget_(readBudget) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        auto t = std::make_unique<IoThread>();
        auto* raw = t.get();
        t->thread = std::thread([raw] { raw->io.run(); });
        threads_.push_back(std::move(t));
    }
}

ThreadedTransport::~ThreadedTransport() {
    for (auto& t : threads_) {
        t->guard.reset();
        t->io.stop();
    }
    for (auto& t : threads_)
        if (t->thread.joinable()) t->thread.join();
    if (acceptor_) {
        asio::error_code ec;
        acceptor_->close(ec);
        acceptor_.reset();
    }
    if (connecting_) {
        asio::error_code ec;
        connecting_->close(ec);
        connecting_.reset();
    }
    for (auto& weak : links_)
        if (auto link = weak.lock()) link->Drop();
    ready_.clear();
    accepted_.clear();
    posted_.clear();
    again_.clear();
    nextFrame_.clear();
    // The io_contexts go last: their unrun handlers hold links, whose
    // sockets were dropped above.
    threads_.clear();
}

IoThread& ThreadedTransport::NextThread() {
    auto& t = *threads_[nextThread_ % threads_.size()];
    ++nextThread_;
    return t;
}

void ThreadedTransport::Track(const std::shared_ptr<ThreadedLink>& link) {
    if (links_.size() >= linksPruneAt_) {
        std::erase_if(links_, [](const std::weak_ptr<ThreadedLink>& w) { return w.expired(); });
        linksPruneAt_ = std::max<std::size_t>(1024, 2 * links_.size());
    }
    links_.push_back(link);
}

void ThreadedTransport::Ready(std::shared_ptr<ThreadedLink> link) {
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(link));
    }
    wake_.notify_one();
}

void ThreadedTransport::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
    }
    wake_.notify_one();
}

bool ThreadedTransport::Listen(const std::string& address, int port, int backlog, AcceptFn onAccept,
                               std::string& error) {
    auto acceptor = OpenAcceptor(threads_.front()->io, address, port, backlog, error);
    if (!acceptor) return false;
    asio::error_code ec;
    port_ = acceptor->local_endpoint(ec).port();
    acceptor_ = std::move(acceptor);
    onAccept_ = std::move(onAccept);
    asio::post(threads_.front()->io, [this] { Accept(); });
    return true;
}

void ThreadedTransport::Accept() {
    if (!acceptor_) return;
    auto& target = NextThread();
    acceptor_->async_accept(target.io, [this, &target](const asio::error_code& ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // Out of descriptors, say: try again next frame rather than spin.
            {
                std::lock_guard lock(mutex_);
                acceptFailed_ = true;
            }
            Log::Warning("Net: accept failed: {}", ec.message());
            return;
        }
        auto link = std::make_shared<ThreadedLink>(*this, target, std::move(socket));
        {
            std::lock_guard lock(mutex_);
            accepted_.push_back(std::move(link));
        }
        Accept();
    });
}

void ThreadedTransport::StopListening() {
    if (!acceptor_) return;
    // Closed on its own thread, where its accept runs; waited for, so no
    // accept is under way once this returns.
    std::promise<void> done;
    auto* acceptor = acceptor_.get();
    asio::post(threads_.front()->io, [acceptor, &done] {
        asio::error_code ec;
        acceptor->close(ec);
        done.set_value();
    });
    done.get_future().wait();
    acceptor_.reset();
    onAccept_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        for (auto& link : accepted_) link->Close();
        accepted_.clear();
        acceptFailed_ = false;
    }
    port_ = 0;
}

void ThreadedTransport::Connect(const std::string& address, int port, ConnectFn done) {
    CancelConnect();
    onConnect_ = std::move(done);
    const auto generation = ++connectGeneration_;
    auto& thread = NextThread();
    tcp::endpoint endpoint;
    if (!ResolveEndpoint(thread.io, address, port, endpoint)) {
        // Reported from the next poll like any other failure.
        const std::string reason = "cannot resolve " + address;
        Post([this, generation, reason] {
            if (generation != connectGeneration_ || !onConnect_) return;
            auto fn = std::move(onConnect_);
            onConnect_ = nullptr;
            fn(nullptr, reason);
        });
        return;
    }
    auto socket = std::make_shared<tcp::socket>(thread.io);
    connecting_ = socket;
    IoThread* target = &thread;
    asio::post(thread.io, [this, socket, endpoint, generation, target] {
        socket->async_connect(endpoint, [this, socket, generation, target](const asio::error_code& error) {
            if (error == asio::error::operation_aborted) return;
            std::shared_ptr<ThreadedLink> link;
            if (!error) link = std::make_shared<ThreadedLink>(*this, *target, std::move(*socket));
            const std::string reason = error ? error.message() : std::string();
            Post([this, link, reason, generation] {
                if (generation != connectGeneration_ || !onConnect_) {
                    if (link) link->Close();
                    return;
                }
                connecting_.reset();
                auto fn = std::move(onConnect_);
                onConnect_ = nullptr;
                if (link) Track(link);
                fn(link, reason);
            });
        });
    });
}

void ThreadedTransport::CancelConnect() {
    onConnect_ = nullptr;
    ++connectGeneration_;
    if (connecting_) {
        auto socket = std::move(connecting_);
        connecting_.reset();
        asio::post(socket->get_executor(), [socket] {
            asio::error_code ec;
            socket->close(ec);
        });
    }
}

bool ThreadedTransport::DeliverReady(SteadyClock::time_point until) {
    std::vector<std::shared_ptr<ThreadedLink>> ready;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
        posted.swap(posted_);
    }
    bool any = !ready.empty() || !posted.empty() || !again_.empty();
    for (auto& fn : posted) fn();
    // Links whose sinks take bytes again, a slice at a time, so refilling
    // thousands of backlogs does not hold the loop from the players.
    if (!again_.empty()) {
        auto list = std::move(again_);
        again_.clear();
        std::size_t i = 0;
        for (; i < list.size() && (i == 0 || SteadyClock::now() < until); ++i) {
            if (list[i]->Deliver(chunk_, frame_, readBudget_)) nextFrame_.push_back(list[i]);
        }
        again_.insert(again_.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
    }
    for (auto& link : ready) {
        if (link->Deliver(chunk_, frame_, readBudget_)) nextFrame_.push_back(link);
    }
    return any;
}

void ThreadedTransport::CatchUp(SteadyClock::time_point until) {
    struct Count {
        std::mutex mutex;
        std::condition_variable done;
        std::size_t left = 0;
    };
    // Twice: the first pass wakes each thread, whose reactor then queues
    // the reads that were ready behind it; the second runs them.
    for (int pass = 0; pass < 2; ++pass) {
        auto count = std::make_shared<Count>();
        count->left = threads_.size();
        for (auto& t : threads_) {
            asio::post(t->io, [count] {
                std::lock_guard lock(count->mutex);
                if (--count->left == 0) count->done.notify_one();
            });
        }
        std::unique_lock lock(count->mutex);
        if (!count->done.wait_until(lock, until, [&count] { return count->left == 0; })) return;
    }
}

void ThreadedTransport::Poll() {
    CatchUp(SteadyClock::now() + CatchUpLimit);
    ++frame_;
    // A new frame: the links that used their share in the last one go on,
    // ahead of the backlogs to refill.
    again_.insert(again_.begin(), nextFrame_.begin(), nextFrame_.end());
    nextFrame_.clear();
    std::vector<std::shared_ptr<ThreadedLink>> accepted;
    bool acceptFailed = false;
    {
        std::lock_guard lock(mutex_);
        accepted.swap(accepted_);
        acceptFailed = acceptFailed_;
        acceptFailed_ = false;
    }
    if (acceptFailed && acceptor_) asio::post(threads_.front()->io, [this] { Accept(); });
    for (auto& link : accepted) {
        Track(link);
        if (onAccept_) {
            onAccept_(link);
        } else {
            link->Close();
        }
    }
    DeliverReady(SteadyClock::now() + AgainSlice);
}

bool ThreadedTransport::Wait(SteadyClock::time_point deadline) {
    const auto now = SteadyClock::now();
    if (again_.empty() && deadline > now) {
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, deadline, [this] { return !ready_.empty() || !posted_.empty(); });
    }
    // Connections accepted meanwhile wait for the next poll: a new
    // connection is announced in a frame.
    DeliverReady(std::min(deadline, SteadyClock::now() + AgainSlice));
    return true;
}

}  // namespace

int DefaultNetworkThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 4);
}

std::unique_ptr<Transport> MakeThreadedTcpTransport(int threads, std::size_t readBudgetPerFrame) {
    return std::make_unique<ThreadedTransport>(threads, readBudgetPerFrame);
}

}  // namespace Net
