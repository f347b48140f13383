#pragma once
// The steps and conditions of the units' state machines. Each reads its unit
// from the blackboard variable named by `Unit`; a unit that is gone makes
// every step do nothing and every condition fail.

#include "battle/entities/unit.h"
#include "platform/graph/graph.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Server {

using UnitPtr = std::shared_ptr<Entites::Unit>;
using Vector2 = std::pair<float, float>;

// Where a unit attacking target with its current usable stands: the
// target's attack position, on the unit's side of the target.
Vector2 FollowDestination(Entites::Unit& unit, const Entites::Unit& target, const Entites::IUsable& usable);

// A step's unit as last read from its blackboard: every unit step asks for
// it each frame, and the variable is set once when the unit's graph is made.
struct UnitCache {
    const Graph::Runner* owner = nullptr;
    std::uint64_t version = 0;
    std::weak_ptr<Entites::Unit> unit;
    UnitPtr Get(const Graph::Runner* runner, const std::string& name);
};

class UnitAction : public Graph::ActionStep {
public:
    // The blackboard variable that holds the unit.
    std::string Unit;

protected:
    UnitPtr Self() const;
    REFLECT(UnitAction, "Server.UnitAction", FIELD(Unit))

private:
    mutable UnitCache cache;
};

class UnitCondition : public Graph::ConditionStep {
public:
    std::string Unit;
    bool OnCheck() override;
    // The graph editor's caption: the condition's name, or a warning when
    // no variable is named.
    std::string Caption() const;

protected:
    virtual bool Check(Entites::Unit&) { return false; }
    virtual const char* Name() const { return ""; }
    UnitPtr Self() const;
    REFLECT(UnitCondition, "Server.UnitCondition", FIELD(Unit))

private:
    mutable UnitCache cache;
};

class FollowAction : public UnitAction {
public:
    void OnExecute() override;
    void OnUpdate() override;
    void OnStop() override;

private:
    // False while there is nowhere to go (no target or usable, no speed).
    bool Calculate(Entites::Unit& unit);
    void RaiseMove(Entites::Unit& unit);
    void Advance(Entites::Unit& unit);

    std::weak_ptr<Entites::Unit> target;
    float endMoveTime = 0, moveTime = 0;
    bool canMove = false;
    Vector2 destination{}, basePosition{}, targetPos{};
    REFLECT_DERIVED(FollowAction, UnitAction, "Server.FollowAction")
};

class IdleAction : public UnitAction {
public:
    void OnExecute() override;
    void OnUpdate() override;

private:
    Vector2 basePosition{}, currentPosition{};
    REFLECT_DERIVED(IdleAction, UnitAction, "Server.IdleAction")
};

class UseSkillAction : public UnitAction {
public:
    void OnExecute() override;
    void OnStop() override;
    REFLECT_DERIVED(UseSkillAction, UnitAction, "Server.UseSkillAction")
};

class UseConsumableAction : public UnitAction {
public:
    void OnStop() override;
    REFLECT_DERIVED(UseConsumableAction, UnitAction, "Server.UseConsumableAction")
};

// States the graph may hold that change nothing.
class InitAction : public UnitAction {
    REFLECT_DERIVED(InitAction, UnitAction, "Server.InitAction")
};
class UninitAction : public UnitAction {
    REFLECT_DERIVED(UninitAction, UnitAction, "Server.UninitAction")
};
class DeathAction : public UnitAction {
    REFLECT_DERIVED(DeathAction, UnitAction, "Server.DeathAction")
};
class SetSpawnPointAction : public UnitAction {
    REFLECT_DERIVED(SetSpawnPointAction, UnitAction, "Server.SetSpawnPointAction")
};
class InterruptAction : public UnitAction {
    REFLECT_DERIVED(InterruptAction, UnitAction, "Server.InterruptAction")
};

// Walks the unit back to its default position after a wait.
class ComebackAction : public UnitAction {
public:
    void OnExecute() override;
    void OnUpdate() override;
    void OnStop() override;

    void CalculateDistance(Entites::Unit& unit);
    void CalculatePosition(Entites::Unit& unit);
    bool CheckDist(const Entites::Unit& unit, float x, float y) const;
    float GetReverse(const Entites::Unit& unit, int reverse) const;
    void DoAddComebackTime(Entites::Unit& unit);

private:
    void StartWalk(Entites::Unit& unit, int runBack);
    bool Reversed(const Entites::Unit& unit) const;

    float endMoveTime = 0, moveTime = 0;
    float destinationX = 0, destinationY = 0, distanceX = 0, distanceY = 0;
    float moveDelay = 0;
    bool isMoving = false;
    Vector2 destination{}, basePosition{};
    REFLECT_DERIVED(ComebackAction, UnitAction, "Server.ComebackAction")
};

#define GAME_UNIT_CONDITION(Class, FullName, Title)                         \
    class Class : public ::Server::UnitCondition {                          \
    protected:                                                              \
        bool Check(Entites::Unit& unit) override;                           \
        const char* Name() const override { return Title; }                 \
        REFLECT_DERIVED(Class, ::Server::UnitCondition, FullName)           \
    };

}  // namespace Server

GAME_UNIT_CONDITION(Freezed, "Freezed", "Freezed")
GAME_UNIT_CONDITION(Interrupted, "Interrupted", "Interrupted")
GAME_UNIT_CONDITION(SkillUsed, "SkillUsed", "SkillUsed")
GAME_UNIT_CONDITION(ConsumableUsed, "ConsumableUsed", "ConsumableUsed")
GAME_UNIT_CONDITION(JoystUsed, "JoystUsed", "JoystUsed")

namespace Server {
// The current usable reaches its target from where the unit stands.
GAME_UNIT_CONDITION(InReach, "Server.InReach", "InReach")
GAME_UNIT_CONDITION(CastEnded, "Server.CastEnded", "CastEnded")
GAME_UNIT_CONDITION(AtHome, "Server.AtHome", "AtHome")
GAME_UNIT_CONDITION(Dead, "Server.Dead", "Dead")
}  // namespace Server

#undef GAME_UNIT_CONDITION
