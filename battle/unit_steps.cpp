/*
 * Runs the steps and conditions of a unit's behaviour graph, such as following a target, idling,
 * using a skill and walking home. A step gets its unit by name from the runner's variables through
 * a cache, and does nothing when there is none. The two walking steps move the unit themselves
 * frame by frame and send listeners move events with a destination and a duration. FollowAction
 * and InReach share FollowDestination, so the walk and the test for its end agree on the spot.
 * Using a skill sets InUsingState and CastEndTime, which the conditions and the bots' rules read.
 */
#include "battle/unit_steps.h"

#include "battle/effects.h"
#include "battle/models/battle.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Server {
namespace {

float Now() { return Engine::Instance().TimeF(); }

float Distance(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }

// Reflects a through the target coordinate when it lies on the far side.
float OwnSide(float a, float target, float own) {
    // With the target at 10 and the unit at 4, a spot at 12 becomes 8, so the unit does not walk
    // through the target.
    if (a > target && own < target) return a - 2.0f * (a - target);
    if (a < target && own > target) return a + 2.0f * (target - a);
    return a;
}

// The share of the remaining way covered this frame, so that the unit
// arrives exactly at the end time.
float Share(float remaining, float dt) { return std::clamp(dt / (remaining + dt), 0.0f, 1.0f); }

UnitPtr FromBoard(const Graph::Runner* owner, const std::string& name) {
    return owner && !name.empty() ? owner->Variables().Object<Entites::Unit>(name) : nullptr;
}

}  // namespace

Vector2 FollowDestination(Entites::Unit& unit, const Entites::Unit& target, const Entites::IUsable& usable) {
    auto [x, y] = target.GetAttackPosition(unit, usable.Range - 0.1f, usable.RangeY - 0.1f);
    return {OwnSide(x, target.PosX, unit.PosX), OwnSide(y, target.PosY, unit.PosY)};
}

UnitPtr UnitCache::Get(const Graph::Runner* runner, const std::string& name) {
    // The variables' version stands for their content: while runner and version are unchanged the
    // lookup is skipped. The name is not compared, so one cache serves one name. The unit is held
    // weakly, and one that is gone gives null.
    if (!runner || runner != owner || runner->Variables().Version() != version) {
        auto found = FromBoard(runner, name);
        owner = runner;
        version = runner ? runner->Variables().Version() : 0;
        unit = found;
        return found;
    }
    return unit.lock();
}

UnitPtr UnitAction::Self() const { return cache.Get(Owner(), Unit); }
UnitPtr UnitCondition::Self() const { return cache.Get(Owner(), Unit); }

bool UnitCondition::OnCheck() {
    auto unit = Self();
    return unit && Check(*unit);
}

std::string UnitCondition::Caption() const {
    return Unit.empty() ? std::string("<color=red>No Unit Selected</color>") : std::string(Name());
}

// ---- follow ----

bool FollowAction::Calculate(Entites::Unit& unit) {
    auto followed = unit.CurrentTarget();
    const auto& usable = unit.CurrentUsable();
    // Cleared first so that each early return leaves the unit standing; RaiseMove and Advance both
    // test it.
    canMove = false;
    if (!followed || !usable) return false;
    unit.SetFlip(unit.PosX > followed->PosX);
    targetPos = FollowDestination(unit, *followed, *usable);
    destination = targetPos;
    const float distance = Distance(unit.PosX, unit.PosY, destination.first, destination.second);
    // A unit that cannot move waits instead of getting an endless move time.
    if (distance > 0.0f && !(unit.Speed > 0.0f)) return false;
    moveTime = distance > 0.0f ? distance / unit.Speed : 0.0f;
    if (!std::isfinite(moveTime)) return false;
    endMoveTime = Now() + moveTime;
    canMove = true;
    return true;
}

void FollowAction::RaiseMove(Entites::Unit& unit) {
    if (!canMove || !unit.OnMovePositionChanged.HasSubscribers()) return;
    // A steered unit reports even a short move; otherwise moves under 0.5, the distance InReach
    // accepts, stay silent.
    const bool steered = unit.Interrupted() || unit.InUsingState || unit.joystUse;
    if (steered || Distance(unit.PosX, unit.PosY, destination.first, destination.second) >= 0.5f)
        unit.OnMovePositionChanged(unit, destination.first, destination.second, moveTime, true, 0);
}

void FollowAction::Advance(Entites::Unit& unit) {
    if (!unit.CurrentTarget() || !canMove) return;
    // OnUpdate recalculates the end time each frame from the current position. Distance 4 at speed
    // 2 leaves 2 seconds, so a frame of 0.5 covers 0.5 / 2.5, a fifth, which is 0.8.
    const float remaining = endMoveTime - Now();
    if (remaining > 0.0f) {
        const float k = Share(remaining, DeltaTime());
        unit.PosX = basePosition.first + (destination.first - basePosition.first) * k;
        unit.PosY = basePosition.second + (destination.second - basePosition.second) * k;
    } else {
        unit.PosX = destination.first;
        unit.PosY = destination.second;
    }
    // The next step starts from here and not from the unit's position, so a change made elsewhere
    // during the walk is overwritten.
    basePosition = {unit.PosX, unit.PosY};
}

void FollowAction::OnExecute() {
    auto unit = Self();
    if (!unit) return;
    unit->joystUse = false;
    basePosition = {unit->PosX, unit->PosY};
    target = unit->CurrentTarget();
    Calculate(*unit);
    RaiseMove(*unit);
}

void FollowAction::OnUpdate() {
    auto unit = Self();
    if (!unit || !unit->CurrentTarget()) return;
    Calculate(*unit);
    RaiseMove(*unit);
    Advance(*unit);
}

void FollowAction::OnStop() {
    auto unit = Self();
    if (!unit) return;
    Log::Info("Stopped {}", unit->Name);
    // Covers the last frame; the event below, with a duration of zero, then pins listeners to the
    // spot reached.
    Advance(*unit);
    if (unit->OnMovePositionChanged.HasSubscribers())
        unit->OnMovePositionChanged(*unit, basePosition.first, basePosition.second, 0.0f, true, 0);
}

// ---- idle ----

void IdleAction::OnExecute() {
    auto unit = Self();
    if (!unit) return;
    basePosition = {unit->DefaultPosX, unit->DefaultPosY};
    currentPosition = {unit->PosX, unit->PosY};
    // The limit below is a squared distance, about 0.00001 in length, so the unit takes its home
    // facing only when it stands there.
    const float dx = basePosition.first - currentPosition.first, dy = basePosition.second - currentPosition.second;
    if (!unit->Interrupted() && !unit->Immobilized() && dx * dx + dy * dy < 9.99999944e-11f)
        unit->SetFlip(unit->DefaultPosX > 0.0f);
    if (!unit->Interrupted()) unit->SwitchToNextAction();
}

void IdleAction::OnUpdate() {
    auto unit = Self();
    if (unit && !unit->Interrupted()) unit->SwitchToNextAction();
}

// ---- use ----

void UseSkillAction::OnExecute() {
    auto unit = Self();
    if (!unit || !unit->CurrentUsable()) return;
    const auto usable = unit->CurrentUsable();
    const auto target = unit->CurrentTarget();
    unit->InUsingState = true;
    unit->UseAction(usable->GlobalCooldown);
    if (target && target != unit) unit->SetFlip(unit->PosX > target->PosX);
    if (unit->OnShowCastBar.HasSubscribers()) unit->OnShowCastBar(*unit, usable->CastTime);
    // A cast of 1.5 begun at 10 ends at 11.5; at that moment CastEnded holds and the target rules
    // no longer see the unit as casting.
    unit->CastEndTime = Now() + usable->CastTime;
    // Runs at the start of the cast, not at its end. The target can be null here for a usable with
    // Instantly.
    if (auto* effects = App::Manager<Managers::Effects>()) effects->Apply(target, unit, usable, false);
}

void UseSkillAction::OnStop() {
    if (auto unit = Self()) unit->InUsingState = false;
}

void UseConsumableAction::OnStop() {
    if (auto unit = Self()) unit->InUsingState = false;
}

// ---- come back ----

bool ComebackAction::Reversed(const Entites::Unit& unit) const {
    return unit.Attribute(Entites::Unit::Code::Reverse) == 1 && unit.coming <= 0;
}

bool ComebackAction::CheckDist(const Entites::Unit& unit, float x, float y) const {
    return Distance(unit.PosX, unit.PosY, x, y) >= 0.5f;
}

float ComebackAction::GetReverse(const Entites::Unit& unit, int reverse) const {
    // Halves only the duration told to listeners; the walk on this side keeps its full moveTime.
    return unit.coming <= 0 && reverse == 1 ? 0.5f : 1.0f;
}

void ComebackAction::DoAddComebackTime(Entites::Unit& unit) {
    if (unit.addComebackTime > 0.0f) {
        // moveDelay is a point in time, so added time pushes it back; zeroing the field makes each
        // addition count once.
        moveDelay += unit.addComebackTime;
        unit.addComebackTime = 0.0f;
    }
}

void ComebackAction::OnExecute() {
    auto unit = Self();
    if (!unit) return;
    isMoving = false;
    const float now = Now();
    std::string trace;
    // The state ranks what is found among skills of range 3 or less: 1 when one is ready, 2 when
    // one will be within 3 seconds, 3 for neither. A ready one fixes the wait at 2.1 whatever
    // follows; among those still cooling the last listed decides, so one ready in 1.5 seconds
    // gives 3.5.
    float wait = 2.1f;
    int state = 3;
    auto* skills = App::Manager<Managers::Skills>();
    if (auto holder = skills ? skills->GetUsablesHolderCor(unit->ID) : nullptr) {
        for (const auto& skill : holder->Skills()) {
            const float untilReady = skill->CooldownEndTime - now;
            fmt::format_to(std::back_inserter(trace), "{} {} {} TIME {} --- ", skill->ID, skill->Range,
                           skill->Cooldown, untilReady);
            if (skill->Range > 3.0f) continue;
            if (skill->CooldownEndTime < now) {
                state = 1;
                wait = 2.1f;
            } else if (untilReady <= 3.0f && state > 1) {
                state = 2;
                wait = untilReady + 2.0f;
            }
        }
    }
    Log::Info("{}", trace);
    bool enemies = false;
    if (auto battle = unit->Battle.lock()) {
        for (const auto& handle : battle->Units) {
            auto other = handle.lock();
            enemies = enemies || (other && !other->IsDead && other->Team != unit->Team);
        }
    }
    // The wait applies only while a living enemy is left and coming is not 1; a unit with Reverse
    // starts without it, as the next line takes now alone.
    const float delay = unit->coming == 1 || !enemies ? 0.0f : wait;
    moveDelay = unit->Attribute(Entites::Unit::Code::Reverse) == 1 ? now : now + delay;
    unit->CurrentTarget(nullptr);
    unit->CurrentUsable(nullptr);
}

void ComebackAction::StartWalk(Entites::Unit& unit, int runBack) {
    CalculateDistance(unit);
    // Without speed the walk waits until the unit can move.
    isMoving = moveTime >= 0.0f;
    if (isMoving && unit.OnMovePositionChanged.HasSubscribers())
        unit.OnMovePositionChanged(unit, unit.DefaultPosX, unit.DefaultPosY, moveTime * GetReverse(unit, runBack),
                                   true, runBack);
}

void ComebackAction::OnUpdate() {
    auto unit = Self();
    if (!unit) return;
    const int runBack = unit->coming <= 0 ? unit->Attribute(Entites::Unit::Code::Reverse) : 0;
    DoAddComebackTime(*unit);
    if ((Now() > moveDelay || unit->ignoreDelay) && !isMoving) StartWalk(*unit, runBack);
    if (!isMoving) return;
    // Home can move during the walk; a shift over 0.05 on either axis starts it anew with a new
    // time and event.
    if (std::fabs(unit->DefaultPosX - destinationX) > 0.05f || std::fabs(unit->DefaultPosY - destinationY) > 0.05f)
        StartWalk(*unit, runBack);
    CalculatePosition(*unit);
}

void ComebackAction::CalculateDistance(Entites::Unit& unit) {
    if (!Reversed(unit) && CheckDist(unit, unit.DefaultPosX, unit.DefaultPosY))
        unit.SetFlip(unit.PosX > unit.DefaultPosX);
    destinationX = unit.DefaultPosX;
    destinationY = unit.DefaultPosY;
    basePosition = {unit.DefaultPosX, unit.DefaultPosY};
    distanceX = unit.PosX - unit.DefaultPosX;
    distanceY = unit.PosY - unit.DefaultPosY;
    const float length = std::hypot(distanceX, distanceY);
    // A unit that cannot move gets no endless time (-1: not yet).
    moveTime = length > 0.0f ? (unit.Speed > 0.0f ? length / unit.Speed : -1.0f) : 0.0f;
    if (!std::isfinite(moveTime)) moveTime = -1.0f;
    endMoveTime = Now() + std::max(moveTime, 0.0f);
}

void ComebackAction::CalculatePosition(Entites::Unit& unit) {
    if (!isMoving) return;
    const float remaining = endMoveTime - Now();
    if (remaining > 0.0f) {
        if (!Reversed(unit) && CheckDist(unit, unit.DefaultPosX, unit.DefaultPosY) &&
            unit.Flip != (unit.PosX > unit.DefaultPosX))
            unit.SetFlip(unit.PosX > unit.DefaultPosX);
        // The end time is fixed during the walk, so steps come out even: 8 away with 0.3 left
        // after a frame of 0.1 covers a quarter, 2; next, 6 away with 0.2 left covers a third,
        // again 2.
        const float k = Share(remaining, DeltaTime());
        unit.PosX += (unit.DefaultPosX - unit.PosX) * k;
        unit.PosY += (unit.DefaultPosY - unit.PosY) * k;
    } else {
        unit.PosX = unit.DefaultPosX;
        unit.PosY = unit.DefaultPosY;
    }
    destination = {unit.PosX, unit.PosY};
}

void ComebackAction::OnStop() {
    auto unit = Self();
    if (!unit) return;
    // Must come before isMoving is cleared, or the last frame's step would be skipped and
    // destination left stale.
    CalculatePosition(*unit);
    unit->coming = 0;
    // Stopped early, the walk is ended for listeners at the spot reached. A unit with Reverse that
    // completed the walk is turned round instead.
    if (Now() < endMoveTime) {
        if (unit->OnMovePositionChanged.HasSubscribers())
            unit->OnMovePositionChanged(*unit, destination.first, destination.second, 0.0f, true, 0);
    } else if (unit->Attribute(Entites::Unit::Code::Reverse) == 1 && isMoving) {
        unit->SetFlip(!unit->Flip);
    }
    unit->SetBackToDefaultPosition();
    unit->InUsingState = false;
    isMoving = false;
}

// ---- conditions ----

bool InReach::Check(Entites::Unit& unit) {
    const auto& usable = unit.CurrentUsable();
    const auto target = unit.CurrentTarget();
    if (!usable || !target) return false;
    // A range of 20 or more counts as reaching everything, and a unit always reaches itself, so
    // neither case needs a walk.
    if (usable->Range >= 20.0f || target.get() == &unit) return true;
    const auto [x, y] = FollowDestination(unit, *target, *usable);
    return Distance(unit.PosX, unit.PosY, x, y) < 0.5f;
}

bool CastEnded::Check(Entites::Unit& unit) { return Now() >= unit.CastEndTime; }
bool AtHome::Check(Entites::Unit& unit) { return unit.InDefaultPosition(); }
bool Dead::Check(Entites::Unit& unit) { return unit.IsDead; }

}  // namespace Server

bool Freezed::Check(Entites::Unit& unit) { return unit.Immobilized(); }
bool Interrupted::Check(Entites::Unit& unit) { return unit.Interrupted(); }
bool SkillUsed::Check(Entites::Unit& unit) {
    auto target = unit.CurrentTarget();
    return unit.CurrentUsable() && target && !target->IsDead;
}
bool ConsumableUsed::Check(Entites::Unit&) { return false; }
bool JoystUsed::Check(Entites::Unit& unit) { return unit.joystUse; }
