#pragma once
// The player's inputs during a battle: skills, consumables, room effects
// and objects, aiming at a point, joystick moves, the short self-stun, the
// ultimate stance, clearing targets, the statistics request and leaving.
// Each finds its sender's proxy by connection first; without one it logs
// and does nothing else.

#include "core/messages/message.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <memory>

namespace Entites {
class Unit;
}

// The four skill-use commands each carry the usable and the target (0:
// the sender's own unit); the skill keeps its low 16 bits.
#define GAME_USE_SKILL_FIELDS(Class)                                                                 \
    Class() = default;                                                                               \
    Class(std::int32_t skill, std::int16_t targetId) : Skill(static_cast<std::int16_t>(skill)), TargetID(targetId) {} \
    std::int16_t Skill = 0;                                                                          \
    std::int16_t TargetID = 0;                                                                       \
    void Execute(const Net::ConnectionPtr& connection) override;

// A consumable, named by its inventory slot.
class UseSkillCommand : public ICommand {
public:
    static constexpr std::int32_t BattleSkillID = 3011;
    static constexpr std::int32_t BattleItemID = 3012;
    static constexpr std::int32_t RoomEffectID = 3013;
    static constexpr std::int32_t InteractObjectID = 3014;

    GAME_USE_SKILL_FIELDS(UseSkillCommand)
    REFLECT(UseSkillCommand, "UseSkillCommand", CONSTANT(BattleSkillID), CONSTANT(BattleItemID),
            CONSTANT(RoomEffectID), CONSTANT(InteractObjectID), FIELD(Skill), FIELD(TargetID))
};

class UseSkillCommand_Skill : public ICommand {
public:
    GAME_USE_SKILL_FIELDS(UseSkillCommand_Skill)
    REFLECT(UseSkillCommand_Skill, "UseSkillCommand_Skill", FIELD(Skill), FIELD(TargetID))
};

class UseSkillCommand_Room : public ICommand {
public:
    GAME_USE_SKILL_FIELDS(UseSkillCommand_Room)
    REFLECT(UseSkillCommand_Room, "UseSkillCommand_Room", FIELD(Skill), FIELD(TargetID))
};

class UseSkillCommand_Interact : public ICommand {
public:
    GAME_USE_SKILL_FIELDS(UseSkillCommand_Interact)
    REFLECT(UseSkillCommand_Interact, "UseSkillCommand_Interact", FIELD(Skill), FIELD(TargetID))
};

#undef GAME_USE_SKILL_FIELDS

class UseSkillToPointCommand : public ICommand {
public:
    static constexpr std::int32_t ID = 3021;

    UseSkillToPointCommand() = default;
    // The point in battle units, x mirrored in an inverted scene; stored in
    // hundredths, halves to the even neighbour.
    UseSkillToPointCommand(std::int32_t skill, float x, float y, bool inverted);

    std::int16_t Skill = 0;
    std::int16_t PosX = 0;
    std::int16_t PosY = 0;

    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(UseSkillToPointCommand, "UseSkillToPointCommand", CONSTANT(ID), FIELD(Skill), FIELD(PosX), FIELD(PosY))
};

class SyncMoveCommand : public ICommand {
public:
    // The joystick's band, widened by one unit: a report outside it is
    // refused.
    static constexpr float MaxAbsX = 11.5f;
    static constexpr float MinY = -6.3f;
    static constexpr float MaxY = 3.2f;

    SyncMoveCommand() = default;
    SyncMoveCommand(float x, float y, bool flip, bool invert) : xPos(x), yPos(y), flip(flip), invert(invert) {}

    float xPos = 0;
    float yPos = 0;
    bool flip = false;    // facing left
    bool invert = false;  // the client shows the battle mirrored

    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(SyncMoveCommand, "SyncMoveCommand", FIELD(xPos), FIELD(yPos), FIELD(flip), FIELD(invert))
};

class SyncJoystCommand : public ICommand {
public:
    SyncJoystCommand() = default;
    explicit SyncJoystCommand(bool joy) : joy(joy) {}
    bool joy = false;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(SyncJoystCommand, "SyncJoystCommand", FIELD(joy))
};

class FakeStunCommand : public ICommand {
public:
    FakeStunCommand() = default;
    explicit FakeStunCommand(bool stun) : stun(stun) {}
    bool stun = false;  // not read
    void Execute(const Net::ConnectionPtr& connection) override;
    // Half a second later, lowers the unit's interrupt count again.
    static Task RemoveStun(std::weak_ptr<Entites::Unit> unit);
    REFLECT(FakeStunCommand, "FakeStunCommand", FIELD(stun))
};

class UltimateSkillCommand : public ICommand {
public:
    UltimateSkillCommand() = default;
    explicit UltimateSkillCommand(bool activ) : activ(activ) {}
    bool activ = false;
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(UltimateSkillCommand, "UltimateSkillCommand", FIELD(activ))
};

class ClearTargetsCommand : public ICommand {
public:
    ClearTargetsCommand() = default;
    explicit ClearTargetsCommand(bool flip) : flip(flip) {}
    bool flip = false;  // not read
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(ClearTargetsCommand, "ClearTargetsCommand", FIELD(flip))
};

class GetBattleStatisticsCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(GetBattleStatisticsCommand, "GetBattleStatisticsCommand")
};

class LeaveBattleCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& connection) override;
    REFLECT(LeaveBattleCommand, "LeaveBattleCommand")
};

// Nothing sends it; it does nothing.
class CheckBattleCommand : public ICommand {
public:
    static constexpr std::int16_t ID = 3001;
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(CheckBattleCommand, "CheckBattleCommand", CONSTANT(ID))
};
