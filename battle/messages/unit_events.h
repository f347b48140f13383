#pragma once
// The unit and room changes that reach the client as envelope events:
// hiding, refreshing, teleporting and fake-moving a unit, the second-life
// flash, the ultimate shield's charge speed, the room background, the room
// object's animation and freeze, and the skill bar's clearing. Positions
// and times are plain floats here, except the freeze in hundredths.

#include "core/messages/message.h"

#include <cstdint>
#include <string>

class HideUnitEvent : public IEvent {
public:
    std::int16_t UnitID = 0;

    void Execute() override;

    REFLECT(HideUnitEvent, "HideUnitEvent", FIELD(UnitID))
};

// Sent to a reconnecting player for every unit of its battle.
class UpdateUnitEvent : public IEvent {
public:
    std::int16_t UnitId = 0;
    float PosX = 0.0f;
    float PosY = 0.0f;
    bool dead = false;

    void Execute() override;

    REFLECT(UpdateUnitEvent, "UpdateUnitEvent", FIELD(UnitId), FIELD(PosX), FIELD(PosY), FIELD(dead))
};

class TeleportUnitEvent : public IEvent {
public:
    std::int16_t UnitID = 0;
    float xdest = 0.0f;
    float ydest = 0.0f;

    void Execute() override;

    REFLECT(TeleportUnitEvent, "TeleportUnitEvent", FIELD(UnitID), FIELD(xdest), FIELD(ydest))
};

// Another player's joystick move, for the unit's visual to follow.
class FakeMoveEvent : public IEvent {
public:
    std::int16_t id = 0;
    float dx = 0.0f;
    float dy = 0.0f;

    void Execute() override;

    REFLECT(FakeMoveEvent, "FakeMoveEvent", FIELD(id), FIELD(dx), FIELD(dy))
};

class SecondLifeEvent : public IEvent {
public:
    std::int16_t UnitID = 0;  // not read by the client

    void Execute() override;

    REFLECT(SecondLifeEvent, "SecondLifeEvent", FIELD(UnitID))
};

// The ultimate button's charge speed while a double shield runs.
class ShieldAccEvent : public IEvent {
public:
    float acc = 1.0f;

    void Execute() override;

    REFLECT(ShieldAccEvent, "ShieldAccEvent", FIELD(acc))
};

class ChangeBattleBackgroundEvent : public IEvent {
public:
    std::string Background;

    void Execute() override;

    REFLECT(ChangeBattleBackgroundEvent, "ChangeBattleBackgroundEvent", PROPERTY(Background))
};

// typo 0: the animation changer plays; 1: the setter plays towards dir;
// 2: the setter turns to dir and fades in after delay seconds.
class RoomObjAnimationEvent : public IEvent {
public:
    std::int16_t objID = 0;  // not read by the client
    std::int16_t typo = 0;
    std::int16_t dir = 1;
    float delay = 0.0f;

    void Execute() override;

    REFLECT(RoomObjAnimationEvent, "RoomObjAnimationEvent", FIELD(objID), FIELD(typo), FIELD(dir), FIELD(delay))
};

class FreezeRoomObjectEvent : public IEvent {
public:
    FreezeRoomObjectEvent() = default;
    // The freeze in seconds, as hundredths.
    explicit FreezeRoomObjectEvent(float duration);

    std::int16_t Duration = 0;  // hundredths

    void Execute() override;

    REFLECT(FreezeRoomObjectEvent, "FreezeRoomObjectEvent", FIELD(Duration))
};

// Not serialisable: its class is known to no reader, so a payload naming it
// is refused like any unknown class. Nothing sends it; its client half
// clears a skill from the skill bar.
class HideSkillEvent : public IEvent {
public:
    std::int16_t SkillID = 0;

    void Execute() override;

    // Its field list, for writing only; never registered by name.
    static const Reflect::ClassInfo& StaticClass();
    const Reflect::ClassInfo& GetClass() const override { return StaticClass(); }
};
