#pragma once
// Skill variants: while a passive that lists a change is worn, the windows
// show its ToSkill in the place of its FromSkill and send the FromSkill.

#include "persistence/definitions/battles.h"

#include <vector>

namespace Windows::SkillChanges {

// The variant shown for original; original itself without one (or when
// the game data lacks the variant).
const Definitions::Skill* CheckReplace(const std::vector<Definitions::SkillChange>& replaces,
                                       const Definitions::Skill& original);
// The source skill of a shown ID; the ID itself when it is no variant.
int CheckOriginal(const std::vector<Definitions::SkillChange>& replaces, int id);

}  // namespace Windows::SkillChanges
