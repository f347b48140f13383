/*
 * Builds the sound objects in code: a "Sound" node with emitters and controllers under the process
 * root, and trigger groups on a camera. Install adds GroupsOnLoad, whose scene-loaded handler
 * calls AddGroups for the main camera of later scenes. AddGroups ties a TestSoundTrigger to a
 * tagged child emitter through a shared group name, the key by which TestSoundTrigger finds both.
 * RegisterTypes stands apart: it lets templates create the components by type name.
 */
#include "client/battle/sound_art.h"

#include "client/battle/movable.h"
#include "client/battle/music_control.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/sound_triggers.h"
#include "platform/media/audio.h"
#include "platform/media/joystick.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/scenes.h"
#include "platform/scene/templates.h"

#include <nlohmann/json.hpp>

#include <string>

namespace SoundArt {

namespace {

Media::StudioEventEmitter* Emitter(Scene::Node* parent, const std::string& name, const std::string& event) {
    auto* emitter = Scene::Node::Create(name, parent)->AddComponent<Media::StudioEventEmitter>();
    emitter->eventName = event;
    return emitter;
}

// The name does three jobs: the trigger's eventName, the child's tag and the tail of the event
// path. "boss" gives the child "snd_boss" playing "event:/Groups/boss".
struct Group {
    const char* name;
    const char* paramName;
    bool isMusic;
    bool randomOne;
};
// Groups may share a parameter name, as "battle" and "arena" do, because a trigger sets it on its
// own members and not globally.
constexpr Group Groups[] = {
    {"battle", "battle_state", true, false}, {"arena", "battle_state", true, false},
    {"town", "town_state", true, false},     {"map", "map_state", true, false},
    {"ambient", "ambient_state", false, false}, {"boss", "boss_state", true, false},
    {"cutscene", "cutscene_state", true, false}, {"picto", "picto_state", false, false},
    {"button_skill", "button_state", false, false}, {"button_shield", "button_state", false, false},
    {"win", "result_state", false, false},   {"lose", "result_state", false, false},
};

// Gives the main camera of every scene loaded later its groups, unless
// the scene brought its own.
class GroupsOnLoad : public Scene::Component {
public:
    void Start() override {
        subscription_ = Scene::Scenes::Instance().OnSceneLoaded.Add([](const std::string&, Scene::LoadMode) {
            auto* camera = Scene::Camera::Main();
            // A camera that already carries a trigger is left alone, so a main camera that stays
            // through another load does not get a second set of groups.
            if (camera && camera->GetNode()->GetComponents<TestSoundTrigger>().empty()) AddGroups(camera->GetNode());
        });
    }
    // Without this the handler would go on adding groups to cameras after the component is gone.
    void OnDestroy() override { Scene::Scenes::Instance().OnSceneLoaded.Remove(subscription_); }

private:
    SubscriptionId subscription_ = 0;
};

}  // namespace

void RegisterTypes() {
    using Json = nlohmann::json;
    auto add = [](const char* name, Scene::ComponentTypes::Reader factory) {
        // The first reader registered under a name stays, so calling RegisterTypes again changes
        // nothing.
        if (!Scene::ComponentTypes::Has(name)) Scene::ComponentTypes::Register(name, std::move(factory));
    };
    add("AutoBat", [](Scene::Node& node, const Json&) { node.AddComponent<AutoBat>(); });
    add("UISkillSound", [](Scene::Node& node, const Json&) { node.AddComponent<UISkillSound>(); });
    add("UltSkillSound", [](Scene::Node& node, const Json&) { node.AddComponent<UltSkillSound>(); });
    add("OneSound", [](Scene::Node& node, const Json&) { node.AddComponent<OneSound>(); });
    add("Movable", [](Scene::Node& node, const Json& f) { node.AddComponent<Movable>()->Read(f); });
    add("Joystick", [](Scene::Node& node, const Json& f) {
        node.AddComponent<Media::Joystick>()->radius = f.value("radius", 100.0f);
    });
    add("SceneLoado", [](Scene::Node& node, const Json&) { node.AddComponent<SceneLoado>(); });
    add("StudioEventEmitter", [](Scene::Node& node, const Json& f) {
        node.AddComponent<Media::StudioEventEmitter>()->eventName = f.value("eventName", std::string());
    });
    add("TriggerFMOD", [](Scene::Node& node, const Json& f) {
        auto* tag = node.AddComponent<TriggerFMOD>();
        tag->eventName = f.value("eventName", std::string());
        tag->isMusic = f.value("isMusic", false);
    });
}

void Install(Scene::Node* root) {
    // An existing switchboard means the tree is already built; a second one would double the
    // emitters.
    if (!root || MusicControl::instance) return;
    Scene::Node* sound = Scene::Node::Create("Sound", root);
    // The event path drops the first four characters of the object's name, so "abc_town" would
    // give "event:/Music/town". Names need at least four characters, since substr throws past the
    // end.
    for (std::string_view name : MusicControl::MusicObjects())
        Emitter(sound, std::string(name), "event:/Music/" + std::string(name.substr(4)));
    Scene::Node* clicks = Scene::Node::Create("Clicks", sound);
    auto* board = sound->AddComponent<MusicControl>();
    for (std::size_t i = 0; i < MusicControl::ClickCount; ++i) {
        const std::string name(MusicControl::Clicks()[i].emitter);
        // Slot i belongs to entry i of the click table, so the table's order decides which emitter
        // a click reaches.
        board->emitters[i] = Emitter(clicks, name, "event:/UI/" + name);
    }
    sound->AddComponent<TownMusic>();
    sound->AddComponent<AmbientControl>();
    sound->AddComponent<GroupsOnLoad>();
}

void AddGroups(Scene::Node* camera) {
    if (!camera) return;
    for (const Group& group : Groups) {
        // The camera ends up with one trigger component per group, told apart by eventName alone.
        auto* trigger = camera->AddComponent<TestSoundTrigger>();
        trigger->eventName = group.name;
        trigger->paramName = group.paramName;
        trigger->randomOne = group.randomOne;
        Scene::Node* member = Scene::Node::Create(std::string("snd_") + group.name, camera);
        member->AddComponent<Media::StudioEventEmitter>()->eventName = std::string("event:/Groups/") + group.name;
        auto* tag = member->AddComponent<TriggerFMOD>();
        tag->eventName = group.name;
        tag->isMusic = group.isMusic;
    }
}

}  // namespace SoundArt
