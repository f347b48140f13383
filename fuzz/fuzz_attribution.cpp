// The install-attribution text as the attribution service leaves it in the
// "tosend" preference: any bytes are read on the next frame without a crash,
// the preference is gone after that frame, and a text that is not a JSON
// object reports nothing.

#include "diagnostics/analytics_controller.h"
#include "platform/device/analytics.h"
#include "platform/device/preferences.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool Ready() {
    Log::SetConsole(false);
    Device::Preferences::Shared().Open("");
    Scene::World::Instance().Reset();
    Scene::Node::Create("Root")->AddComponent<AnalyticsFrames>();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = Ready();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Device::ProductAnalytics::Reset();
    Device::Preferences::Shared().SetString("tosend", text);
    Engine::Instance().Step(1.0f / 30.0f);
    if (Device::Preferences::Shared().HasKey("tosend")) __builtin_trap();
    bool reported = false;
    for (const auto& call : Device::ProductAnalytics::Calls())
        if (call.what == "event" && call.name == "install_attribution") reported = true;
    const bool object = text.size() <= AnalyticsController::AttributionMaxBytes &&
                        Json::NestingWithin(text, AnalyticsController::AttributionMaxDepth) &&
                        [&] {
                            const auto parsed = Json::Parse(text);
                            return parsed && parsed->is_object();
                        }();
    if (reported != object) __builtin_trap();
    return 0;
}
