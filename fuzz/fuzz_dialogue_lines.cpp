// A dialogue line's parameters and the map's region answer: any line, with
// any gender and class, expands without a crash and never grows beyond its
// text with the name and the variants in it; any answer body binds or is
// refused, and painting what binds leaves every region 0 to 2.

#include "client/windows/map_clouds.h"
#include "client/windows/map_window_controller.h"
#include "persistence/models/direct_answers.h"
#include "platform/graph/dialogue_runner.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void Lines(const std::string& text, int gender, int characterClass) {
    const std::string name = "Anna";
    const std::string shown = Graph::ParseDialogueParams(text, name, gender, characterClass);
    // Each braced part gives the name or a piece of itself.
    std::size_t braces = 0;
    for (char c : text) braces += c == '{' || c == '}';
    if (shown.size() > text.size() + (braces / 2 + 1) * name.size()) __builtin_trap();
    (void)Graph::ParseDialogueSingle(text, name, gender, characterClass);
}

void Regions(const std::string& body) {
    auto answer = std::make_shared<Managers::LocResponse>();
    if (!Json::FromText(body, answer.get(), Reflect::TypeOf<Managers::LocResponse>())) return;
    static auto* root = [] {
        auto* node = Scene::Node::Create("Map");
        node->AddComponent<Windows::MapWindowView>();
        auto* clouds = Scene::Node::Create("Clouds", node);
        for (int i = 0; i < 34; ++i) Scene::Node::Create("Location" + std::to_string(i + 1), clouds)->AddComponent<Otvod>();
        node->GetComponent<Windows::MapWindowView>()->clouds = clouds;
        return node;
    }();
    auto map = std::make_shared<Windows::MapWindowController>();
    map->View = root->GetComponent<Windows::MapWindowView>();
    map->lastMap = answer;
    map->Paint();
    Scene::Node* clouds = map->View->clouds.Get();
    for (std::size_t i = 0; i < clouds->ChildCount(); ++i) {
        const int state = clouds->Child(i)->GetComponent<Otvod>()->state;
        if (state < 0 || state > 2) __builtin_trap();
    }
    map->View.Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int gender = static_cast<std::int8_t>(data[0]);
    const int characterClass = static_cast<std::int8_t>(data[1]);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    Lines(text, gender, characterClass);
    Regions(text);
    Routines::Shared().StopAll();
    return 0;
}
