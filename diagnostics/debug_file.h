#pragma once
// The headless server's application log: every line of the engine's log,
// with its trace, in a new file per start under "logs/" of the data folder,
// at most `limit` messages. Inert on a client.

#include "platform/log/log.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class DebugFile : public Scene::Component {
public:
    // Above this a message is cut, its length noted.
    static constexpr std::size_t MaxMessageBytes = 64 * 1024;

    std::string path;
    std::int32_t limit = 10000;

    ~DebugFile() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMessage(std::string_view message, std::string_view stackTrace, Log::Kind kind);
    std::uint64_t subscription_ = 0;
    bool broken_ = false;
    std::mutex mutex_;
};
