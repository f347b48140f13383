#pragma once
// The stand-in's workers only ever serve requests whose headers have
// arrived: a connection waits outside them until its header block is in,
// and loses the connection when that takes longer than a deadline. Once a
// worker has it, the body must be read within a second deadline, or the
// connection is shut. One request per connection, so every request passes
// the gate.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WebApi {

class RequestGate : public httplib::TaskQueue {
public:
    using Clock = std::chrono::steady_clock;

    // `port` is the listening port the accepted connections arrive on.
    RequestGate(int port, std::size_t workers, std::chrono::milliseconds headerDeadline,
                std::chrono::milliseconds bodyDeadline);
    ~RequestGate() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    // Called on a worker once its request has been read whole: the body
    // deadline no longer applies.
    static void RequestRead();

private:
    struct Waiting {
        int fd = -1;
        std::string peer;
        std::function<void()> task;
        Clock::time_point deadline;
        std::size_t seen = 0;  // bytes buffered at the last look
    };
    struct Running {
        int fd = -1;
        std::string peer;
        Clock::time_point deadline;
        bool read = false;
    };

    // The socket the listener has just accepted: ours, connected, and not one
    // the gate already tracks; -1 when none is found.
    int NewSocket(std::string& peer);
    void Poll();
    void Dispatch(Waiting waiting);
    void MarkRead(std::uint64_t slot);
    void Wake();

    int port_;
    std::chrono::milliseconds headerDeadline_, bodyDeadline_;
    httplib::ThreadPool pool_;
    std::mutex mutex_;
    std::vector<Waiting> waiting_;
    std::map<std::uint64_t, Running> running_;
    std::uint64_t nextSlot_ = 1;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
    std::thread poller_;
};

}  // namespace WebApi
