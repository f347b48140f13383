/*
 * Fetches the visualizers manager and named sound triggers anew on each call, keeping no pointer,
 * so callers check each result for null.
 */
#include "battle/messages/client_scene.h"

#include "client/battle/sound_triggers.h"
#include "client/battle/visualizers.h"
#include "core/app.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"

namespace BattleClient {

Managers::Visualizers* Visuals() { return App::Manager<Managers::Visualizers>(); }

TestSoundTrigger* SoundTrigger(std::string_view eventName) { return TestSoundTrigger::Find(eventName); }

}  // namespace BattleClient
