#pragma once
// A scripted web back end on loopback for one test: it records every call
// (its path and the JSON of its "data" form field) and answers each with
// what the test gives for that path, so a test sees the exact bodies the
// game sends and can give it answers the stand-in never would. The game
// reaches it through a real Managers::Requests.

#include "platform/json/json.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class ScriptedWebApi {
public:
    struct Call {
        std::string path;                 // without the leading "/"
        std::optional<Json::Value> body;  // the "data" field; none for a GET
        std::string text;                 // the "data" field as sent
    };
    // The status and body text of one answer.
    struct Reply {
        int status = 200;
        std::string body;
    };

    ScriptedWebApi();
    ~ScriptedWebApi();
    ScriptedWebApi(const ScriptedWebApi&) = delete;
    ScriptedWebApi& operator=(const ScriptedWebApi&) = delete;

    bool Running() const { return port_ > 0; }
    // "127.0.0.1:port", the form Config::ApiAddress takes.
    std::string Address() const;
    // Points the process root (when there is one) and the registered
    // Managers::Requests (registering one when there is none) at this.
    void Attach();

    // Answers the oldest unanswered call to `path`: steps the engine until
    // one has arrived, then until the game has the answer. False when no
    // call arrives.
    bool Answer(const std::string& path, const Json::Value& answer);
    bool AnswerText(const std::string& path, std::string body, int status = 200);
    // Answers the next call to `path` as soon as it arrives, once per call.
    void Queue(const std::string& path, const Json::Value& answer);
    // Answers every call to `path` from its call; runs on a server thread.
    // A later responder for the same path replaces the earlier one.
    void Serve(const std::string& path, std::function<Json::Value(const Call&)> responder);

    // Steps the engine until every call the game has started arrived here and
    // every answer given reached the game.
    bool Settle();
    // Steps until `count` calls to `path` have arrived.
    bool WaitFor(const std::string& path, int count = 1);

    // Every call received so far, in order of arrival.
    std::vector<Call> Calls() const;
    std::vector<Call> Calls(const std::string& path) const;
    int Count(const std::string& path) const;
    void Clear();

private:
    struct Pending {
        Call call;
        std::optional<Reply> reply;
        bool answered = false;  // the server has written its answer
    };

    Reply Handle(Call call);
    bool Quiet() const;
    std::size_t Waiting() const;

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Call> calls_;
    std::deque<std::shared_ptr<Pending>> pending_;
    std::vector<std::pair<std::string, Reply>> queued_;
    std::vector<std::pair<std::string, std::function<Json::Value(const Call&)>>> responders_;
};
