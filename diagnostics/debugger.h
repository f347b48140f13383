#pragma once
// The headless server's per-day log, "laggy/" in the data folder: a
// "RESTARTED" line at each start, then "LOG:" and "ERROR:" lines of the
// engine's log, each cut to 2000 characters. It rotates at a size.

#include "platform/log/log.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class Debugger : public Scene::Component {
public:
    static constexpr std::size_t MaxCharacters = 2000;

    ~Debugger() override;
    void OnEnable() override;
    void OnDisable() override;

    // The file it writes, once the first line fixed it (empty before).
    const std::string& Path() const { return path_; }

private:
    void OnMessage(std::string_view message, std::string_view stackTrace, Log::Kind kind);
    bool Open();
    void WriteLine(std::string_view prefix, std::string_view text);
    void Close();
    const std::string& Now();
    std::uint64_t subscription_ = 0;
    // The open writer (a descriptor in append mode), -1 before the first line.
    int sw_ = -1;
    std::string path_;
    std::uint64_t size_ = 0;
    bool broken_ = false;
    std::string line_;
    double nowSecond_ = -1;
    std::string nowText_;
    std::mutex mutex_;
};
