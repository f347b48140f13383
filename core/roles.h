#pragma once
// Process start: configuration, role choice, the role graphs and the run of
// the frame loop until a stop signal.

#include "core/app_controller.h"
#include "platform/graph/graph.h"
#include "platform/log/log.h"

#include <memory>
#include <string>
#include <vector>

namespace Roles {

// Switches of our own on the command line, besides the role switches.
struct Options {
    std::vector<std::string> args;
    std::string configPath;   // -config FILE
    std::string graphsFolder = "data/graphs";  // -graphs DIR
    std::string templatesFolder = "data/templates";  // -templates DIR: the client's interface
    bool host = false;        // -host: server and client in one process
    // The platform facts the role depends on, for running a role anywhere.
    bool mobile = false;      // -mobile: behave as a phone (always a client)
    bool noDevice = false;    // -nodevice: no graphics device (a server)
};

Options ParseOptions(const std::vector<std::string>& args);

// Reads the configuration file (members named as Config's fields); false
// with the reason when the file cannot be read or a value does not fit.
bool LoadConfig(const std::string& path, Config& config, std::string& error);
// "-Name value" for any field of Config, by name, ignoring letter case.
bool ApplyOverrides(const std::vector<std::string>& args, Config& config, std::string& error);

// The running process: the root, its role and its graph runners.
class Process {
public:
    explicit Process(Options options);
    ~Process();

    // Role set-up; false when a graph could not be loaded.
    bool Setup();
    // Lets web requests under way finish, then unregisters every manager,
    // the last registered first.
    void Shutdown();
    // How long a stop waits for web requests under way.
    void SetDrainSeconds(double seconds) { drainSeconds = seconds; }

    AppController& Root() { return root_; }
    bool IsServer() const { return server_ != nullptr; }
    bool IsClient() const { return client_ != nullptr; }
    Graph::Runner* ServerGraph() { return server_.get(); }
    Graph::Runner* ClientGraph() { return client_.get(); }

private:
    bool Attach(std::unique_ptr<Graph::Runner>& runner, const std::string& file);
    // The server's own log file (Config's LogFile), while the process runs.
    void OpenLogFile();
    void CloseLogFile();
    void DrainHttp();

    Options options_;
    AppController root_;
    std::unique_ptr<Graph::Runner> server_;
    std::unique_ptr<Graph::Runner> client_;
    SubscriptionId tick_ = 0;
    std::shared_ptr<Log::Sink> logFile_;
    double drainSeconds = 5.0;
};

// The game executable's main.
int Main(int argc, char** argv);

}  // namespace Roles
