/*
 * Commands here carry only what the player chose; prices, levels, limits and ownership are worked
 * out on the server when they run. Events carry finished values for the client to show. Every
 * class lists its transferred members in REFLECT, so a member left out of that list is not part of
 * the message.
 */
#pragma once
// Spending attribute points, levelling up, learning and arranging skills,
// and the small events that carry attribute, skill, power and tutorial
// state to the client.

#include "battle/models/skill_info.h"
#include "core/messages/message.h"
#include "persistence/definitions/enums.h"
#include "platform/reflect/framework.h"

#include <cstdint>
#include <memory>
#include <vector>

class PumpAttributeCommand : public ICommand {
public:
    // The default is not one of the three attributes the server accepts, so a command left
    // unfilled changes nothing.
    Definitions::AttributeCode AttributeName = Definitions::AttributeCode::StrengthCoefficient;
    // Must lie between 1 and the character's free points; any other value drops the whole request.
    std::int32_t Points = 0;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(PumpAttributeCommand, "PumpAttributeCommand", FIELD(AttributeName), FIELD(Points))
};

class ResetAttributeCommand : public ICommand {
public:
    // Cost in crystals, charged by the server; the command has no fields, so the client cannot
    // state a price.
    static constexpr int Price = 500;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ResetAttributeCommand, "ResetAttributeCommand")
};

// Has no payload: the server stamps its own clock time on the sender's character.
class LevelUpCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(LevelUpCommand, "LevelUpCommand")
};

class UpgradeSkillCommand : public ICommand {
public:
    // ID of the skill definition. No target level is sent, since one command buys exactly one
    // level.
    std::int32_t Skill = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UpgradeSkillCommand, "UpgradeSkillCommand", FIELD(Skill))
};

// Both skills must already be learned and be of the same kind, passive or active; otherwise no
// slot changes.
class SwapSkillsCommand : public ICommand {
public:
    std::int32_t Skill1 = 0;
    std::int32_t Skill2 = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SwapSkillsCommand, "SwapSkillsCommand", FIELD(Skill1), FIELD(Skill2))
};

// Accepted from staff accounts only: it is free and returns nothing spent.
class ResetSkillsProgressCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ResetSkillsProgressCommand, "ResetSkillsProgressCommand")
};

class SetAttributeEvent : public IEvent {
public:
    SetAttributeEvent() = default;
    SetAttributeEvent(Definitions::AttributeCode c, int v) : code(c), value(v) {}

    Definitions::AttributeCode code = Definitions::AttributeCode::StrengthCoefficient;
    std::int32_t value = 0;

    void Execute() override;
    REFLECT(SetAttributeEvent, "SetAttributeEvent", FIELD(code), FIELD(value))
};

class SetSkillsInfoEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::SkillInfo>> skills;

    void Execute() override;
    REFLECT(SetSkillsInfoEvent, "SetSkillsInfoEvent", FIELD(skills))
};

// Three totals, as the framework's value triple.
using IntTriple = Sys::ValueTuple<std::int32_t, std::int32_t, std::int32_t>;

class CharacterPowerChanged : public IEvent {
public:
    // Character ID, compared with the lobby's own character before anything is updated.
    std::int32_t Who = 0;
    IntTriple Amount;     // total Strength, Intelligence, Constitution
    IntTriple FromItems;  // their item parts

    void Execute() override;
    REFLECT(CharacterPowerChanged, "CharacterPowerChanged", FIELD(Who), FIELD(Amount), FIELD(FromItems))
};

class StrengthCoefChanged : public IEvent {
public:
    std::int32_t Value = 0;
    void Execute() override;
    REFLECT(StrengthCoefChanged, "StrengthCoefChanged", FIELD(Value))
};

class UnlockContentEvent : public IEvent {
public:
    // Zero shows the map's close button; any other value hides it.
    std::int16_t locked = 0;
    void Execute() override;
    REFLECT(UnlockContentEvent, "UnlockContentEvent", FIELD(locked))
};

class TutorABEvent : public IEvent {
public:
    std::int32_t tutor = 0;
    void Execute() override;
    REFLECT(TutorABEvent, "TutorABEvent", FIELD(tutor))
};

class VideoEvent : public IEvent {
public:
    // Handed to the video window after it has been opened.
    std::int32_t amount = 0;
    void Execute() override;
    REFLECT(VideoEvent, "VideoEvent", FIELD(amount))
};
