/*
 * Holds each accepted connection back from the worker pool until its header block can be read, and
 * cuts off those that are too slow. enqueue finds the new socket and puts it in waiting_; the
 * poller thread peeks at the waiting sockets and hands finished, broken or late ones to Dispatch,
 * which records them in running_ and queues the task. The poller then enforces the body deadline
 * until RequestRead marks the slot as read. mutex_ guards both collections, the slot counter and
 * the stopping flag.
 */
#include "tools/webapi/gate.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace WebApi {

namespace {

// Bytes of a header block the gate looks at; a longer block goes on to a
// worker, which refuses it.
constexpr std::size_t PeekBytes = 16 * 1024;
// How often buffered connections are looked at again: poll cannot wait for
// more bytes on a socket that already has some.
constexpr int RecheckMs = 10;

// Dispatch sets these around each task, which lets the static RequestRead find its gate and slot
// without arguments. On other threads the pointer is null and RequestRead does nothing.
thread_local RequestGate* currentGate = nullptr;
thread_local std::uint64_t currentSlot = 0;

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// "address:port" of the other end, empty when not a connected IP socket.
std::string PeerOf(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    const void* where = peer.ss_family == AF_INET
                            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(peer).sin_addr)
                            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr);
    // Any family but AF_INET was treated as IPv6 above; for one that is neither, inet_ntop fails
    // and the result is empty.
    if (!inet_ntop(peer.ss_family, where, text, sizeof text)) return {};
    return std::string(text) + ":" + std::to_string(PortOf(peer));
}

}  // namespace

RequestGate::RequestGate(int port, std::size_t workers, std::chrono::milliseconds headerDeadline,
                         std::chrono::milliseconds bodyDeadline)
    : port_(port), headerDeadline_(headerDeadline), bodyDeadline_(bodyDeadline), pool_(workers) {
    // Both ends are non-blocking, so draining the pipe ends when it is empty and Wake cannot
    // stall. If no pipe can be made, poll ignores the -1 descriptor and the loop runs on its
    // timeout alone.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    // The thread starts last, since Poll uses the pipe and the other members at once.
    poller_ = std::thread([this] { Poll(); });
}

RequestGate::~RequestGate() {
    // The poller must be joined before the pipe it reads is closed.
    shutdown();
    if (wake_[0] >= 0) close(wake_[0]);
    if (wake_[1] >= 0) close(wake_[1]);
}

// The task queue interface hands over only a function, not its socket, so the socket is looked up
// among the process's open descriptors by local port.
int RequestGate::NewSocket(std::string& peer) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int found = -1;
    std::lock_guard lock(mutex_);
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor opened for this very
        // listing.
        if (!end || *end != '\0' || fd < 0 || fd == dirfd(dir)) continue;
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0) continue;
        if (PortOf(local) != port_) continue;
        std::string other = PeerOf(static_cast<int>(fd));
        if (other.empty()) continue;  // the listening socket
        // Descriptor numbers are reused after a close, so an entry matches only if the peer is the
        // same too.
        const auto tracked = [&](const auto& item) { return item.fd == fd && item.peer == other; };
        if (std::any_of(waiting_.begin(), waiting_.end(), tracked)) continue;
        if (std::any_of(running_.begin(), running_.end(), [&](const auto& r) { return tracked(r.second); }))
            continue;
        found = static_cast<int>(fd);
        peer = std::move(other);
        break;
    }
    closedir(dir);
    return found;
}

void RequestGate::enqueue(std::function<void()> fn) {
    std::string peer;
    const int fd = NewSocket(peer);
    // If no socket can be identified, the task goes straight to the pool and runs without either
    // deadline.
    if (fd < 0) {
        pool_.enqueue(std::move(fn));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(Waiting{fd, peer, std::move(fn), Clock::now() + headerDeadline_, 0});
    }
    Wake();
}

void RequestGate::Wake() {
    if (wake_[1] < 0) return;
    // The result can be ignored: a full pipe already holds bytes that will wake the poller.
    [[maybe_unused]] const ssize_t n = write(wake_[1], "w", 1);
}

void RequestGate::Dispatch(Waiting waiting) {
    std::uint64_t slot;
    {
        std::lock_guard lock(mutex_);
        slot = nextSlot_++;
        // Recorded before the task is queued, so that a fast worker finds its slot. The body
        // deadline starts here and therefore includes any time spent waiting for a free worker.
        running_[slot] = Running{waiting.fd, waiting.peer, Clock::now() + bodyDeadline_, false};
    }
    pool_.enqueue([this, slot, task = std::move(waiting.task)] {
        currentGate = this;
        currentSlot = slot;
        task();
        currentGate = nullptr;
        currentSlot = 0;
        std::lock_guard lock(mutex_);
        running_.erase(slot);
    });
}

void RequestGate::RequestRead() {
    if (currentGate) currentGate->MarkRead(currentSlot);
}

void RequestGate::MarkRead(std::uint64_t slot) {
    std::lock_guard lock(mutex_);
    if (auto it = running_.find(slot); it != running_.end()) it->second.read = true;
}

void RequestGate::Poll() {
    std::vector<pollfd> fds;
    char buffer[PeekBytes];
    for (;;) {
        bool partial = false;
        fds.clear();
        fds.push_back(pollfd{wake_[0], POLLIN, 0});
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (const auto& w : waiting_) {
                if (w.seen > 0)
                    partial = true;
                else
                    fds.push_back(pollfd{w.fd, POLLIN, 0});
            }
        }
        // Running requests and their deadlines wake nothing, so the timeout is what gets them
        // looked at: at least about every 100 ms, sooner while a header block is partly in.
        poll(fds.data(), fds.size(), partial ? RecheckMs : 100);
        if (fds[0].revents & POLLIN)
            while (read(wake_[0], buffer, sizeof buffer) > 0) {
            }

        std::vector<Waiting> ready;
        const auto now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                // Peeking leaves the bytes in the socket, so the worker later reads the request
                // from its start.
                const ssize_t n = recv(it->fd, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
                bool go = false;
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    go = true;  // closed or broken: the worker finds out at once
                } else if (n > 0) {
                    // A block may arrive in pieces: 200 bytes without the blank line set seen and
                    // keep it waiting, and the next look peeks at everything from the beginning
                    // again. A full buffer goes on even without the blank line.
                    it->seen = static_cast<std::size_t>(n);
                    go = std::string_view(buffer, static_cast<std::size_t>(n)).find("\r\n\r\n") !=
                             std::string_view::npos ||
                         static_cast<std::size_t>(n) == sizeof buffer;
                }
                if (!go && now >= it->deadline) {
                    ::shutdown(it->fd, SHUT_RDWR);  // too slow: the connection goes, no worker waits for it
                    go = true;
                }
                if (go) {
                    ready.push_back(std::move(*it));
                    it = waiting_.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto& [slot, r] : running_) {
                if (r.read || now < r.deadline) continue;
                // The worker may have closed this descriptor and a new connection may have taken
                // its number, so the peer is compared before shutting it down.
                if (PeerOf(r.fd) == r.peer) ::shutdown(r.fd, SHUT_RDWR);
                // Marked as read so that the next rounds do not shut it again.
                r.read = true;
            }
        }
        // Dispatch takes mutex_ itself, so it has to run after the lock above is released.
        for (auto& w : ready) Dispatch(std::move(w));
    }
}

void RequestGate::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // The destructor calls this as well, so a second call must do nothing.
        if (stopping_) return;
        stopping_ = true;
    }
    Wake();
    // Joined without holding mutex_, which the poller needs to see stopping_. After this nothing
    // else takes entries out of waiting_.
    if (poller_.joinable()) poller_.join();
    // Whatever still waits is let go, so every accepted socket is closed,
    // and no unread body keeps the workers from ending.
    std::vector<Waiting> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(waiting_);
        for (auto& [slot, r] : running_)
            if (!r.read && PeerOf(r.fd) == r.peer) ::shutdown(r.fd, SHUT_RDWR);
    }
    for (auto& w : left) {
        ::shutdown(w.fd, SHUT_RDWR);
        // The tasks still run, on sockets already shut, because the task is what closes its
        // connection. The pool stops last so that it can finish them.
        Dispatch(std::move(w));
    }
    pool_.shutdown();
}

}  // namespace WebApi
