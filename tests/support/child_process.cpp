/*
 * Runs a program whose output and errors go into a pipe that a reader thread empties into output_.
 * The thread and the callers share output_, ended_ and stop_ under mutex_, and grew_ wakes waiters
 * when text arrives or reading ends. Stop and the destructor both reap the child before they join
 * the reader, so its last output is still collected.
 */
#include "tests/support/child_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string>& args) {
    int fds[2];
    // Close-on-exec, so a second child never holds the first one's pipe.
    if (args.empty() || pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. The parent still counts the child as started, and Stop
        // can then report 127.
        _exit(127);
    }
    // With this write end left open in the parent, the reader would never see end of file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    out_ = fds[0];
    reader_ = std::thread([this] { Read(); });
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    StopReading();
    if (out_ >= 0) close(out_);
}

void ChildProcess::Read() {
    char buffer[4096];
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        pollfd p{out_, POLLIN, 0};
        // The 50 ms limit brings the reader of a silent child back to the stop_ check. The mutex
        // is not held while it waits.
        const int ready = poll(&p, 1, 50);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        const ssize_t n = ready > 0 ? read(out_, buffer, sizeof buffer) : -1;
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lock(mutex_);
        if (n <= 0) break;
        output_.append(buffer, static_cast<std::size_t>(n));
        grew_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    grew_.notify_all();
}

void ChildProcess::StopReading() {
    if (!reader_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        // A child that is gone closed its end: the rest is read up to the end.
        grew_.wait_for(lock, std::chrono::seconds(2), [this] { return ended_; });
        stop_ = true;
    }
    reader_.join();
}

std::string ChildProcess::Output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

bool ChildProcess::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The search covers all output since the start, so text written earlier matches at once. It is
    // repeated because the wait also succeeds when the output has ended without the text.
    return grew_.wait_for(lock, limit, [&] { return ended_ || output_.find(text) != std::string::npos; }) &&
           output_.find(text) != std::string::npos;
}

int ChildProcess::Stop(std::chrono::milliseconds limit) {
    // No child was started, or an earlier Stop has already reaped it.
    if (pid_ <= 0) return -2;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool exited = false;
    while (!exited && std::chrono::steady_clock::now() < end) {
        exited = waitpid(pid_, &status, WNOHANG) == pid_;
        if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // The system may reuse the number of a reaped child, so the destructor must not signal it.
    pid_ = -1;
    StopReading();
    if (!exited) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding to port 0 lets the system choose, and getsockname reads its choice. Closing the socket
// gives the port up again, so nothing reserves it for the caller. The result is 0 on failure.
int FreeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}
