#include "client/battle/sound_art.h"

#include "client/battle/music_control.h"
#include "client/battle/sound_triggers.h"
#include "platform/media/audio.h"
#include "platform/scene/node.h"

#include <string>

namespace SoundArt {

namespace {

Media::StudioEventEmitter* Emitter(Scene::Node* parent, const std::string& name, const std::string& event) {
    auto* emitter = Scene::Node::Create(name, parent)->AddComponent<Media::StudioEventEmitter>();
    emitter->eventName = event;
    return emitter;
}

struct Group {
    const char* name;
    const char* paramName;
    bool isMusic;
    bool randomOne;
};
constexpr Group Groups[] = {
    {"battle", "battle_state", true, false}, {"arena", "battle_state", true, false},
    {"town", "town_state", true, false},     {"map", "map_state", true, false},
    {"ambient", "ambient_state", false, false}, {"boss", "boss_state", true, false},
    {"cutscene", "cutscene_state", true, false}, {"picto", "picto_state", false, false},
    {"button_skill", "button_state", false, false}, {"button_shield", "button_state", false, false},
    {"win", "result_state", false, false},   {"lose", "result_state", false, false},
};

}  // namespace

void Install(Scene::Node* root) {
    if (!root || MusicControl::instance) return;
    Scene::Node* sound = Scene::Node::Create("Sound", root);
    for (std::string_view name : MusicControl::MusicObjects())
        Emitter(sound, std::string(name), "event:/Music/" + std::string(name.substr(4)));
    Scene::Node* clicks = Scene::Node::Create("Clicks", sound);
    auto* board = sound->AddComponent<MusicControl>();
    for (std::size_t i = 0; i < MusicControl::ClickCount; ++i) {
        const std::string name(MusicControl::Clicks()[i].emitter);
        board->emitters[i] = Emitter(clicks, name, "event:/UI/" + name);
    }
    sound->AddComponent<TownMusic>();
    sound->AddComponent<AmbientControl>();
}

void AddGroups(Scene::Node* camera) {
    if (!camera) return;
    for (const Group& group : Groups) {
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
