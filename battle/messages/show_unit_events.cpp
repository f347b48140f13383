/*
 * Builds the two events that introduce a unit, copying a snapshot of its attributes, position and
 * names, so later changes to the unit don't reach an event already made. A character event also
 * derives two weapon values: the element comes from the unit's own damage amplifiers, the tier
 * from the property holder kept for the receiving account. Missing prototypes, holders or items
 * give 0 instead of stopping the event.
 */
#include "battle/messages/show_unit_events.h"

#include "battle/entities/unit.h"
#include "core/app.h"
#include "core/entities/character.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "persistence/definitions/world.h"

namespace {

using Code = Definitions::AttributeCode;

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t Byte(std::int32_t value) { return static_cast<std::uint8_t>(value); }

// The right-hand item's shank in the receiver's holder of that character.
std::uint8_t WeaponTier(int accountId, int characterId) {
    // No manager, no holder and no item in the slot all give 0, so a receiver can't tell them from
    // an item whose shank is 0.
    auto* properties = App::Manager<Managers::Properties>();
    if (!properties) return 0;
    const auto holder = properties->GetHolder(accountId, characterId);
    if (!holder) return 0;
    const auto item = holder->Find([](const Models::Property& p) { return p.Slot == 1; });
    return item ? Byte(item->Shank) : 0;
}

}  // namespace

Entites::ImprovmentType ShowUnitEvent::WeaponKind(const Entites::Unit& unit) {
    const std::pair<Code, Entites::ImprovmentType> kinds[] = {
        {Code::HolyDamageAmplify, Entites::ImprovmentType::Light},
        {Code::DarkDamageAmplify, Entites::ImprovmentType::Dark},
        {Code::FrostDamageAmplify, Entites::ImprovmentType::Frost},
        {Code::FireDamageAmplify, Entites::ImprovmentType::Fire},
    };
    // At most one value can be strictly above all the others, so the order of the table doesn't
    // affect the result. With 10, 5, 5 and 0 the first kind wins; with 10, 10, 5 and 0, or all
    // zeros, no kind does.
    for (const auto& [code, kind] : kinds) {
        const std::int32_t value = unit.Attribute(code);
        bool strict = true;
        // The kind's own entry is skipped, since its value would always equal itself. Equal counts
        // as beaten, hence >=.
        for (const auto& other : kinds)
            if (other.first != code && unit.Attribute(other.first) >= value) strict = false;
        if (strict) return kind;
    }
    return Entites::ImprovmentType::Other;
}

// The prototype is tested before its class and its ID are read; without one, Class and the tier
// are 0 and no holder is looked up. Relation comes from the caller, because it depends on who
// receives the event.
ShowUnitEvent::ShowUnitEvent(const Entites::Unit& unit, int receiverAccountId, std::uint8_t relation)
    : rightSet(Byte(unit.Attribute(Code::Right_Hand))),
      leftSet(Byte(unit.Attribute(Code::Left_Hand))),
      bootsSet(Byte(unit.Attribute(Code::Boots))),
      pantsSet(Byte(unit.Attribute(Code::Legs))),
      bodySet(Byte(unit.Attribute(Code::Chest))),
      handsSet(Byte(unit.Attribute(Code::Gloves))),
      faceType(Byte(unit.Attribute(Code::FaceType))),
      faceColor(Byte(unit.Attribute(Code::FaceColor))),
      hairType(Byte(unit.Attribute(Code::HairType))),
      hairColor(Byte(unit.Attribute(Code::HairColor))),
      tatoo(Byte(unit.Attribute(Code::Tatoo))),
      beardType(Byte(unit.Attribute(Code::BeardType))),
      UnitID(unit.ID),
      Name(unit.Name),
      Gender(unit.Gender),
      Class(unit.CharacterPrototype && unit.CharacterPrototype->Class ? unit.CharacterPrototype->Class->ID : 0),
      Health(unit.Attribute(Code::Health)),
      Damage(unit.CombatAttribute(Definitions::CombatAttributeCode::Damage)),
      PosX(unit.PosX),
      PosY(unit.PosY),
      DefaultPosX(unit.DefaultPosX),
      DefaultPosY(unit.DefaultPosY),
      Relation(relation),
      Flip(unit.Flip),
      weaponImprovmentType(WeaponKind(unit)),
      weaponImprovmentTier(unit.CharacterPrototype ? WeaponTier(receiverAccountId, unit.CharacterPrototype->ID) : 0) {}

// Needs no account, as a monster has no weapon tier here. Monster is the prototype's ID, or 0
// without a prototype.
ShowMonsterEvent::ShowMonsterEvent(const Entites::Unit& unit, std::uint8_t relation)
    : UnitID(unit.ID),
      Name(unit.Name),
      Monster(unit.MonsterPrototype ? unit.MonsterPrototype->ID : 0),
      Health(unit.Attribute(Code::Health)),
      Damage(unit.CombatAttribute(Definitions::CombatAttributeCode::Damage)),
      PosX(unit.PosX),
      PosY(unit.PosY),
      DefaultPosX(unit.DefaultPosX),
      DefaultPosY(unit.DefaultPosY),
      Relation(relation),
      Flip(unit.Flip),
      instMethod(unit.instMetod) {}
