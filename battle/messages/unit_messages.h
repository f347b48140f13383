/*
 * Describes unit changes as small payloads, with numeric IDs narrowed to 16 bits and positions and
 * times held as hundredths. Variants such as facing, looping or the kind of move are not fields:
 * they are separate message classes over one fields class, and the handler bound to the class
 * supplies the missing flag. Adding a variant thus means a new class and a handler, while a new
 * field changes the payload of the whole family.
 */
#pragma once
// The fast messages of a unit's movement, facing, animation and health, of
// chains ending, the screen shake and the consumables bar. Classes of one
// family share their fields and their handler operations; the client binds
// one operation per class.

#include "battle/messages/fast_message.h"
#include "core/visual_codes.h"

#include <cstdint>

// Carries totals, not the size of one hit, so a repeated message does not count damage twice. The
// remaining health is not sent: a maximum of 1000 with 300 taken leaves 700.
class ChangeHealthUnitFields {
public:
    ChangeHealthUnitFields() = default;
    // Health and damage keep 32 bits, while the unit ID and the shield are narrowed to 16, where
    // the largest value is 32767.
    ChangeHealthUnitFields(int unitId, int health, int totalDamage, int shield)
        : UnitID(FastMessages::Short(unitId)), Health(health), TotalDamage(totalDamage),
          Shield(FastMessages::Short(shield)) {}

    std::int16_t UnitID = 0;
    std::int32_t Health = 0;       // the unit's maximum health
    std::int32_t TotalDamage = 0;  // damage taken so far
    std::int16_t Shield = 0;

    // Reading and writing share this order, so a field moved or added here must change on both
    // ends together.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.PackedInt(m.Health);
        s.PackedInt(m.TotalDamage);
        s.Int16(m.Shield);
    }

    static void DirectDamageExecute(const ChangeHealthUnitFields& m);
    static void DamageOfTimeExecute(const ChangeHealthUnitFields& m);
};

class ChangeHealthUnitEvent : public ChangeHealthUnitFields,
                              public FastMessages::FastMessage<ChangeHealthUnitEvent, "ChangeHealthUnitEvent"> {
public:
    using ChangeHealthUnitFields::ChangeHealthUnitFields;
};
// Never sent; the client still handles it.
class ChangeHealthUnitEvent_Time
    : public ChangeHealthUnitFields,
      public FastMessages::FastMessage<ChangeHealthUnitEvent_Time, "ChangeHealthUnitEvent_Time"> {
public:
    using ChangeHealthUnitFields::ChangeHealthUnitFields;
};

// Names the unit alone; the direction comes from the handler, which passes facingLeft as false or
// true.
class FlipUnitFields {
public:
    FlipUnitFields() = default;
    explicit FlipUnitFields(int unitId) : UnitID(FastMessages::Short(unitId)) {}

    std::int16_t UnitID = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
    }

    static void SimpleExecute(const FlipUnitFields& m);
    static void FacingLeftExecute(const FlipUnitFields& m);
};

// The unit turned to face right.
class FlipUnitEvent : public FlipUnitFields, public FastMessages::FastMessage<FlipUnitEvent, "FlipUnitEvent"> {
public:
    using FlipUnitFields::FlipUnitFields;
};
// The unit turned to face left.
class FlipUnitEvent_Face : public FlipUnitFields,
                           public FastMessages::FastMessage<FlipUnitEvent_Face, "FlipUnitEvent_Face"> {
public:
    using FlipUnitFields::FlipUnitFields;
};

// Whether the animation repeats is not in the payload: SimpleExecute passes loop as false,
// LoopExecute as true.
class SetUnitAnimationFields {
public:
    using Animations = VisualCodes::Animations;

    SetUnitAnimationFields() = default;
    SetUnitAnimationFields(int unitId, Animations animation)
        : UnitID(FastMessages::Short(unitId)), Animation(animation) {}

    std::int16_t UnitID = 0;
    Animations Animation = Animations::None;

    // The animation is sent as one byte, so its values have to fit into 0 to 255.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Byte(m.Animation);
    }

    static void SimpleExecute(const SetUnitAnimationFields& m);
    static void LoopExecute(const SetUnitAnimationFields& m);
};

class SetUnitAnimationEvent : public SetUnitAnimationFields,
                              public FastMessages::FastMessage<SetUnitAnimationEvent, "SetUnitAnimationEvent"> {
public:
    using SetUnitAnimationFields::SetUnitAnimationFields;
};
class SetUnitAnimationEvent_Loop
    : public SetUnitAnimationFields,
      public FastMessages::FastMessage<SetUnitAnimationEvent_Loop, "SetUnitAnimationEvent_Loop"> {
public:
    using SetUnitAnimationFields::SetUnitAnimationFields;
};

// Describes a move by its end point and duration; the start is not sent. Whether it is a run, a
// flight, a run back or a jump is decided by the handler.
class MoveUnitFields {
public:
    MoveUnitFields() = default;
    // The destination and the move's duration in seconds, as hundredths.
    MoveUnitFields(int unitId, float x, float y, float time)
        : UnitID(FastMessages::Short(unitId)), PosX(FastMessages::Hundredths(x)), PosY(FastMessages::Hundredths(y)),
          Time(FastMessages::Hundredths(time)) {}

    std::int16_t UnitID = 0;
    // Signed hundredths cover -327.68 to 327.67, and a coordinate of -12.34 is held as -1234. The
    // same upper limit applies to Time.
    std::int16_t PosX = 0;
    std::int16_t PosY = 0;
    std::int16_t Time = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Hundredths(m.PosX);
        s.Hundredths(m.PosY);
        s.Hundredths(m.Time);
    }

    // The four handlers read the same fields and differ in the run flag and mode they give to
    // StartMoveCharacter.
    static void RunExecute(const MoveUnitFields& m);
    static void FlightExecute(const MoveUnitFields& m);
    static void RunBackExecute(const MoveUnitFields& m);
    static void JumpExecute(const MoveUnitFields& m);
};

// A move with the run flag.
class MoveUnitEvent : public MoveUnitFields, public FastMessages::FastMessage<MoveUnitEvent, "MoveUnitEvent"> {
public:
    using MoveUnitFields::MoveUnitFields;
};
// A move without the run flag (carried).
class MoveUnitEvent_Flight : public MoveUnitFields,
                             public FastMessages::FastMessage<MoveUnitEvent_Flight, "MoveUnitEvent_Flight"> {
public:
    using MoveUnitFields::MoveUnitFields;
};
// Sends no height or arc, just the same end point and duration as the other moves.
class MoveUnitEvent_Jump : public MoveUnitFields,
                           public FastMessages::FastMessage<MoveUnitEvent_Jump, "MoveUnitEvent_Jump"> {
public:
    using MoveUnitFields::MoveUnitFields;
};
// A run back to the unit's place.
class MoveUnitEvent_Run : public MoveUnitFields,
                          public FastMessages::FastMessage<MoveUnitEvent_Run, "MoveUnitEvent_Run"> {
public:
    using MoveUnitFields::MoveUnitFields;
};

// A chain is identified by both of its ends, so the author and the target must be given in the
// same roles as when it was shown.
class HideChainEvent : public FastMessages::FastMessage<HideChainEvent, "HideChainEvent"> {
public:
    HideChainEvent() = default;
    HideChainEvent(int authorId, int targetId)
        : AuthorID(FastMessages::Short(authorId)), TargetID(FastMessages::Short(targetId)) {}

    std::int16_t AuthorID = 0;
    std::int16_t TargetID = 0;

    // Both IDs have the same type, so swapping these two calls on one end would exchange author
    // and target without any error.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.AuthorID);
        s.Int16(m.TargetID);
    }

    static void Execute(const HideChainEvent& m);
};

// A bare signal: the strength of the shake is fixed in the handler, so the sender cannot vary it.
class ShakeScreenEvent : public FastMessages::FastMessage<ShakeScreenEvent, "ShakeScreenEvent"> {
public:
    template <class S, class Self>
    static void Serialize(S&, Self&) {}

    static void Execute(const ShakeScreenEvent& m);
};

// The end of a PvE level run empties the items bar.
class HideConsumablesEvent : public FastMessages::FastMessage<HideConsumablesEvent, "HideConsumablesEvent"> {
public:
    // Nothing is written or read, as the handler clears the whole panel and needs no slot or
    // amount.
    template <class S, class Self>
    static void Serialize(S&, Self&) {}

    static void Execute(const HideConsumablesEvent& m);
};
