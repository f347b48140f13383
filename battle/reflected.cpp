// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/models/skill_info.h"
#include "battle/skills.h"
#include "battle/units.h"

// battle/battles.h
REFLECT_DEFINE(Managers::Battles)

// battle/bots.h
REFLECT_DEFINE(Managers::Bots)

// battle/models/skill_info.h
REFLECT_DEFINE(Models::SkillInfo)

// battle/skills.h
REFLECT_DEFINE(Managers::Skills)

// battle/units.h
REFLECT_DEFINE(Managers::Units)
