/*
 * Turns definitions into the usables a battle unit holds, and stamps their cooldown windows. The
 * constructors for skills, monster skills and room effects resolve the numbers for a level through
 * the definitions holder, pass them to one shared template and then set what differs by kind. A
 * consumable goes another way: it builds a temporary skill and takes over the common part.
 * Cooldown times are absolute readings of the engine clock, not remaining seconds.
 */
#include "battle/entities/usables.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

namespace Entites {

namespace {

float Now() { return Engine::Instance().TimeF(); }

// The rules every kind built from a definition shares.
template <class D>
void FromDefinition(IUsable& usable, const D& definition, const Definitions::LevelValues& values) {
    usable.ID = definition.ID;
    usable.Passive = definition.Passive;
    usable.Targets = definition.Targets;
    usable.Elements = definition.Elements;
    usable.DamageType = definition.DamageType;
    const auto reach = Definitions::RangeReach(definition.Range);
    usable.Range = static_cast<float>(reach.Horizontal);
    usable.RangeY = static_cast<float>(reach.Vertical);
    usable.CastTime = values.CastTime;
    usable.Duration = values.Duration;
    usable.Cooldown = values.Cooldown;
    usable.GlobalCooldown = values.GlobalCooldown;
    usable.Value = values.Value;
    usable.SecondValue = values.SecondValue;
    // Both ends get the same reading, so a new usable starts with a cooldown window of zero
    // length.
    usable.CooldownStartTime = usable.CooldownEndTime = Now();
    // Without the definitions holder the usable is still built: its characteristic stays None and
    // its effect null.
    if (const auto* d = App::Definitions()) {
        usable.Characteristic = d->CharacteristicOf(definition.Characteristic);
        // Id 0 means no characteristic, so only a nonzero id that finds no attribute is logged;
        // construction goes on.
        if (definition.Characteristic != 0 && !d->Attributes.Get(definition.Characteristic))
            Log::Warning("Usable {}: characteristic {} matches no attribute", definition.ID,
                         definition.Characteristic);
        usable.Effect = d->EffectOf(definition.Effect);
    }
}

Definitions::LevelValues SkillValues(const Definitions::Skill& definition, int level) {
    const auto* d = App::Definitions();
    // Without the holder a character skill falls back to the definition's own values; monster
    // skills and room effects get default level values instead.
    return d ? d->SkillValues(definition, level) : definition.OwnValues();
}

}  // namespace

// Only the definition's address is kept, so the definition must outlive the usable.
Skill::Skill(const Definitions::Skill& definition, int level) : Definition(&definition) {
    FromDefinition(*this, definition, SkillValues(definition, level));
    Triggers = definition.Trigger;
    SkillChanges = definition.SkillChange;
    Type = UsableType::Skill;
}

void Skill::StartCooldown(float coeff) {
    CooldownStartTime = Now();
    // With Cooldown 10 and coeff 0.8, a start at 100 ends at 108.
    CooldownEndTime = CooldownStartTime + Cooldown * coeff;
}

MonsterSkill::MonsterSkill(const Definitions::MonsterSkill& definition, int level) : Definition(&definition) {
    const auto* d = App::Definitions();
    FromDefinition(*this, definition, d ? d->MonsterSkillValues(definition, level) : Definitions::LevelValues{});
    Triggers = definition.Trigger;
}

void MonsterSkill::StartCooldown(float coeff) {
    CooldownStartTime = Now();
    CooldownEndTime = CooldownStartTime + Cooldown * coeff;
}

RoomEffect::RoomEffect(const Definitions::RoomEffect& definition, int level) : Definition(&definition) {
    const auto* d = App::Definitions();
    FromDefinition(*this, definition, d ? d->RoomEffectValues(definition, level) : Definitions::LevelValues{});
    Type = UsableType::RoomEffect;
}

void RoomEffect::StartCooldown(float coeff) {
    CooldownStartTime = Now();
    CooldownEndTime = CooldownStartTime + Cooldown * coeff;
}

BattleItem::BattleItem(std::shared_ptr<Models::Property> item, const Definitions::Skill& skill)
    : Item(std::move(item)) {
    const Definitions::ItemType* type = nullptr;
    if (const auto* d = App::Definitions(); d && Item) type = d->ItemTypes.Get(Item->Prototype);
    // The level comes from the item's type; without an item, or with an unknown prototype, it is
    // 0.
    const Skill built(skill, type ? type->SkillLevel : 0);
    // Copies just the common part, so the temporary skill and its definition pointer are left
    // behind. The three assignments below must follow it, or this copy would overwrite them.
    static_cast<IUsable&>(*this) = static_cast<const IUsable&>(built);
    RangeY = 0;
    SkillChanges.clear();
    Type = UsableType::Consumable;
}

void BattleItem::StartCooldown(float) {
    CooldownStartTime = Now();
    CooldownEndTime = CooldownStartTime + Cooldown;
    // The property is shared, so the new amount shows for whoever else holds it.
    if (Item) {
        --Item->Amount;
        ++Item->UsedInBattle;
    }
}

}  // namespace Entites
