#pragma once
// Forwards the named events of a unit body's animation to the handler
// registered under the event's name.

#include "core/manager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Managers {

class AnimationEvents : public IManager {
public:
    using Handler = std::function<void(std::int16_t)>;

    void Init() override {}
    void Uninit() override { _handlers.clear(); }
    bool Ready() override { return true; }

    // The first handler of a name stays; later ones are ignored.
    void RegisterHandler(const std::string& eventKey, Handler handler) { _handlers.try_emplace(eventKey, std::move(handler)); }
    void UnregisterHandler(const std::string& eventKey) { _handlers.erase(eventKey); }
    // An event without a handler is dropped.
    void DispatchEvent(const std::string& eventKey, std::int16_t unitId) {
        auto it = _handlers.find(eventKey);
        if (it != _handlers.end() && it->second) it->second(unitId);
    }

    REFLECT(AnimationEvents, "Managers.AnimationEvents")

private:
    std::map<std::string, Handler> _handlers;
};

}  // namespace Managers
