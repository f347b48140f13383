#pragma once
// A private stand-in web back end for one test: the real webapi program on
// a free loopback port, so parallel tests never share its switches.

#include <string>
#include <vector>
#include <sys/types.h>

class WebApiStandIn {
public:
    // dataFolder defaults to the repository's data/; databaseEnv empty runs
    // without a database. Tests run it with its test switches unless told
    // otherwise; `extra` are further command-line arguments.
    explicit WebApiStandIn(std::string dataFolder = "", std::string databaseEnv = "", bool testSwitches = true,
                           std::vector<std::string> extra = {});
    ~WebApiStandIn();
    WebApiStandIn(const WebApiStandIn&) = delete;
    WebApiStandIn& operator=(const WebApiStandIn&) = delete;

    bool Running() const { return port_ > 0; }
    pid_t Pid() const { return pid_; }
    int Port() const { return port_; }
    // "127.0.0.1:port", the form Config::ApiAddress takes.
    std::string Address() const;

    // Calls a control switch ("fail?count=2", "release", "requests") and
    // returns the answer text; empty on failure.
    std::string Control(const std::string& what) const;
    // How many requests of this path ("item/update/") it has had so far.
    int Requests(const std::string& path) const;
    // How many answers it holds until "release".
    int Held() const;

    // The database settings file of the shared test database, or "" when
    // none has been started.
    static std::string DatabaseEnv();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string folder_;
};
