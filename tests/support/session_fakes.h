#pragma once
// A fake web back end for the session code: records each call and answers
// it when the test says so.

#include "core/session_hooks.h"

#include <deque>
#include <string>

struct FakeWebCall {
    std::string path;
    std::optional<Json::Value> body;
    std::function<void(const Json::Value&)> answer;
};

class FakeSessionHooks {
public:
    FakeSessionHooks() {
        Sessions::SessionHooks() = Sessions::Hooks{};
        Sessions::SessionHooks().WebRequest = [this](const std::string& path, std::optional<Json::Value> body,
                                                     std::function<void(const Json::Value&)> answer) {
            calls.push_back({path, std::move(body), std::move(answer)});
        };
    }
    ~FakeSessionHooks() { Sessions::SessionHooks() = Sessions::Hooks{}; }
    FakeSessionHooks(const FakeSessionHooks&) = delete;
    FakeSessionHooks& operator=(const FakeSessionHooks&) = delete;

    // Answers the oldest call to `path`; false when there is none.
    bool Answer(const std::string& path, const Json::Value& answer) {
        for (auto it = calls.begin(); it != calls.end(); ++it) {
            if (it->path != path) continue;
            auto call = std::move(*it);
            calls.erase(it);
            if (call.answer) call.answer(answer);
            return true;
        }
        return false;
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& c : calls) n += c.path == path;
        return n;
    }

    std::deque<FakeWebCall> calls;
};
