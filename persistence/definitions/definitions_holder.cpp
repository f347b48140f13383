/*
 * Answers questions that need a whole list of the game data or several lists together. Each answer
 * comes from a linear scan, so the order of the rows decides between duplicates: mostly the first
 * match wins, while LeagueFor keeps the last. Learnt levels and statistics come in through
 * callbacks, so no player state is held here. Returned pointers lead into the lists and stay valid
 * only while those are unchanged.
 */
#include "persistence/definitions/definitions_holder.h"

#include <algorithm>

namespace Models {

namespace {

// Shared by player skills, monster skills and room effects; row.Skill holds the ID of whichever
// owner the list belongs to. Each kind passes its own list, so equal IDs of different kinds do not
// mix.
Definitions::LevelValues RowValues(const DefinitionsList<Definitions::SkillLevels>& rows, int id, int level,
                                   const Definitions::LevelValues& fallback) {
    // The level must match exactly, with no step to a neighbour: with rows for 1 and 3, level 2
    // gives the fallback.
    for (auto& row : rows)
        if (row.Skill == id && row.Level == level) return row.Values();
    return fallback;
}

}  // namespace

const Definitions::Lang* DefinitionsHolder::FindLang(const std::string& key) const {
    return Lang.Find([&](const Definitions::Lang& l) { return l.Key == key; });
}

const Definitions::Attribute* DefinitionsHolder::AttributeFor(Definitions::AttributeCode code) const {
    return Attributes.Find([&](const Definitions::Attribute& a) { return a.Key == code; });
}

Definitions::AttributeCode DefinitionsHolder::CharacteristicOf(int characteristic) const {
    // Answered before the search, because a record left at the default ID 0 would otherwise match.
    if (characteristic == 0) return Definitions::AttributeCode::None;
    const Definitions::Attribute* attribute = Attributes.Get(characteristic);
    return attribute ? attribute->Key : Definitions::AttributeCode::None;
}

const Definitions::Effect* DefinitionsHolder::EffectByUID(const std::string& uid) const {
    return Effects.Find([&](const Definitions::Effect& e) { return e.UID == uid; });
}

Definitions::LevelValues DefinitionsHolder::SkillValues(const Definitions::Skill& skill, int level) const {
    return RowValues(SkillLevels, skill.ID, level, skill.OwnValues());
}

Definitions::LevelValues DefinitionsHolder::MonsterSkillValues(const Definitions::MonsterSkill& skill,
                                                               int level) const {
    return RowValues(MapMonsterSkillLevels, skill.ID, level, {});
}

Definitions::LevelValues DefinitionsHolder::RoomEffectValues(const Definitions::RoomEffect& effect,
                                                             int level) const {
    return RowValues(MapLevelEffectLevels, effect.ID, level, {});
}

int DefinitionsHolder::SkillMaxLevel(int skillId) const {
    int max = 0;
    for (auto& row : SkillLevels)
        if (row.Skill == skillId) max = std::max(max, row.Level);
    return max;
}

bool DefinitionsHolder::PrerequisitesMet(const Definitions::Skill& skill,
                                         const std::function<int(int skillId)>& levelOf) const {
    const std::pair<int, int> named[] = {{skill.UnlockSkill1, skill.UnlockSkillLevel1},
                                         {skill.UnlockSkill2, skill.UnlockSkillLevel2},
                                         {skill.UnlockSkill3, skill.UnlockSkillLevel3}};
    bool any = false;
    for (auto& [id, level] : named) {
        // An entry that is 0 or names no existing skill is skipped without setting any, so it
        // cannot lock the skill.
        if (id == 0 || !Skills.Get(id)) continue;
        any = true;
        // One met entry is enough: if skill 7 is needed at 3 or skill 9 at 2, levels 1 and 2 pass
        // through skill 9. With an empty levelOf no entry counts as met.
        if (levelOf && levelOf(id) >= level) return true;
    }
    // Reached when nothing was met: true if no entry named an existing skill, false if at least
    // one did.
    return !any;
}

const Definitions::League* DefinitionsHolder::LeagueFor(int glory) const {
    const Definitions::League* found = nullptr;
    for (auto& league : Leagues)
        if (league.Glory <= glory) found = &league;
    return found;
}

const Definitions::Shank* DefinitionsHolder::ShankFor(int level) const {
    if (Shanks.empty()) return nullptr;
    for (auto& shank : Shanks)
        if (shank.Level == level + 1) return &shank;
    // The last row in list order, which need not be the one with the highest Level.
    return &Shanks.back();
}

const Definitions::Gift* DefinitionsHolder::GiftFor(int level) const {
    return Gifts.Find([&](const Definitions::Gift& g) { return level >= g.StartLevel && level <= g.EndLevel; });
}

bool DefinitionsHolder::IsCategoryOpen(const Definitions::VipCategory& category,
                                       const std::function<int(const std::string&)>& statistic) const {
    for (int id : category.Properties) {
        // Find reads the ID that VipProperty itself shows, whereas Get would compare the one in
        // the Definition base.
        const Definitions::VipProperty* property =
            VipProperties.Find([&](const Definitions::VipProperty& p) { return p.ID == id; });
        // Without a statistic callback the property is tested against 0, which it may still
        // accept.
        if (!property || !property->Holds(statistic ? statistic(property->Property) : 0)) return false;
    }
    // A category without properties gets here at once and is open.
    return true;
}

}  // namespace Models
