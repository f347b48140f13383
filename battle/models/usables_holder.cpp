/*
 * Keeps what a unit can use and builds it from the skill definitions and the unit's slotted
 * entries. Passive skills are handed to the effects manager at once and are not stored; the others
 * go into the skills list, where Get finds them by ID and type. Passives are handled before the
 * rest because, for characters, their skill changes decide which definition an active skill gets.
 * Filling appends without clearing, so rebuilding a unit needs ClearSkills first or its skills are
 * listed twice.
 */
#include "battle/models/usables_holder.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/skill_info.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"

#include <algorithm>

namespace Models {

namespace {

using Infos = UsablesHolder::Infos;

const Models::SkillInfo* FirstInfo(const Infos& infos, std::int32_t id) {
    for (const auto& info : infos)
        if (info && info->Skill == id) return info.get();
    return nullptr;
}

bool Slotted(const Infos& infos, std::int32_t id) {
    return std::any_of(infos.begin(), infos.end(), [&](const auto& i) { return i && i->Skill == id && i->Slot > 0; });
}

void ApplyPassive(Entites::Unit& unit, const std::shared_ptr<Entites::IUsable>& usable) {
    auto* effects = App::Manager<Managers::Effects>();
    if (!effects || !usable->Effect) return;
    // shared_from_this needs a unit already owned by a shared_ptr, so usables cannot be set from
    // the unit's constructor.
    auto self = unit.shared_from_this();
    effects->Apply(self, self, usable, false);
}

}  // namespace

void UsablesHolder::AddUsable(Usable usable) {
    if (!usable) return;
    const bool skill = usable->Type == Entites::UsableType::Skill || usable->Type == Entites::UsableType::RoomEffect;
    (skill ? skills : consumables).push_back(std::move(usable));
}

UsablesHolder::Usable UsablesHolder::Get(std::int32_t id, Entites::UsableType type) const {
    if (type != Entites::UsableType::Skill && type != Entites::UsableType::RoomEffect) {
        for (const auto& usable : consumables) {
            // For consumables id is an inventory slot; entries that are not battle items or hold
            // no item cannot match.
            const auto* item = dynamic_cast<const Entites::BattleItem*>(usable.get());
            if (item && item->Item && item->Item->Slot == id) return usable;
        }
        return nullptr;
    }
    // Skills and room effects share this list, so the ID alone does not tell them apart.
    for (const auto& usable : skills)
        if (usable->ID == id && usable->Type == type) return usable;
    return nullptr;
}

void UsablesHolder::ConsolidateConsumables() {
    std::erase_if(consumables, [](const Usable& usable) {
        const auto* item = dynamic_cast<const Entites::BattleItem*>(usable.get());
        return item && item->Item && item->Item->Amount == 0;
    });
}

void UsablesHolder::SetUsables(Entites::Unit& unit, const Infos& infos) {
    const auto* d = App::Definitions();
    if (!d) return;
    std::vector<Definitions::SkillChange> changes;
    for (const auto& definition : d->Skills) {
        if (!definition.Passive || !Slotted(infos, definition.ID)) continue;
        const auto* info = FirstInfo(infos, definition.ID);
        auto skill = std::make_shared<Entites::Skill>(definition, info ? info->Level : 0);
        changes.insert(changes.end(), definition.SkillChange.begin(), definition.SkillChange.end());
        ApplyPassive(unit, skill);
    }
    for (const auto& candidate : d->Skills) {
        if (candidate.Passive || !Slotted(infos, candidate.ID)) continue;
        const auto* info = FirstInfo(infos, candidate.ID);
        const Definitions::Skill* definition = &candidate;
        // The first matching change wins and is not followed further: with 10 to 11 and 11 to 12,
        // a slotted 10 becomes 11. The level stays that of the slotted skill, and a replacement
        // that is missing or passive leaves the skill as it was.
        const auto change = std::find_if(changes.begin(), changes.end(),
                                         [&](const Definitions::SkillChange& c) { return c.FromSkill == candidate.ID; });
        if (change != changes.end())
            if (const auto* replacement = d->Skills.Get(change->ToSkill); replacement && !replacement->Passive)
                definition = replacement;
        AddUsable(std::make_shared<Entites::Skill>(*definition, info ? info->Level : 0));
    }
}

void UsablesHolder::SetUsablesMonster(Entites::Unit& unit, const Infos& infos) {
    const auto* d = App::Definitions();
    if (!d) return;
    for (bool passive : {true, false}) {
        for (const auto& definition : d->MapMonsterSkills) {
            if (definition.Passive != passive || !Slotted(infos, definition.ID)) continue;
            auto skill = std::make_shared<Entites::MonsterSkill>(definition, 1);
            if (passive) ApplyPassive(unit, skill);
            else AddUsable(skill);
        }
    }
}

void UsablesHolder::ResetCooldowns() {
    // A cooldown from 12 to 20 becomes 12 to 12, which is over as soon as the clock passes 12.
    for (auto* list : {&skills, &consumables})
        for (auto& usable : *list) usable->CooldownEndTime = usable->CooldownStartTime;
}

}  // namespace Models
