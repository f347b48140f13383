#pragma once
// A PvP fight of the real client played to its end as a player plays it,
// through the battle HUD only: a tap on each skill cell that is ready, and
// the joystick pushed toward the enemy now and then so that a melee hero
// closes in. Frames are paced to the wall clock at 30 a second, as the
// device's loop runs them: a client clock running ahead of the server's
// would end its start countdown early and walk further than its speed
// allows.

#include <functional>
#include <string>

namespace PvpFight {

// The battle HUD's skill bar, once the battle scene shows it.
constexpr const char* SkillBar = "AppController/Canvas/Widgets/BattleSkills";

// The wall clock the paced frames keep to starts now.
void StartPacing();
// One client frame of 1/30 s, then a wait until the wall clock catches up.
void PacedFrame();
// Paced frames until done holds or the time is up; false when it is up.
bool PlayUntil(const std::function<bool()>& done, double seconds);
// Fights from the HUD until over holds; false when the time ran out, with
// what the HUD last showed in seen.
bool FightUntil(const std::function<bool()>& over, double seconds, std::string* seen = nullptr);

}  // namespace PvpFight
