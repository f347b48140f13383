#pragma once
// The headless server's per-day log, "laggy/" in the data folder: a
// "RESTARTED" line at each start, then "LOG:" and "ERROR:" lines of the
// engine's log, each cut to 2000 characters. It rotates at a size. Lines
// are held and written out together, as the log's own files are.

#include "platform/log/log.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <memory>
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
    std::string Path() const;

private:
    class Writer;
    void OnMessage(std::string_view message, std::string_view stackTrace, Log::Kind kind);
    const std::string& Now();
    std::uint64_t subscription_ = 0;
    // The file and the lines held for it; the log's flushing thread writes
    // them out within 50 ms, an error line at once.
    std::shared_ptr<Writer> writer_;
    double nowSecond_ = -1;
    std::string nowText_;
};
