#pragma once
// The stand-in web back end: answers the game's web API paths over HTTP,
// keeps accounts, characters and items in the shared database, and serves
// the sample game data and images.

#include "tools/webapi/switches.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace WebApi {

class Store;

struct Options {
    std::string listenAddress = "127.0.0.1";
    int port = 8080;  // 0 picks a free one
    std::string dataFolder = "data";  // definitions.json and images/
    // Applies to every body while it streams, chunked or not.
    std::size_t payloadMaxBytes = 8u << 20;
    int threads = 16;
    // A connection's header block must arrive within this, and a worker's
    // request body within the second; a slower client loses the connection.
    int headerDeadlineMs = 2000;
    int bodyDeadlineMs = 5000;
    // The failure switches and "/__control/" exist only for tests.
    bool testSwitches = false;
    // Connection settings file of the private database (scripts/db env);
    // empty runs without a database, and its paths answer an error.
    std::string databaseEnv;
    // How long a closed tutorial hint stays away, in seconds.
    long long helpCooldownSeconds = 3600;
};

using Json = nlohmann::ordered_json;

// One call as the routes see it.
struct Call {
    std::string path;       // without leading slashes
    bool post = false;
    std::optional<nlohmann::json> data;  // the parsed "data" field
    std::map<std::string, std::string> form;  // every plain field of a POST
};

struct Answer {
    int status = 200;
    Json body;
    // Raw bytes instead of JSON (files); contentType then names them.
    std::optional<std::string> raw;
    std::string contentType = "application/json; charset=utf-8";

    static Answer Error(const std::string& text, int status = 200);
    static Answer Data(Json data);
};

using Route = std::function<Answer(const Call&)>;

// One request as it arrived (the control path lists them for tests).
struct Seen {
    std::string method, path, contentType, acceptEncoding, body;
    std::map<std::string, std::string> form;
};

class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the socket; false when that fails.
    bool Bind();
    int Port() const { return port_; }
    // Serves on this thread until Stop.
    void Serve();
    // Serves on a thread of its own (tests).
    bool StartInBackground();
    void Stop();

    Switches& Switch() { return switches_; }
    bool HasDatabase() const;
    Store* GetStore() { return store_.get(); }

    // A route for a path, given without leading slash.
    void AddRoute(const std::string& path, Route route);

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    // A POST: the body is read here, within the payload limit.
    void HandlePost(const httplib::Request& request, httplib::Response& response,
                    const std::function<bool(const std::function<bool(const char*, std::size_t)>&)>& read);
    bool HandleControl(const httplib::Request& request, httplib::Response& response);
    Answer Dispatch(const httplib::Request& request);
    Answer ServeImage(std::string path);
    void Record(const httplib::Request& request);
    void AddRoutes();
    // AddRoutes by family, in the order it registers them.
    void AddDataRoutes();
    void AddAccountRoutes();
    void AddCharacterRoutes();
    void AddItemRoutes();
    void AddBattleRoutes();
    void AddCurrencyRoutes();

    Options options_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<Store> store_;
    Switches switches_;
    std::map<std::string, Route> routes_;
    std::thread thread_;
    int port_ = 0;
    int listenSocket_ = -1;
    std::mutex seenMutex_;
    std::vector<Seen> seen_;
    // Every request's path counted, beyond the list's bound.
    std::map<std::string, long> seenCounts_;
    std::string definitions_;
};

// Reads "a=1&b=2" form bodies; false when the encoding is broken.
bool ParseForm(const std::string& body, std::map<std::string, std::string>& out);

// Whether JSON text nests arrays and objects at most `depth` deep; checked
// before parsing, so no body makes the parser recurse without end.
bool NestingWithin(std::string_view json, int depth);

// The JSON text with the values of members that hold secrets (tokens,
// passwords, secrets), at any depth, replaced by "***"; the text itself when
// it holds none or is not JSON.
std::string WithoutSecrets(const std::string& json);

}  // namespace WebApi
