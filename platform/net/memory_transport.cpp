// In-process links for tests and host mode. Bytes written in one frame
// reach the peer at its next poll, as they would over TCP, and run through
// the same framing and limits.

#include "platform/net/transport.h"

#include <map>
#include <vector>

namespace Net {
namespace {

// Both ends share one pipe. Side s reads bytes[s], appends to bytes[1 - s] and sets closed[s], so
// side 0 writing 5 bytes grows bytes[1]. Nothing here locks, so both ends must be driven from one
// thread.
struct Pipe {
    std::vector<std::uint8_t> bytes[2];  // [0] to the server side, [1] to the client side
    bool closed[2] = {false, false};     // [0] server side closed, [1] client side closed
};

class MemoryLink : public Link {
public:
    MemoryLink(std::shared_ptr<Pipe> pipe, int side, std::string address)
        : pipe_(std::move(pipe)), side_(side), address_(std::move(address)) {}
    // An end that is dropped without Close still counts as closed, so the peer's next Deliver
    // reports it.
    ~MemoryLink() override { pipe_->closed[side_] = true; }

    void SetSink(LinkSink* sink) override { sink_ = sink; }
    void Start() override {}
    void Write(std::vector<std::uint8_t>& bytes) override {
        // Once either end has closed, the bytes are discarded without an error. The buffer is
        // emptied either way, as Link::Write promises.
        if (!pipe_->closed[side_] && !pipe_->closed[1 - side_]) {
            auto& out = pipe_->bytes[1 - side_];
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        bytes.clear();
    }
    bool Busy() const override { return false; }
    std::size_t BytesInFlight() const override { return pipe_->bytes[1 - side_].size(); }
    void Close() override {
        // Bytes already written stay in the pipe, and the peer still receives them before it hears
        // of the close.
        pipe_->closed[side_] = true;
        sink_ = nullptr;
    }
    std::string RemoteAddress() const override { return address_; }

    // Hands what arrived to the sink, then the peer's close.
    void Deliver() {
        if (!sink_) return;
        auto& in = pipe_->bytes[side_];
        if (!in.empty()) {
            std::vector<std::uint8_t> bytes;
            // The swap comes first because the sink may cause the peer to write into this same
            // vector, and growing it would invalidate the span being read. Such bytes wait for the
            // next Deliver.
            bytes.swap(in);
            sink_->OnLinkBytes(bytes);
        }
        // The sink is tested again because handling the bytes may have closed this link. Bytes
        // that came in meanwhile put the close off, so none are lost behind it.
        if (sink_ && pipe_->closed[1 - side_] && pipe_->bytes[side_].empty()) {
            auto* sink = sink_;
            // Cleared before the call, so the close is reported once.
            sink_ = nullptr;
            pipe_->closed[side_] = true;
            sink->OnLinkClosed("closed by peer");
        }
    }

private:
    std::shared_ptr<Pipe> pipe_;
    int side_;
    std::string address_;
    LinkSink* sink_ = nullptr;
};

class MemoryTransport;

// Listening memory transports by port, for the process.
std::map<int, MemoryTransport*>& Listeners() {
    static std::map<int, MemoryTransport*> listeners;
    return listeners;
}

class MemoryTransport : public Transport {
public:
    ~MemoryTransport() override { StopListening(); }

    bool Listen(const std::string&, int port, int, AcceptFn onAccept, std::string& error) override {
        auto& listeners = Listeners();
        if (port == 0) {
            // Port 0 takes the lowest free number: with 1 and 2 in use it becomes 3.
            port = 1;
            while (listeners.count(port)) ++port;
        }
        if (listeners.count(port)) {
            error = "port in use";
            return false;
        }
        listeners[port] = this;
        port_ = port;
        onAccept_ = std::move(onAccept);
        return true;
    }

    void StopListening() override {
        if (port_ == 0) return;
        Listeners().erase(port_);
        port_ = 0;
        onAccept_ = nullptr;
        // Releasing links not yet accepted closes their side, which their clients see as a close
        // by the peer.
        pendingAccepts_.clear();
    }

    int ListeningPort() const override { return port_; }

    void Connect(const std::string&, int port, ConnectFn done) override {
        // The outcome is settled here, but the callback waits for this transport's next Poll.
        // Until then connectResult_ keeps the client end alive, since links_ holds only weak
        // references.
        pendingConnect_ = std::move(done);
        connectResult_.reset();
        connectError_.clear();
        auto it = Listeners().find(port);
        if (it == Listeners().end()) {
            connectError_ = "connection refused";
            return;
        }
        auto pipe = std::make_shared<Pipe>();
        auto serverSide = std::make_shared<MemoryLink>(pipe, 0, "localClient");
        auto clientSide = std::make_shared<MemoryLink>(pipe, 1, "localServer");
        it->second->pendingAccepts_.push_back(serverSide);
        connectResult_ = clientSide;
    }

    void CancelConnect() override {
        pendingConnect_ = nullptr;
        connectResult_.reset();
    }

    void Poll() override {
        if (pendingConnect_) {
            // Moved out before it runs, so a callback that calls Connect again does not have its
            // new attempt overwritten.
            auto fn = std::move(pendingConnect_);
            pendingConnect_ = nullptr;
            auto link = std::move(connectResult_);
            connectResult_.reset();
            if (link) links_.push_back(link);
            fn(link, connectError_);
        }
        auto accepts = std::move(pendingAccepts_);
        pendingAccepts_.clear();
        for (auto& link : accepts) {
            links_.push_back(link);
            if (onAccept_) onAccept_(link);
        }
        std::erase_if(links_, [](const std::weak_ptr<MemoryLink>& weak) { return weak.expired(); });
        auto links = links_;
        for (auto& weak : links) {
            // The lock keeps the link alive through Deliver even if its sink drops the last other
            // reference.
            if (auto link = weak.lock()) link->Deliver();
        }
    }

private:
    int port_ = 0;
    AcceptFn onAccept_;
    std::vector<std::shared_ptr<MemoryLink>> pendingAccepts_;
    std::vector<std::weak_ptr<MemoryLink>> links_;
    ConnectFn pendingConnect_;
    std::shared_ptr<MemoryLink> connectResult_;
    std::string connectError_;
};

}  // namespace

std::unique_ptr<Transport> MakeMemoryTransport() { return std::make_unique<MemoryTransport>(); }

}  // namespace Net
