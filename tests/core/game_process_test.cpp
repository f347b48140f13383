// The game executable itself: role start-up and a clean stop on a signal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The child's process id and the read end of its output pipe. Both stay -1 when no pipe could be
// made, which the check for a positive pid catches.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Spawn(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // Both output streams go into one pipe, so the caller sees log lines and error lines
        // together.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        std::vector<char*> argv;
        // The pointers borrow from args, which stays alive until execv replaces the process image;
        // execv also needs the closing null pointer.
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and buffered output copied from
        // the test process.
        _exit(127);
    }
    // While the parent held a write end, read could not report end of file after the child had
    // ended.
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Reads until the text shows up or the time runs out.
bool WaitFor(int fd, std::string& output, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        // Rebuilt in each round because select may change it; 100000 microseconds let the time
        // limit be checked ten times a second.
        timeval tv{0, 100000};
        if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0) {
            char buffer[4096];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return output.find(text) != std::string::npos;
}

// Gives the exit code, -1 when a signal ended the child, or -2 when it outlasted 100 waits of 50
// ms, about five seconds, and had to be killed.
int StopAndWait(const Child& child) {
    kill(child.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
    return -2;
}

TEST(GameProcess, HeadlessServerStartsAndStopsCleanlyOnSigterm) {
    const char* bin = std::getenv("GAME_BINARY_DIR");
    const char* src = std::getenv("GAME_SOURCE_DIR");
    ASSERT_TRUE(bin && src);
    Child child = Spawn({std::string(bin) + "/app/game", "-nographics", "-graphs", std::string(src) + "/data/graphs"});
    ASSERT_GT(child.pid, 0);
    std::string output;
    EXPECT_TRUE(WaitFor(child.out, output, "FrameRate: 10", std::chrono::seconds(20))) << output;
    EXPECT_EQ(StopAndWait(child), 0) << output;
    close(child.out);
}

}  // namespace
