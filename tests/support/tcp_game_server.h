#pragma once
// The game server in a process of its own, started as scripts/run-server
// starts it ("game -nographics" with an owner-only configuration file) on
// a free loopback port, against the private database and the stand-in web
// back end that the ctest fixtures run. Clients reach it over real TCP.

#include "tests/support/child_process.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TcpGameServer {
public:
    // A folder of its own under the system's temporary folder.
    explicit TcpGameServer(const std::string& name);
    ~TcpGameServer();
    TcpGameServer(const TcpGameServer&) = delete;
    TcpGameServer& operator=(const TcpGameServer&) = delete;

    // A text setting of the server's configuration, for the next Start.
    void Set(const std::string& key, const std::string& value) { settings_.emplace_back(key, value); }
    // A yes/no setting: the server reads those only from a JSON true or false.
    void SetFlag(const std::string& key, bool value) { flags_.emplace_back(key, value); }
    // Starts it and waits until it listens; false with the reason.
    bool Start(std::string& why, std::chrono::milliseconds limit = std::chrono::seconds(120));
    // SIGTERM and the exit code (see ChildProcess::Stop).
    int Stop();
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit) {
        return process_ && process_->WaitFor(text, limit);
    }
    std::string Output() const { return process_ ? process_->Output() : std::string(); }

    int Port() const { return port_; }
    // The stand-in's address, for the client's configuration.
    const std::string& ApiAddress() const { return api_; }
    // A folder for the test's clients, removed with the server's.
    std::filesystem::path Folder() const { return folder_; }

    // A loopback port nobody listens on right now; 0 when none was found.
    static int FreePort();

private:
    std::filesystem::path folder_;
    std::unique_ptr<ChildProcess> process_;
    std::string api_;
    int port_ = 0;
    std::vector<std::pair<std::string, std::string>> settings_;
    std::vector<std::pair<std::string, bool>> flags_;
};
