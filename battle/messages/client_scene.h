#pragma once
// Lookups the client halves of the battle events share.

#include <string_view>

namespace Managers {
class Visualizers;
}
class TestSoundTrigger;

namespace BattleClient {

Managers::Visualizers* Visuals();
// The first sound trigger of the main camera with that event name, or null.
TestSoundTrigger* SoundTrigger(std::string_view eventName);

}  // namespace BattleClient
