#include "battle/messages/client_scene.h"

#include "client/battle/sound_triggers.h"
#include "client/battle/visualizers.h"
#include "core/app.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"

namespace BattleClient {

Managers::Visualizers* Visuals() { return App::Manager<Managers::Visualizers>(); }

TestSoundTrigger* SoundTrigger(std::string_view eventName) {
    auto* camera = Scene::Camera::Main();
    if (!camera || !camera->GetNode()) return nullptr;
    for (auto* trigger : camera->GetNode()->GetComponents<TestSoundTrigger>())
        if (trigger->eventName == eventName) return trigger;
    return nullptr;
}

}  // namespace BattleClient
