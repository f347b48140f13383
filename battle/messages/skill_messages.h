/*
 * Splits each message family into a fields class, which holds the data, its serialization and
 * static handlers, and thin message classes that add a FastMessage base with their own type and
 * name. The sender builds a message from plain ints and floats, Serialize passes the members in a
 * fixed order, and a handler receives the fields class. Classes of one family therefore share a
 * payload and differ by type alone. Skill cooldowns travel as floats, whereas consumable and
 * freeze times are 16-bit hundredths that the handlers turn back into floats.
 */
#pragma once
// The fast messages of the player's usables (cooldowns, consumables,
// freezes), of interruptions and immortality, and of the scene's
// orientation. The families share their handler operations; the client
// binds one per class. The declared constants are never sent or read.

#include "battle/messages/fast_message.h"
#include "core/visual_codes.h"

#include <cstdint>

// Carries a started cooldown for either the skills panel or the room skills panel. SkillID does
// not say which; that depends on the handler bound to the message class.
class UseSkillFields {
public:
    // Needed because the other constructor suppresses the implicit one. It gives a zeroed message
    // whose members can be filled afterwards.
    UseSkillFields() = default;
    // Times in seconds, sent as they are.
    UseSkillFields(int skillId, float currentTime, float totalTime, bool reduc)
        : CurrentTime(currentTime), TotalTime(totalTime), SkillID(FastMessages::Short(skillId)), reduc(reduc) {}

    float CurrentTime = 0.0f;
    float TotalTime = 0.0f;
    std::int16_t SkillID = 0;
    // A shortened cooldown: the times are taken as they are.
    bool reduc = false;

    // The order of these calls is the payload layout, and it differs from the constructor's
    // argument order: both times come before the ID. Self is deduced, so one body serves a const
    // message as well as one being filled.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Float(m.CurrentTime);
        s.Float(m.TotalTime);
        s.Int16(m.SkillID);
        s.Bool(m.reduc);
    }

    static void Execute(const UseSkillFields& m);
    static void RoomSkillExecute(const UseSkillFields& m);
};

class UseSkillEvent : public UseSkillFields, public FastMessages::FastMessage<UseSkillEvent, "UseSkillEvent"> {
public:
    using UseSkillFields::UseSkillFields;
    static constexpr std::int16_t ActiveSkillID = 2121;
    static constexpr std::int16_t RoomSkillID = 2122;
};
// Has the same payload as UseSkillEvent but is a separate type, so another handler can be bound to
// it without an extra field.
class UseSkillEvent_Room : public UseSkillFields,
                           public FastMessages::FastMessage<UseSkillEvent_Room, "UseSkillEvent_Room"> {
public:
    using UseSkillFields::UseSkillFields;
};

class UseConsumableEvent : public FastMessages::FastMessage<UseConsumableEvent, "UseConsumableEvent"> {
public:
    static constexpr std::int16_t ID = 2021;

    UseConsumableEvent() = default;
    // The item's inventory slot, the times in seconds, the items left.
    UseConsumableEvent(int slot, float currentTime, float totalTime, int amount)
        : CurrentTime(FastMessages::Hundredths(currentTime)), TotalTime(FastMessages::Hundredths(totalTime)),
          Skill(FastMessages::Short(slot)), Amount(FastMessages::Short(amount)) {}

    // A signed 16-bit count of hundredths reaches at most 327.67 seconds. A cooldown of 2.5
    // seconds is held as 250.
    std::int16_t CurrentTime = 0;  // hundredths
    std::int16_t TotalTime = 0;    // hundredths
    // Holds the inventory slot, which the items panel uses to find the entry for both the amount
    // and the cooldown.
    std::int16_t Skill = 0;
    // The amount left after the use, not a difference, so applying the same message twice shows
    // the same number.
    std::int16_t Amount = 0;

    // The times are already hundredths at this point; the constructor converted them and the
    // handler converts them back, so no further scaling belongs here.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Hundredths(m.CurrentTime);
        s.Hundredths(m.TotalTime);
        s.Int16(m.Skill);
        s.Int16(m.Amount);
    }

    static void Execute(const UseConsumableEvent& m);
};

// Nothing in the payload tells which kind of ID it holds. The message class has to match it: slot
// 3 handled as a skill would freeze skill 3.
class FreezeSkillFields {
public:
    static constexpr std::int16_t SkillID = 2131;
    static constexpr std::int16_t ItemID = 2132;
    static constexpr std::int16_t RoomSkillID = 2133;

    FreezeSkillFields() = default;
    // A skill ID, an item slot or a room-effect ID; the freeze in seconds.
    FreezeSkillFields(int id, float duration)
        : ID(FastMessages::Short(id)), Duration(FastMessages::Hundredths(duration)) {}

    std::int16_t ID = 0;
    std::int16_t Duration = 0;  // hundredths

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.ID);
        s.Hundredths(m.Duration);
    }

    static void SkillExecute(const FreezeSkillFields& m);
    static void ItemExecute(const FreezeSkillFields& m);
    static void RoomSkillExecute(const FreezeSkillFields& m);
};

class FreezeSkillEvent : public FreezeSkillFields,
                         public FastMessages::FastMessage<FreezeSkillEvent, "FreezeSkillEvent"> {
public:
    using FreezeSkillFields::FreezeSkillFields;
};
class FreezeSkillEvent_Item : public FreezeSkillFields,
                              public FastMessages::FastMessage<FreezeSkillEvent_Item, "FreezeSkillEvent_Item"> {
public:
    using FreezeSkillFields::FreezeSkillFields;
};
class FreezeSkillEvent_Room : public FreezeSkillFields,
                              public FastMessages::FastMessage<FreezeSkillEvent_Room, "FreezeSkillEvent_Room"> {
public:
    using FreezeSkillFields::FreezeSkillFields;
};

// Filled field by field by the battle proxy.
class InterruptedUnitFields {
public:
    using Animations = VisualCodes::Animations;

    std::int16_t UnitID = 0;
    // The interrupt animation; in InterruptedUnitEvent_No the interrupted
    // flag (0 or 1).
    Animations interruptAnimation = Animations::None;
    // Handed to SetInterrupt unchanged by all three handlers.
    bool inUsing = false;

    // The animation travels as one byte, which is also what lets InterruptedUnitEvent_No put a 0
    // or 1 in its place.
    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
        s.Byte(m.interruptAnimation);
        s.Bool(m.inUsing);
    }

    // Start and stop pass the same animation and differ in the flag, true against false; the third
    // passes None and derives the flag from the byte.
    static void StartAnimExecute(const InterruptedUnitFields& m);
    static void StopAnimExecute(const InterruptedUnitFields& m);
    static void NoAnimExecute(const InterruptedUnitFields& m);
};

class InterruptedUnitEvent : public InterruptedUnitFields,
                             public FastMessages::FastMessage<InterruptedUnitEvent, "InterruptedUnitEvent"> {
public:
    static constexpr std::int16_t StartAnimID = 2171;
    static constexpr std::int16_t StopAnimID = 2172;
    static constexpr std::int16_t NoAnimID = 2173;
};
// The body is empty because the fields class declares no constructors to inherit; the message is
// default-built and its members are then assigned.
class InterruptedUnitEvent_No : public InterruptedUnitFields,
                                public FastMessages::FastMessage<InterruptedUnitEvent_No, "InterruptedUnitEvent_No"> {};
class InterruptedUnitEvent_Stop
    : public InterruptedUnitFields,
      public FastMessages::FastMessage<InterruptedUnitEvent_Stop, "InterruptedUnitEvent_Stop"> {};

class ImmortalUnitFields {
public:
    ImmortalUnitFields() = default;
    // explicit keeps a bare int from turning into a message by accident.
    explicit ImmortalUnitFields(int unitId) : UnitID(FastMessages::Short(unitId)) {}

    std::int16_t UnitID = 0;

    template <class S, class Self>
    static void Serialize(S& s, Self& m) {
        s.Int16(m.UnitID);
    }

    static void ShowImmortalExecute(const ImmortalUnitFields& m);
    static void CancelImmortalExecute(const ImmortalUnitFields& m);
};

// The payload is the unit alone. Whether immortality begins or ends is told by the class of the
// message, not by a field.
class ImmortalUnitEvent : public ImmortalUnitFields,
                          public FastMessages::FastMessage<ImmortalUnitEvent, "ImmortalUnitEvent"> {
public:
    using ImmortalUnitFields::ImmortalUnitFields;
    static constexpr std::int16_t ShowImmortalID = 2005;
    static constexpr std::int16_t CancelImmortalID = 2006;
};
class ImmortalUnitEvent_Cancel
    : public ImmortalUnitFields,
      public FastMessages::FastMessage<ImmortalUnitEvent_Cancel, "ImmortalUnitEvent_Cancel"> {
public:
    using ImmortalUnitFields::ImmortalUnitFields;
};

// Has no data: the message class is the whole information, so both serialization directions have
// nothing to do.
class InvertFields {
public:
    template <class S, class Self>
    static void Serialize(S&, Self&) {}

    // The handlers set InvertScene to a fixed value instead of toggling it, so a repeated message
    // leaves the scene as it is.
    static void SimpleExecute(const InvertFields& m);
    static void InvertExecute(const InvertFields& m);
};

// The avatar stands left of the centre: the scene is shown as it is.
class InvertEvent : public InvertFields, public FastMessages::FastMessage<InvertEvent, "InvertEvent"> {
public:
    static constexpr std::int16_t SimpleID = 2041;
    static constexpr std::int16_t InvertID = 2042;
};
// The avatar stands right of the centre: the scene is shown flipped.
class InvertEvent_Invert : public InvertFields,
                           public FastMessages::FastMessage<InvertEvent_Invert, "InvertEvent_Invert"> {};
