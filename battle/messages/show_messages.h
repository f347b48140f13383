/*
 * Defines compact messages that pack their values on construction, list them in Serialize and act
 * on them in static handlers. Ids and most amounts are narrowed to 16 bits, and the order of calls
 * in Serialize is the message's layout, so sender and receiver must agree on it. The area and unit
 * effect messages keep fields and handlers in a plain base class, and thin event classes add the
 * FastMessage name, which lets several events share one layout. What differs between such events,
 * such as a flip or a hide, is not a field but the choice of handler.
 */
#pragma once
// The fast messages the battle presentation shows: floating numbers, skin
// and particle effects, projectiles, areas, chains, connections, cast bars
// and ghosts, and the skill and item bars' contents, marks, recharges and
// global cooldown. Positions and times in hundredths; chain, connection and
// mark times as float seconds.

#include "battle/messages/fast_message.h"
#include "client/battle/billboard.h"
#include "core/visual_codes.h"

#include <cstdint>

// A number shown over a unit. The handler also flashes the unit, unless Type is one of the
// untinted kinds.
class BillboardTextUnitEvent : public FastMessages::FastMessage<BillboardTextUnitEvent, "BillboardTextUnitEvent"> {
public:
    // Declared because the other constructor would suppress it; it gives an empty message that can
    // be filled afterwards.
    BillboardTextUnitEvent() = default;
    // The amount keeps its low 16 bits: a number above 32767 arrives negative.
    BillboardTextUnitEvent(int unitId, int currentDamage, Billboard::Type type, std::uint8_t senderRelation)
        : UnitID(FastMessages::Short(unitId)), CurrentDamage(FastMessages::Short(currentDamage)), Type(type),
          SenderRelation(senderRelation) {}

    std::int16_t UnitID = 0;
    // For example 40000 is stored as -25536, that is 40000 - 65536, and Execute passes it on like
    // that.
    std::int16_t CurrentDamage = 0;
    // Serialized as one byte, so the enum's values must fit in one.
    Billboard::Type Type = Billboard::Type::None;
    // 0 self, 1 ally, 2 enemy or no author.
    std::uint8_t SenderRelation = 0;

    // Self is a template parameter, so one list accepts both a const and a mutable message.
    // Swapping two calls of the same kind still compiles, but a peer with the former order would
    // then read each value into the wrong field.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Int16(m.CurrentDamage);
        s.Byte(m.Type);
        s.Byte(m.SenderRelation);
    }

    static void Execute(const BillboardTextUnitEvent& m);
};

// Marks a skill on the skill bar for a time.
class MarkSkillEvent : public FastMessages::FastMessage<MarkSkillEvent, "MarkSkillEvent"> {
public:
    MarkSkillEvent() = default;
    MarkSkillEvent(int skillId, float time) : SkillID(FastMessages::Short(skillId)), Time(time) {}

    std::int16_t SkillID = 0;
    // A float, so it isn't bound by the 327.67 limit of a 16-bit count of hundredths.
    float Time = 0.0f;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.SkillID);
        s.Float(m.Time);
    }

    static void ActiveExecute(const MarkSkillEvent& m);
};

// Carries the id alone: no recharge length is sent, and the widget is given none.
class SkillRechargeEvent : public FastMessages::FastMessage<SkillRechargeEvent, "SkillRechargeEvent"> {
public:
    SkillRechargeEvent() = default;
    explicit SkillRechargeEvent(int skillId) : SkillID(FastMessages::Short(skillId)) {}

    std::int16_t SkillID = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.SkillID);
    }

    static void ActiveExecute(const SkillRechargeEvent& m);
};

// Puts a skill on the skill bar. Its layout is the same single Int16 as SkillRechargeEvent's, so
// the fields can't tell the two apart; only the message name does.
class ShowSkillEvent : public FastMessages::FastMessage<ShowSkillEvent, "ShowSkillEvent"> {
public:
    ShowSkillEvent() = default;
    explicit ShowSkillEvent(int skillId) : SkillID(FastMessages::Short(skillId)) {}

    std::int16_t SkillID = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.SkillID);
    }

    static void Execute(const ShowSkillEvent& m);
};

// Sets one entry of the item bar, through the same SetSkill call that the skill bar has.
class ShowConsumableEvent : public FastMessages::FastMessage<ShowConsumableEvent, "ShowConsumableEvent"> {
public:
    ShowConsumableEvent() = default;
    // The item's inventory slot and its amount.
    ShowConsumableEvent(int slot, int amount) : Skill(FastMessages::Short(slot)), Amount(FastMessages::Short(amount)) {}

    // The inventory slot; the widget takes it where the skill bar takes a skill id.
    std::int16_t Skill = 0;
    std::int16_t Amount = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.Skill);
        s.Int16(m.Amount);
    }

    static void Execute(const ShowConsumableEvent& m);
};

// One cooldown for the skill, item and room skill bars together; no skill id is needed.
class ShowGlobalCooldownEvent : public FastMessages::FastMessage<ShowGlobalCooldownEvent, "ShowGlobalCooldownEvent"> {
public:
    ShowGlobalCooldownEvent() = default;
    // Both times are packed alike, so their proportion survives: 1.5 of 3 seconds is stored as 150
    // and 300.
    ShowGlobalCooldownEvent(float currentTime, float totalTime)
        : CurrentTime(FastMessages::Hundredths(currentTime)), TotalTime(FastMessages::Hundredths(totalTime)) {}

    // Sixteen bits of hundredths hold at most 327.67 seconds.
    std::int16_t CurrentTime = 0;  // hundredths
    std::int16_t TotalTime = 0;    // hundredths

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Hundredths(m.CurrentTime);
        s.Hundredths(m.TotalTime);
    }

    static void Execute(const ShowGlobalCooldownEvent& m);
};

class ShowCastBarUnitEvent : public FastMessages::FastMessage<ShowCastBarUnitEvent, "ShowCastBarUnitEvent"> {
public:
    ShowCastBarUnitEvent() = default;
    ShowCastBarUnitEvent(int unitId, float time)
        : UnitID(FastMessages::Short(unitId)), Time(FastMessages::Hundredths(time)) {}

    std::int16_t UnitID = 0;
    std::int16_t Time = 0;  // hundredths

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Hundredths(m.Time);
    }

    static void Execute(const ShowCastBarUnitEvent& m);
};

class ShowAsGhost : public FastMessages::FastMessage<ShowAsGhost, "ShowAsGhost"> {
public:
    ShowAsGhost() = default;
    // In enabled(enabled) the outer name is the member and the inner one the parameter.
    ShowAsGhost(int authorId, bool enabled) : AuthorID(FastMessages::Short(authorId)), enabled(enabled) {}

    std::int16_t AuthorID = 0;
    // Passed straight to the manager, so one message class serves for switching the look both on
    // and off.
    bool enabled = false;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.AuthorID);
        s.Bool(m.enabled);
    }

    static void Execute(const ShowAsGhost& m);
};

// Never sent.
class ShowDamageOfTimeUnitEvent
    : public FastMessages::FastMessage<ShowDamageOfTimeUnitEvent, "ShowDamageOfTimeUnitEvent"> {
public:
    ShowDamageOfTimeUnitEvent() = default;
    ShowDamageOfTimeUnitEvent(int unitId, int health, int totalDamage)
        : UnitID(FastMessages::Short(unitId)), Health(FastMessages::Short(health)),
          TotalDamage(FastMessages::Short(totalDamage)) {}

    std::int16_t UnitID = 0;
    // Only 16 bits, while ShowUnitEvent and ShowMonsterEvent carry a unit's health in 32.
    std::int16_t Health = 0;
    std::int16_t TotalDamage = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Int16(m.Health);
        s.Int16(m.TotalDamage);
    }

    static void Execute(const ShowDamageOfTimeUnitEvent& m);
};

// A chain between an author and a target. Unlike a connection, it has a type and can be sent as
// inactive.
class ShowChainEvent : public FastMessages::FastMessage<ShowChainEvent, "ShowChainEvent"> {
public:
    ShowChainEvent() = default;
    ShowChainEvent(int authorId, int targetId, int chainType, float duration, bool active)
        : AuthorID(FastMessages::Short(authorId)), TargetID(FastMessages::Short(targetId)),
          chainType(FastMessages::Short(chainType)), duration(duration), active(active) {}

    std::int16_t AuthorID = 0;
    std::int16_t TargetID = 0;
    // A plain number, handed to the manager as it is; no enum limits it here.
    std::int16_t chainType = 0;
    // Float seconds, passed on without scaling.
    float duration = 0.0f;
    // True by default, where the other bools in these messages start false.
    bool active = true;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.AuthorID);
        s.Int16(m.TargetID);
        s.Int16(m.chainType);
        s.Float(m.duration);
        s.Bool(m.active);
    }

    static void Execute(const ShowChainEvent& m);
};

// A connection line between two units; the client binds no handler to it.
class ShowConnectionEvent : public FastMessages::FastMessage<ShowConnectionEvent, "ShowConnectionEvent"> {
public:
    ShowConnectionEvent() = default;
    // There is no active flag, so a sender can state only how long the line lasts.
    ShowConnectionEvent(int authorId, int targetId, float duration)
        : AuthorID(FastMessages::Short(authorId)), TargetID(FastMessages::Short(targetId)), duration(duration) {}

    std::int16_t AuthorID = 0;
    std::int16_t TargetID = 0;
    float duration = 0.0f;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.AuthorID);
        s.Int16(m.TargetID);
        s.Float(m.duration);
    }

    static void Execute(const ShowConnectionEvent& m);
};

// Fields and handlers shared by the two area events. It isn't a FastMessage itself; the event
// classes below add that. The handlers take this base by reference, so either event can be passed
// to them.
class ShowAreaEffectFields {
public:
    using AreaSpineEffects = VisualCodes::AreaSpineEffects;

    ShowAreaEffectFields() = default;
    ShowAreaEffectFields(AreaSpineEffects name, float x, float y, float time, int paro)
        : Name(name), StartPosX(FastMessages::Hundredths(x)), StartPosY(FastMessages::Hundredths(y)),
          Time(FastMessages::Hundredths(time)), paro(FastMessages::Short(paro)) {}

    AreaSpineEffects Name = AreaSpineEffects::RiftOfLight;
    // Not mirrored by the sender; the receiver negates it if its own scene is inverted.
    std::int16_t StartPosX = 0;  // hundredths
    std::int16_t StartPosY = 0;  // hundredths
    std::int16_t Time = 0;       // hundredths
    // A whole number, not hundredths; it reaches the manager unchanged as the last argument.
    std::int16_t paro = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Byte(m.Name);
        s.Hundredths(m.StartPosX);
        s.Hundredths(m.StartPosY);
        s.Hundredths(m.Time);
        s.Int16(m.paro);
    }

    static void Execute(const ShowAreaEffectFields& m);
    // Differs from Execute in the flip flag only; the effect's place and time are the same.
    static void FlipExecute(const ShowAreaEffectFields& m);
};

// The inherited constructors fill the shared fields, and FastMessage takes the class itself as its
// parameter, so each event becomes a message type of its own.
class ShowAreaEffectEvent : public ShowAreaEffectFields,
                            public FastMessages::FastMessage<ShowAreaEffectEvent, "ShowAreaEffectEvent"> {
public:
    using ShowAreaEffectFields::ShowAreaEffectFields;
};
// Has the same layout as ShowAreaEffectEvent, and no field tells of the flip; it has to come from
// running FlipExecute.
class ShowAreaEffectEvent_Flip : public ShowAreaEffectFields,
                                 public FastMessages::FastMessage<ShowAreaEffectEvent_Flip, "ShowAreaEffectEvent_Flip"> {
public:
    using ShowAreaEffectFields::ShowAreaEffectFields;
};

// One message for two kinds of flight. The constructor chosen sets isTargeted, and Execute picks
// the matching ShowProjectile call by it. The two constructors take eight and nine arguments, so
// the count tells them apart.
class ShowProjectileEvent : public FastMessages::FastMessage<ShowProjectileEvent, "ShowProjectileEvent"> {
public:
    using Projectiles = VisualCodes::Projectiles;

    ShowProjectileEvent() = default;
    // At a unit.
    ShowProjectileEvent(Projectiles name, int itemTypeId, float startX, float startY, int targetId, float moveTime,
                        int autorId, int useOrient);
    // At a point.
    ShowProjectileEvent(Projectiles name, int itemTypeId, float startX, float startY, float endX, float endY,
                        float endZ, float firstPeriod, float secondPeriod);

    Projectiles Name = Projectiles::BoomerangAttack;
    std::int16_t StartPosX = 0;  // hundredths, like every position and time below
    std::int16_t StartPosY = 0;
    std::int16_t EndPosX = 0;
    std::int16_t EndPosY = 0;
    std::int16_t EndPosZ = 0;
    std::int16_t TargetID = 0;
    // Holds the whole move time in the unit form and the first period in the point form;
    // periodBTime then has the second.
    std::int16_t MoveTime = 0;
    std::int16_t ItemTypeID = 0;
    std::int16_t periodBTime = 0;
    bool isTargeted = false;  // at a point rather than at a unit
    std::int16_t AutorID = 0;
    std::int16_t useOrient = 0;

    // Every field goes through in both forms, the unused ones as zeros, so the layout doesn't
    // depend on isTargeted. The order follows the declarations, not the constructors' parameters.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Byte(m.Name);
        s.Hundredths(m.StartPosX);
        s.Hundredths(m.StartPosY);
        s.Hundredths(m.EndPosX);
        s.Hundredths(m.EndPosY);
        s.Hundredths(m.EndPosZ);
        s.Int16(m.TargetID);
        s.Hundredths(m.MoveTime);
        s.Int16(m.ItemTypeID);
        s.Hundredths(m.periodBTime);
        s.Bool(m.isTargeted);
        s.Int16(m.AutorID);
        s.Int16(m.useOrient);
    }

    static void Execute(const ShowProjectileEvent& m);
};

// What the four unit visual effect classes share; the particle forms are
// this alone.
class UnitVisualEffectFields {
public:
    UnitVisualEffectFields() = default;
    // A particle effect switched on or off.
    UnitVisualEffectFields(int unitId, VisualCodes::ParticleEffects effect, std::uint8_t facing)
        : UnitID(FastMessages::Short(unitId)), EffectName(static_cast<std::uint8_t>(effect)), facing(facing) {}

    std::int16_t UnitID = 0;
    // A body, floor or particle effect code, by the class and EffectType.
    std::uint8_t EffectName = 0;
    // The handler compares with 0 only, so any other value is taken as a floor effect.
    std::uint8_t EffectType = 0;  // 0 body effect, 1 floor effect
    // Read only when a particle effect is shown; the skeletal handlers don't use it.
    std::uint8_t facing = 0;
    // A byte rather than a bool; the handler takes anything but 0 as looping.
    std::uint8_t loop = 0;        // 0 or 1
    // The particle constructor leaves this at -1. Only the body effect call reads it.
    float lift = -1.0f;
    bool end = false;

    // Particle events send EffectType, loop, lift and end too, though their handlers don't read
    // them, because the layout is shared with the skeletal events.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Byte(m.EffectName);
        s.Byte(m.EffectType);
        s.Byte(m.facing);
        s.Byte(m.loop);
        s.Float(m.lift);
        s.Bool(m.end);
    }

    static void ShowParticleEffectExecute(const UnitVisualEffectFields& m);
    static void HideParticleEffectExecute(const UnitVisualEffectFields& m);
};

// Adds custom to the shared fields for the skeletal effects. Its Serialize hides the base's, so
// these events carry one byte more than the particle ones.
class ShowUnitVisualEffectFields : public UnitVisualEffectFields {
public:
    ShowUnitVisualEffectFields() = default;
    // A skeletal effect; the facing stays 0.
    ShowUnitVisualEffectFields(int unitId, std::uint8_t effectName, std::uint8_t effectType, bool loop, float lift,
                               bool end, std::uint8_t custom);

    // Reaches the manager only for floor effects.
    std::uint8_t custom = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        // The base fields come first and custom follows; without this call custom would be the
        // only value sent.
        UnitVisualEffectFields::Serialize(s, m);
        s.Byte(m.custom);
    }

    // Passes end on for body effects, where FacingExecute replaces it with false.
    static void SimpleExecute(const ShowUnitVisualEffectFields& m);
    static void FacingExecute(const ShowUnitVisualEffectFields& m);
};

// Combines the skeletal fields with a message name; it adds no data.
class ShowUnitVisualEffectEvent
    : public ShowUnitVisualEffectFields,
      public FastMessages::FastMessage<ShowUnitVisualEffectEvent, "ShowUnitVisualEffectEvent"> {
public:
    using ShowUnitVisualEffectFields::ShowUnitVisualEffectFields;
};
// The same, with the unit facing left.
class ShowUnitVisualEffectEvent_Face
    : public ShowUnitVisualEffectFields,
      public FastMessages::FastMessage<ShowUnitVisualEffectEvent_Face, "ShowUnitVisualEffectEvent_Face"> {
public:
    using ShowUnitVisualEffectFields::ShowUnitVisualEffectFields;
};
// Derives from the particle base directly, so it has no custom byte. EffectName is read as a
// particle code by both particle handlers.
class ShowUnitVisualEffectEvent_Hide
    : public UnitVisualEffectFields,
      public FastMessages::FastMessage<ShowUnitVisualEffectEvent_Hide, "ShowUnitVisualEffectEvent_Hide"> {
public:
    using UnitVisualEffectFields::UnitVisualEffectFields;
};
// Its fields are the same as those of the hide event; showing or hiding lies in the handler, not
// in the data.
class ShowUnitVisualEffectEvent_Show
    : public UnitVisualEffectFields,
      public FastMessages::FastMessage<ShowUnitVisualEffectEvent_Show, "ShowUnitVisualEffectEvent_Show"> {
public:
    using UnitVisualEffectFields::UnitVisualEffectFields;
};
