/*
 * Carries out the players' battle inputs on the server's own state. Most commands first turn the
 * connection into a presence and stop when the proxy, avatar or battle is gone. The skill uses
 * then settle on a target and end in one hand-over to the skills manager. A move must pass checks
 * on the field, the unit's state and an allowance that refills with time before the position
 * changes. The fake stun ties in here: it raises two counters that the movement check compares.
 * Leaving goes by account instead, through the PvE level or the live battles.
 */
#include "battle/messages/battle_commands.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/server.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using UnitPtr = std::shared_ptr<Entites::Unit>;
using Entites::UsableType;

// The sender's presence: its proxy with a live avatar and battle.
struct Presence {
    // The proxy refers to its avatar and battle weakly; these locked copies keep both alive for
    // the length of one command.
    std::shared_ptr<Entites::Proxy> proxy;
    UnitPtr avatar;
    std::shared_ptr<Models::Battle> battle;
    // Once this holds, the commands use all three pointers without testing them again.
    explicit operator bool() const { return proxy && avatar && battle; }
};

Presence Find(const Net::ConnectionPtr& connection, const char* missing) {
    Presence p;
    auto* battles = App::Manager<Managers::Battles>();
    p.proxy = battles ? battles->ProxyOf(connection) : nullptr;
    if (p.proxy) {
        p.avatar = p.proxy->Avatar.lock();
        p.battle = p.proxy->Battle.lock();
    }
    // One text covers all three cases, so it is also logged when the proxy exists but its avatar
    // or battle has expired.
    if (!p) Log::Error(missing);
    return p;
}

// 0 is the sender's own unit; otherwise a unit of the sender's battle only.
UnitPtr Target(const Presence& p, std::int16_t id) {
    if (id == 0) return p.avatar;
    // Expired handles are skipped but dead units are not: whether the target lives is not tested
    // here.
    for (const auto& handle : p.battle->Units)
        if (auto unit = handle.lock(); unit && unit->ID == id) return unit;
    return nullptr;
}

// The sender's avatar is the user on each path. Without a skills manager the request is dropped
// silently.
void Use(const Presence& p, std::int32_t usable, UsableType type, const UnitPtr& target) {
    if (auto* skills = App::Manager<Managers::Skills>()) skills->Use(p.avatar->ID, usable, type, p.avatar, target);
}

// The common path of the consumable, room-effect and interact commands.
UnitPtr TargetOrLog(const Presence& p, std::int16_t id) {
    auto target = Target(p, id);
    if (!target) Log::Error("UseSkillCommand: unit not found for TargetID {}", id);
    return target;
}

}  // namespace

void UseSkillCommand::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommandItem: proxy not found");
    if (!p) return;
    if (auto target = TargetOrLog(p, TargetID)) Use(p, Skill, UsableType::Consumable, target);
}

void UseSkillCommand_Skill::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommand: proxy not found");
    if (!p) return;
    const auto* defs = App::Definitions();
    // The definition is read only for its range. An unknown id therefore takes the path of a
    // ranged skill, and the client's target stands.
    const auto* skill = defs ? defs->Skills.Get(static_cast<int>(Skill)) : nullptr;
    UnitPtr nearest;
    if (skill && skill->Range == "melee") {
        // A melee skill goes to the nearest living enemy, whatever the client named.
        double best = 1e10;
        for (const auto& handle : p.battle->Units) {
            auto unit = handle.lock();
            if (!unit || unit->IsDead || unit->Team == p.avatar->Team) continue;
            const double dx = static_cast<double>(unit->PosX) - p.avatar->PosX;
            const double dy = static_cast<double>(unit->PosY) - p.avatar->PosY;
            const double d2 = dx * dx + dy * dy;
            // Squared distances are enough to compare, so the root is taken once, after the loop.
            // The strict test keeps the first of two equally near enemies.
            if (d2 < best) {
                best = d2;
                nearest = unit;
                // Overwriting the id lets the common lookup below find the chosen enemy. With no
                // living enemy the client's id is kept.
                TargetID = unit->ID;
            }
        }
        if (nearest) {
            const double distance = std::sqrt(best);
            if (distance < 3) {
                AddTimeEvent event;
                // A distance of 2.4 gives 2.4 / 12 + 0.5 = 0.7. The event goes only to the sender,
                // and only below 3 units.
                event.tm = static_cast<float>(distance / 12 + 0.5);
                if (auto* server = App::Server()) server->Send(connection, event);
            }
        }
    }
    Log::Info("MONO: {}", nearest ? nearest->Name : std::string("Empty"));
    auto target = Target(p, TargetID);
    if (!target) {
        Log::Info("UseSkillCommand: unit not found for TargetID {}", TargetID);
        Log::Info("Unit is leaving battlefield ?");
        return;
    }
    Use(p, Skill, UsableType::Skill, target);
}

void UseSkillCommand_Room::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommandRoom: proxy not found");
    if (!p) return;
    if (auto target = TargetOrLog(p, TargetID)) Use(p, Skill, UsableType::RoomEffect, target);
}

void UseSkillCommand_Interact::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommandInteract: proxy not found");
    if (!p) return;
    auto target = TargetOrLog(p, TargetID);
    if (!target) return;
    Log::Info("we are interacting ~~~~~");
    // The object is found through the battle, not through the command; when there is none, nothing
    // happens.
    if (auto object = Models::RoomInteractableObject::Of(*p.battle)) object->Interact(p.avatar, target, Skill);
}

namespace {

std::int16_t HundredthsOf(float value) {
    const double scaled = std::nearbyint(static_cast<double>(value) * 100.0);
    // NaN alone differs from itself. It has to be caught before the cast, because clamp lets it
    // through and converting it to an integer is undefined.
    if (!(scaled == scaled)) return 0;
    // Values beyond 16 bits stop at the limit instead of wrapping: 400 becomes 40000, is stored as
    // 32767 and reads back as 327.67.
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace

UseSkillToPointCommand::UseSkillToPointCommand(std::int32_t skill, float x, float y, bool inverted)
    : Skill(static_cast<std::int16_t>(skill)), PosX(HundredthsOf(inverted ? -x : x)), PosY(HundredthsOf(y)) {}

void UseSkillToPointCommand::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillToPointCommand: proxy not found");
    if (!p) return;
    // The aim point travels on the avatar, not in the call, so it must be set before the use is
    // handed over. A PosX of 950 means 9.5 and is held to 8.
    p.avatar->SkillPosX = std::clamp(PosX / 100.0f, -8.0f, 8.0f);
    p.avatar->SkillPosY = std::clamp(PosY / 100.0f, -5.0f, 2.5f);
    Use(p, Skill, UsableType::Skill, p.avatar);
}

namespace {

// The joystick moves a hero 7.5 units a second whatever the unit's speed.
constexpr float JoystickSpeed = 7.5f;
// Reports arrive late and bunched over a real network: up to one second of
// movement may come at once, never more.
constexpr float MoveDelaySeconds = 1.0f;

// Stunned, lifted, frozen, caged or without speed: its feet are held.
bool Held(const Entites::Unit& unit) {
    // A fake stun raises both counts, so 1 against 1 leaves the unit free to move; one real
    // interrupt on top makes it 2 against 1 and holds it. The negated speed test also catches NaN.
    return unit.Immobilized() || unit.isCaged || !(unit.Speed > 0.0f) || unit.InterruptCount() > unit.SelfStuns;
}

// Refills the unit's movement allowance to the frame clock's now.
float MoveAllowance(Entites::Unit& unit) {
    const double now = Engine::Instance().Time();
    const float speed = std::max(unit.Speed, JoystickSpeed);
    const auto elapsed = static_cast<float>(std::max(0.0, now - unit.MoveBudgetTime));
    // For a unit of speed 5 the rate is 7.5, so 0.2 seconds add 1.5 units and the total stops at
    // 7.5. The time stamp moves on even at the cap, so a long rest saves up nothing more.
    unit.MoveBudget = std::min(unit.MoveBudget + speed * elapsed, speed * MoveDelaySeconds);
    unit.MoveBudgetTime = now;
    return unit.MoveBudget;
}

// The client's view of its unit goes back to where the server has it.
void Correct(const Net::ConnectionPtr& connection, const Entites::Unit& unit) {
    UpdateUnitEvent update;
    update.UnitId = unit.ID;
    update.PosX = unit.PosX;
    update.PosY = unit.PosY;
    update.dead = unit.IsDead;
    if (auto* server = App::Server()) server->Send(connection, update);
}

}  // namespace

void SyncMoveCommand::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommand: proxy not found");
    if (!p) return;
    float x = invert ? -xPos : xPos;
    const float y = yPos;
    // This must come before the range checks: comparisons with NaN are false, so such a position
    // would pass them all.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Log::Warning("SyncMoveCommand refused for unit {}: position not finite", p.avatar->ID);
        return;
    }
    if (p.avatar->IsDead) {
        Log::Warning("SyncMoveCommand refused for unit {}: the unit is dead", p.avatar->ID);
        return;
    }
    if (std::fabs(x) > MaxAbsX || y < MinY || y > MaxY) {
        Log::Warning("SyncMoveCommand refused for unit {}: ({}, {}) is off the field", p.avatar->ID, x, y);
        return;
    }
    const float dx = x - p.avatar->PosX;
    const float dy = y - p.avatar->PosY;
    const float d2 = dx * dx + dy * dy;
    Log::Info("{}", d2);
    // Refilled ahead of the returns below, so the budget and its time stamp stay current even when
    // the report changes nothing.
    const float allowance = MoveAllowance(*p.avatar);
    // Steps shorter than one unit are ignored. The stored position stays put, so small steps add
    // up until a report lies a full unit away from it.
    if (d2 < 1) return;
    if (Held(*p.avatar)) {
        Log::Warning("SyncMoveCommand refused for unit {}: the unit cannot move", p.avatar->ID);
        Correct(connection, *p.avatar);
        return;
    }
    const float distance = std::sqrt(d2);
    if (distance > allowance) {
        Log::Warning("SyncMoveCommand refused for unit {}: {} units at once, {} allowed", p.avatar->ID, distance,
                     allowance);
        Correct(connection, *p.avatar);
        return;
    }
    // Only an accepted move is paid for. From 7.5, a move of 3 leaves 4.5, and 0.2 seconds later a
    // unit at joystick speed has 6 again.
    p.avatar->MoveBudget -= distance;
    p.avatar->PosX = x;
    p.avatar->PosY = y;
    p.avatar->SetDirectFlip(flip);
    // Called last, when the unit already has its new position and facing.
    p.avatar->OnFakeMove(*p.avatar, x, y, 5);
}

void SyncJoystCommand::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommand: proxy not found");
    if (!p) return;
    p.avatar->joystUse = joy;
    // Pressing and releasing the joystick both drop the current usable and target; the queued ones
    // stay, unlike in the clear command.
    p.avatar->CurrentUsable(nullptr);
    p.avatar->CurrentTarget(nullptr);
}

void FakeStunCommand::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommand: proxy not found");
    if (!p) return;
    // Raised together with the interrupt count, so that the movement check can tell this stun from
    // one imposed by others.
    ++p.avatar->SelfStuns;
    p.avatar->InterruptCount(p.avatar->InterruptCount() + 1);
    AppController::Run(RemoveStun(p.avatar));
}

// The weak pointer is taken by value and lives in the coroutine, so the wait neither keeps the
// unit alive nor depends on the command. Each run takes back one step: two stuns within half a
// second stack to 2 and wear off one by one.
Task FakeStunCommand::RemoveStun(std::weak_ptr<Entites::Unit> weak) {
    co_await Seconds(0.5);
    if (auto unit = weak.lock()) {
        unit->SelfStuns = std::max(0, unit->SelfStuns - 1);
        unit->InterruptCount(unit->InterruptCount() - 1);
    }
}

void UltimateSkillCommand::Execute(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Managers::Players>();
    // A connection without an account is turned away silently, before the presence lookup could
    // log an error.
    if (!players || !players->GetAccount(connection)) return;
    auto p = Find(connection, "UseSkillCommand: proxy not found for ULTIMATE");
    if (!p) return;
    // The gauge is the server's: a client's word alone never holds the stance.
    p.proxy->PressUltimate(activ);
}

void ClearTargetsCommand::Execute(const Net::ConnectionPtr& connection) {
    auto p = Find(connection, "UseSkillCommand: proxy not found");
    if (!p) return;
    p.avatar->CurrentTarget(nullptr);
    p.avatar->CurrentUsable(nullptr);
    p.avatar->NextTarget.reset();
    p.avatar->NextUsable(nullptr);
    p.avatar->InUsingState = false;
}

void GetBattleStatisticsCommand::Execute(const Net::ConnectionPtr& connection) {
    auto* battles = App::Manager<Managers::Battles>();
    // Needs the proxy only, so it works without an avatar or battle and stays silent when there is
    // no proxy.
    if (auto proxy = battles ? battles->ProxyOf(connection) : nullptr) proxy->SendBattleStatistics(false);
}

namespace {
// Takes the place of the battle list when there is no battles manager.
const std::vector<std::shared_ptr<Models::Battle>> NoBattles;
}  // namespace

void LeaveBattleCommand::Execute(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(connection) : nullptr;
    if (!account) return;
    UnitPtr unit;
    auto* pve = App::Manager<Managers::PvE>();
    // A PvE level decides alone: if the account holds none of its three seats, the live battles
    // are not searched and nothing happens.
    if (auto level = pve ? pve->LevelOf(account->ID) : nullptr) {
        auto is = [&](const std::shared_ptr<Entites::Account>& a) { return a && a->ID == account->ID; };
        if (is(level->Owner))
            unit = level->Avatar.lock();
        else if (is(level->Acc1))
            unit = level->Ally1.lock();
        else if (is(level->Acc2))
            unit = level->Ally2.lock();
    } else if (auto character = account->CurrentCharacter()) {
        auto* battles = App::Manager<Managers::Battles>();
        // The live battles only, read in place.
        for (const auto& battle : battles ? battles->All() : NoBattles) {
            if (!battle) continue;
            for (const auto& handle : battle->Units) {
                auto candidate = handle.lock();
                // Bots are passed over even when they carry the same character prototype.
                if (candidate && !candidate->IsBot && candidate->CharacterPrototype &&
                    candidate->CharacterPrototype->ID == character->ID) {
                    unit = candidate;
                    break;
                }
            }
            // The inner break ends only the unit loop; this one stops the search through the
            // battles.
            if (unit) break;
        }
    }
    // Only a living unit: a second leave, or one after death, must neither
    // raise the death again nor post once more.
    if (!unit || unit->IsDead) return;
    Models::BaseRequest request;
    request.ID = 1;
    // The answer is merely logged, and the death below follows with or without a requests manager.
    if (App::Manager<Managers::Requests>())
        App::Request<std::string>("info/battleend/", &request, [](std::string answer) { Log::Info("{}", answer); });
    unit->ForceDeath();
}
