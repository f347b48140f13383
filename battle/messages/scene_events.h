#pragma once
// One-off battle scene changes sent as envelope events: a consumable on the
// item bar, the joystick's blocking time, the boss music and the creator
// box.

#include "core/messages/message.h"

#include <cstdint>

class AddConsumableEvent : public IEvent {
public:
    AddConsumableEvent() = default;
    // A consumable filling an item-bar slot; the times left stay 0.
    AddConsumableEvent(std::int16_t skill, std::int16_t amount) : Skill(skill), Amount(amount) {}

    std::int16_t CurrentTime = 0;
    std::int16_t TotalTime = 0;
    std::int16_t Skill = 0;
    std::int16_t Amount = 0;

    void Execute() override;

    REFLECT(AddConsumableEvent, "AddConsumableEvent", FIELD(CurrentTime), FIELD(TotalTime), FIELD(Skill),
            FIELD(Amount))
};

// Blocks the joystick for tm seconds.
class AddTimeEvent : public IEvent {
public:
    AddTimeEvent() = default;
    explicit AddTimeEvent(float tm) : tm(tm) {}

    float tm = 0.0f;

    void Execute() override;

    REFLECT(AddTimeEvent, "AddTimeEvent", FIELD(tm))
};

class BossMusicEvent : public IEvent {
public:
    BossMusicEvent() = default;
    explicit BossMusicEvent(float par) : par(par) {}

    float par = 0.0f;

    void Execute() override;

    REFLECT(BossMusicEvent, "BossMusicEvent", FIELD(par))
};

// typo 0: the box is placed; 1: it explodes. coord is never read.
class BoxCreationEvent : public IEvent {
public:
    BoxCreationEvent() = default;
    explicit BoxCreationEvent(std::int16_t typo) : typo(typo) {}

    float coord = 0.0f;
    std::int16_t typo = 0;

    void Execute() override;

    REFLECT(BoxCreationEvent, "BoxCreationEvent", FIELD(coord), FIELD(typo))
};
