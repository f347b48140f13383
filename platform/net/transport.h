#pragma once
// A transport makes links: it listens, connects and runs their I/O when
// polled or waited on. It never calls back outside Poll and Wait (or Connect
// for an address it cannot parse), so the single main thread sees every
// event at one place.

#include "platform/net/link.h"
#include "platform/net/settings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Net {

class Transport {
public:
    using AcceptFn = std::function<void(LinkPtr)>;
    // A link on success; otherwise null and the reason.
    using ConnectFn = std::function<void(LinkPtr, const std::string& error)>;

    virtual ~Transport() = default;
    virtual bool Listen(const std::string& address, int port, int backlog, AcceptFn onAccept,
                        std::string& error) = 0;
    virtual void StopListening() = 0;
    virtual int ListeningPort() const = 0;
    virtual void Connect(const std::string& address, int port, ConnectFn done) = 0;
    virtual void CancelConnect() = 0;
    virtual void Poll() = 0;
    // Between frames: blocks until some I/O completes or the deadline
    // passes and runs what is ready, as Poll does, except that connections
    // accepted meanwhile are handed over by the next Poll; a deadline past
    // already runs only what is ready. False, at once,
    // from a transport that cannot wait (the in-memory one keeps frames).
    virtual bool Wait(std::chrono::steady_clock::time_point deadline) {
        (void)deadline;
        return false;
    }
};

// Bytes a TCP link reads in one frame before it waits for the next poll.
std::unique_ptr<Transport> MakeTcpTransport(std::size_t readBudgetPerFrame);
// The same with the sockets' reads and writes on `threads` threads of its
// own; events still reach the caller only in Poll and Wait.
std::unique_ptr<Transport> MakeThreadedTcpTransport(int threads, std::size_t readBudgetPerFrame);
std::unique_ptr<Transport> MakeMemoryTransport();
// Threads for the sockets when the settings leave it to the machine: its
// cores less the frame thread's, at most 4.
int DefaultNetworkThreads();

}  // namespace Net
