/*
 * Looks skills up in a list of replacements, forward from the original and backward from the
 * substitute.
 */
#include "client/windows/skill_changes.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"

namespace Windows::SkillChanges {

const Definitions::Skill* CheckReplace(const std::vector<Definitions::SkillChange>& replaces,
                                       const Definitions::Skill& original) {
    const auto* definitions = App::Definitions();
    for (const auto& change : replaces)
        if (change.FromSkill == original.ID) {
            const auto* to = definitions ? definitions->Skills.Get(change.ToSkill) : nullptr;
            // A substitute without a definition leaves the original in use, so the result is never
            // null.
            return to ? to : &original;
        }
    return &original;
}

// The first match wins; an id that replaces nothing comes back unchanged.
int CheckOriginal(const std::vector<Definitions::SkillChange>& replaces, int id) {
    for (const auto& change : replaces)
        if (change.ToSkill == id) return change.FromSkill;
    return id;
}

}  // namespace Windows::SkillChanges
