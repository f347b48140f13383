/*
 * Declares events that are plain data plus an Execute override, all derived from IEvent.
 * Constructors fill the members on the sending side, REFLECT names them under the event's own
 * name, and Execute applies them. Each class lists all its data members in REFLECT, in the order
 * of declaration, so a member added to a class has to be added there as well. Unlike the fast
 * messages, nothing is packed into hundredths, and strings can be carried.
 */
#pragma once
// The envelope events that put a unit on the client's battle scene and
// change its look afterwards: characters and monsters appearing, deaths,
// skins, names, tiers, interruptions, transparency, skill highlights and
// the debug damage box. Positions and durations are plain floats.

#include "battle/entities/improvment_type.h"
#include "core/messages/message.h"

#include <cstdint>
#include <string>

namespace Entites {
// A forward declaration is enough, since only references to Unit appear here; code that reads its
// members must include the full header.
class Unit;
}

// A character's first appearance: equipment, face and hair as bytes, then identity, health, damage
// and both positions. It is built for one receiver, so it can't be reused for another whose
// relation or account differs.
class ShowUnitEvent : public IEvent {
public:
    ShowUnitEvent() = default;
    // A character unit as the receiving account sees it: the weapon tier is
    // looked up in that account's holder of the unit's character, so only
    // the receiver's own character shows one.
    ShowUnitEvent(const Entites::Unit& unit, int receiverAccountId, std::uint8_t relation);

    // The equipment and look codes are cut to 8 bits from 32-bit attributes, so a code above 255
    // would arrive as a different one.
    std::uint8_t rightSet = 0;
    std::uint8_t leftSet = 0;
    std::uint8_t bootsSet = 0;
    std::uint8_t pantsSet = 0;
    std::uint8_t bodySet = 0;
    std::uint8_t handsSet = 0;
    std::uint8_t gender = 0;
    std::uint8_t faceType = 0;
    std::uint8_t faceColor = 0;
    std::uint8_t hairType = 0;
    std::uint8_t hairColor = 0;
    std::uint8_t tatoo = 0;
    std::uint8_t beardType = 0;
    std::int16_t UnitID = 0;
    std::string Name;
    std::int32_t Gender = 0;
    // 0 when the unit has no character prototype or the prototype has no class.
    std::int32_t Class = 0;
    // Health and Damage are values at the moment the event is built.
    std::int32_t Health = 0;
    std::int32_t Damage = 0;
    float PosX = 0.0f;
    float PosY = 0.0f;
    float DefaultPosX = 0.0f;
    float DefaultPosY = 0.0f;
    // Supplied by the caller and not read from the unit, so two receivers can get different values
    // for the same unit.
    std::uint8_t Relation = 0;
    bool Flip = false;
    Entites::ImprovmentType weaponImprovmentType = Entites::ImprovmentType::Other;
    // Also 0 when the receiver's holder or its right-hand item isn't found.
    std::uint8_t weaponImprovmentTier = 0;

    // The element whose amplification is strictly above the three others;
    // Other on any tie.
    static Entites::ImprovmentType WeaponKind(const Entites::Unit& unit);

    void Execute() override;

    REFLECT(ShowUnitEvent, "ShowUnitEvent", FIELD(rightSet), FIELD(leftSet), FIELD(bootsSet), FIELD(pantsSet),
            FIELD(bodySet), FIELD(handsSet), FIELD(gender), FIELD(faceType), FIELD(faceColor), FIELD(hairType),
            FIELD(hairColor), FIELD(tatoo), FIELD(beardType), PROPERTY(UnitID), PROPERTY(Name), PROPERTY(Gender),
            PROPERTY(Class), PROPERTY(Health), PROPERTY(Damage), PROPERTY(PosX), PROPERTY(PosY),
            PROPERTY(DefaultPosX), PROPERTY(DefaultPosY), PROPERTY(Relation), PROPERTY(Flip),
            FIELD(weaponImprovmentType), FIELD(weaponImprovmentTier))
};

// A monster's first appearance. It sends a prototype id in place of equipment and looks, and
// depends on the receiver only through relation.
class ShowMonsterEvent : public IEvent {
public:
    ShowMonsterEvent() = default;
    ShowMonsterEvent(const Entites::Unit& unit, std::uint8_t relation);

    std::int16_t UnitID = 0;
    std::string Name;
    // The prototype's id; 0 stands for a unit without one.
    std::int32_t Monster = 0;
    std::int32_t Health = 0;
    std::int32_t Damage = 0;
    float PosX = 0.0f;
    float PosY = 0.0f;
    float DefaultPosX = 0.0f;
    float DefaultPosY = 0.0f;
    std::uint8_t Relation = 0;
    bool Flip = false;
    // Copied from the unit's instMetod; the two spellings differ.
    std::int16_t instMethod = 0;

    void Execute() override;

    REFLECT(ShowMonsterEvent, "ShowMonsterEvent", PROPERTY(UnitID), PROPERTY(Name), PROPERTY(Monster),
            PROPERTY(Health), PROPERTY(Damage), PROPERTY(PosX), PROPERTY(PosY), PROPERTY(DefaultPosX),
            PROPERTY(DefaultPosY), PROPERTY(Relation), PROPERTY(Flip), FIELD(instMethod))
};

// Names only the unit; no cause or killer is carried.
class ShowUnitDeathEvent : public IEvent {
public:
    ShowUnitDeathEvent() = default;
    // Explicit, so a bare number can't turn into a death event by accident. The other events built
    // from a unit id alone do the same.
    explicit ShowUnitDeathEvent(std::int16_t unitId) : UnitID(unitId) {}

    std::int16_t UnitID = 0;

    void Execute() override;

    REFLECT(ShowUnitDeathEvent, "ShowUnitDeathEvent", FIELD(UnitID))
};

// Nothing sends it and the client does nothing with it.
class ShowGameoverEvent : public IEvent {
public:
    bool IsWinner = false;

    void Execute() override {}

    REFLECT(ShowGameoverEvent, "ShowGameoverEvent", PROPERTY(IsWinner))
};

// A debug box of a hit area; num picks the template "Effects/hiter" + num.
class ShowDmgAreaEvent : public IEvent {
public:
    ShowDmgAreaEvent() = default;
    ShowDmgAreaEvent(std::int16_t num, bool state, std::int16_t unitId, float blox, float bloy, float bhix, float bhiy)
        : num(num), state(state), unitID(unitId), blox(blox), bloy(bloy), bhix(bhix), bhiy(bhiy) {}

    std::int16_t num = 0;
    bool state = false;
    // Spelled unitID, where the other events that name a unit have UnitID. REFLECT uses this
    // spelling too, so the two must be renamed together.
    std::int16_t unitID = 0;
    float blox = 0.0f;
    float bloy = 0.0f;
    float bhix = 0.0f;
    float bhiy = 0.0f;

    void Execute() override;

    REFLECT(ShowDmgAreaEvent, "ShowDmgAreaEvent", FIELD(num), FIELD(state), FIELD(unitID), FIELD(blox), FIELD(bloy),
            FIELD(bhix), FIELD(bhiy))
};

// Names a bone and an attachment on one unit, with a state flag, where ShowChangeSpineSkinEvent
// names a whole skin by a single string.
class ShowChangeSkinEvent : public IEvent {
public:
    ShowChangeSkinEvent() = default;
    // The strings are taken by value and moved into the members, so a temporary passed in isn't
    // copied. Inside the parentheses bone and attachment are the parameters, not the members.
    ShowChangeSkinEvent(std::string bone, std::string attachment, bool state, std::int16_t unitId)
        : bone(std::move(bone)), attachment(std::move(attachment)), state(state), UnitID(unitId) {}

    std::string bone;
    std::string attachment;
    bool state = false;
    std::int16_t UnitID = 0;

    void Execute() override;

    REFLECT(ShowChangeSkinEvent, "ShowChangeSkinEvent", FIELD(bone), FIELD(attachment), FIELD(state), FIELD(UnitID))
};

// Changes the skin of one unit by name.
class ShowChangeSpineSkinEvent : public IEvent {
public:
    ShowChangeSpineSkinEvent() = default;
    ShowChangeSpineSkinEvent(std::string skin, std::int16_t unitId) : skin(std::move(skin)), UnitID(unitId) {}

    std::string skin;
    std::int16_t UnitID = 0;

    void Execute() override;

    REFLECT(ShowChangeSpineSkinEvent, "ShowChangeSpineSkinEvent", FIELD(skin), FIELD(UnitID))
};

// Has no data at all, not even a unit id, so Execute has only the local state to work from. The
// reflected name is all there is to send.
class ShowFreeCageEvent : public IEvent {
public:
    void Execute() override;

    REFLECT(ShowFreeCageEvent, "ShowFreeCageEvent")
};

// Gives one unit a new name. The constructor takes the id first, while in the two skin events it
// comes last.
class ShowNameChangeEvent : public IEvent {
public:
    ShowNameChangeEvent() = default;
    ShowNameChangeEvent(std::int16_t unitId, std::string nm) : UnitID(unitId), nm(std::move(nm)) {}

    std::int16_t UnitID = 0;
    std::string nm;

    void Execute() override;

    REFLECT(ShowNameChangeEvent, "ShowNameChangeEvent", FIELD(UnitID), FIELD(nm))
};

// Has the same data as ShowUnitDeathEvent; the separate type is what lets it have its own Execute.
class ShowPhoenixDeathEvent : public IEvent {
public:
    ShowPhoenixDeathEvent() = default;
    explicit ShowPhoenixDeathEvent(std::int16_t unitId) : UnitID(unitId) {}

    std::int16_t UnitID = 0;

    void Execute() override;

    REFLECT(ShowPhoenixDeathEvent, "ShowPhoenixDeathEvent", FIELD(UnitID))
};

// Gives a unit and a destination but no start point or duration.
class ShowShadowMoveEvent : public IEvent {
public:
    ShowShadowMoveEvent() = default;
    ShowShadowMoveEvent(std::int16_t unitId, float destx, float desty) : UnitID(unitId), destx(destx), desty(desty) {}

    std::int16_t UnitID = 0;
    // Plain float coordinates, so they must not go through the hundredths conversion of the fast
    // messages.
    float destx = 0.0f;
    float desty = 0.0f;

    void Execute() override;

    REFLECT(ShowShadowMoveEvent, "ShowShadowMoveEvent", FIELD(UnitID), FIELD(destx), FIELD(desty))
};

// Says which unit transforms, but not into what; no skin name is carried.
class ShowSkinTransformEvent : public IEvent {
public:
    ShowSkinTransformEvent() = default;
    explicit ShowSkinTransformEvent(std::int16_t unitId) : UnitID(unitId) {}

    std::int16_t UnitID = 0;

    void Execute() override;

    REFLECT(ShowSkinTransformEvent, "ShowSkinTransformEvent", FIELD(UnitID))
};

// Sends a unit's face and hair codes again, together with tiro, so these can change without a new
// ShowUnitEvent.
class ShowTierEvent : public IEvent {
public:
    ShowTierEvent() = default;
    // The colour comes before the type in both pairs, while ShowUnitEvent declares the type first.
    // All five are bytes, so swapped arguments compile without an error.
    ShowTierEvent(std::int16_t unitId, std::uint8_t faceColor, std::uint8_t faceType, std::uint8_t hairColor,
                  std::uint8_t hairType, std::uint8_t tiro)
        : UnitID(unitId), faceColor(faceColor), faceType(faceType), hairColor(hairColor), hairType(hairType),
          tiro(tiro) {}

    std::int16_t UnitID = 0;
    std::uint8_t faceColor = 0;
    std::uint8_t faceType = 0;
    std::uint8_t hairColor = 0;
    std::uint8_t hairType = 0;
    std::uint8_t tiro = 0;

    void Execute() override;

    REFLECT(ShowTierEvent, "ShowTierEvent", FIELD(UnitID), FIELD(faceColor), FIELD(faceType), FIELD(hairColor),
            FIELD(hairType), FIELD(tiro))
};

// Carries a 16-bit typo and a 32-bit value for one unit.
class ShowUnitInterruptionEvent : public IEvent {
public:
    ShowUnitInterruptionEvent() = default;
    // typo and unitId have the same type, so their order at the call is not checked by the
    // compiler.
    ShowUnitInterruptionEvent(std::int16_t unitId, std::int16_t typo, std::int32_t value)
        : UnitID(unitId), typo(typo), value(value) {}

    std::int16_t UnitID = 0;
    std::int16_t typo = 0;
    std::int32_t value = 0;

    void Execute() override;

    REFLECT(ShowUnitInterruptionEvent, "ShowUnitInterruptionEvent", FIELD(UnitID), FIELD(typo), FIELD(value))
};

// Gives a unit and a time; with no on or off flag, duration is the only thing that describes the
// effect's extent.
class TransparentUnitEvent : public IEvent {
public:
    TransparentUnitEvent() = default;
    TransparentUnitEvent(std::int16_t unitId, float duration) : UnitID(unitId), duration(duration) {}

    std::int16_t UnitID = 0;
    // Not packed, so it can exceed the 327.67 that a hundredths field can hold.
    float duration = 0.0f;

    void Execute() override;

    REFLECT(TransparentUnitEvent, "TransparentUnitEvent", FIELD(UnitID), FIELD(duration))
};

// skillType 0: the skill bar; 1: the item bar; anything else: the room
// skills bar.
class SkillHighlightEvent : public IEvent {
public:
    SkillHighlightEvent() = default;
    // Four arguments in a row are 16-bit integers, so a call with two of them exchanged still
    // compiles; skillType in the wrong place would address another bar.
    SkillHighlightEvent(std::int16_t unitId, std::int16_t skillId, std::int16_t skillType, std::int16_t mode,
                        bool inUsing)
        : UnitID(unitId), skillId(skillId), skillType(skillType), mode(mode), inUsing(inUsing) {}

    std::int16_t UnitID = 0;
    std::int16_t skillId = 0;
    // Any value is accepted here, negative ones too; values other than 0 and 1 share one meaning.
    std::int16_t skillType = 0;
    std::int16_t mode = 0;
    bool inUsing = false;

    void Execute() override;

    REFLECT(SkillHighlightEvent, "SkillHighlightEvent", FIELD(UnitID), FIELD(skillId), FIELD(skillType),
            FIELD(mode), FIELD(inUsing))
};
