// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "battle/battle_steps.h"
#include "battle/battles.h"
#include "battle/combat.h"
#include "battle/effect_controller.h"
#include "battle/effects.h"
#include "battle/bots.h"
#include "battle/models/battle.h"
#include "battle/models/skill.h"
#include "battle/models/skill_info.h"
#include "battle/skills.h"
#include "battle/unit_steps.h"
#include "battle/units.h"

// battle/battle_steps.h
REFLECT_DEFINE(Server::EffectsTick)
REFLECT_DEFINE(Server::UnitsTick)
REFLECT_DEFINE(Server::BotsTick)
REFLECT_DEFINE(Server::BattlesTick)

// battle/battles.h
REFLECT_DEFINE(Managers::Battles)

// battle/combat.h
REFLECT_DEFINE(Managers::Combat)

// battle/effect_controller.h
REFLECT_DEFINE(Controllers::EffectController)

// battle/effects.h
REFLECT_DEFINE(Managers::Effects)

// battle/bots.h
REFLECT_DEFINE(Managers::Bots)

// battle/models/battle.h
REFLECT_DEFINE(Models::Entity)
REFLECT_DEFINE(Models::SpawnPoints)

// battle/models/skill.h
REFLECT_DEFINE(Models::Skill)
REFLECT_DEFINE(Models::SkillsInfo)

// battle/models/skill_info.h
REFLECT_DEFINE(Models::SkillInfo)

// battle/skills.h
REFLECT_DEFINE(Managers::Skills)

// battle/units.h
REFLECT_DEFINE(Managers::Units)

// battle/unit_steps.h
REFLECT_DEFINE(Server::UnitAction)
REFLECT_DEFINE(Server::UnitCondition)
REFLECT_DEFINE(Server::FollowAction)
REFLECT_DEFINE(Server::IdleAction)
REFLECT_DEFINE(Server::UseSkillAction)
REFLECT_DEFINE(Server::UseConsumableAction)
REFLECT_DEFINE(Server::InitAction)
REFLECT_DEFINE(Server::UninitAction)
REFLECT_DEFINE(Server::DeathAction)
REFLECT_DEFINE(Server::SetSpawnPointAction)
REFLECT_DEFINE(Server::InterruptAction)
REFLECT_DEFINE(Server::ComebackAction)
REFLECT_DEFINE(Server::InReach)
REFLECT_DEFINE(Server::CastEnded)
REFLECT_DEFINE(Server::AtHome)
REFLECT_DEFINE(Server::Dead)
REFLECT_DEFINE(::Freezed)
REFLECT_DEFINE(::Interrupted)
REFLECT_DEFINE(::SkillUsed)
REFLECT_DEFINE(::ConsumableUsed)
REFLECT_DEFINE(::JoystUsed)
