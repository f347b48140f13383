#pragma once
// What the effect behaviours share: the one-shot step on the frame clock,
// follow-up applications by game-data UID, the replacement rules, the
// two-step opposite cancel, the hit mark, the numeric rules, the status
// change with its undo, and routines that outlive their behaviour.

#include "battle/combat.h"
#include "battle/effect_controller.h"

#include "platform/net/connection_fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IEvent;
namespace Entites {
class Proxy;
}
namespace Models {
class Attribute;
class CombatAttribute;
class Battle;
}  // namespace Models

namespace Controllers::Effects {

using UnitPtr = std::shared_ptr<Entites::Unit>;

// The frame clock; a time has passed when it is strictly earlier than now.
float Now();
inline bool Passed(float time) { return time < Now(); }

// A step that runs once, after its time.
struct Step {
    float at = 0;
    bool done = false;

    void Schedule(float delay) { at = Now() + delay; }
    bool Due() const { return !done && Passed(at); }
};

// A follow-up row: the first Effects row with the UID (ordinal). Each class
// keeps one as a static; the row itself is looked up at every use, since the
// game data may be replaced.
class FollowUp {
public:
    explicit FollowUp(std::string uid) : uid_(std::move(uid)) {}

    const Definitions::Effect* Row() const;
    const std::string& UID() const { return uid_; }

    // Nothing is applied when the game data has no such row.
    void Apply(const UnitPtr& target, const UnitPtr& autor, std::int32_t value, std::int32_t secondValue,
               float duration) const;
    void Apply(const UnitPtr& target, const UnitPtr& autor, std::int32_t value, std::int32_t secondValue,
               Definitions::DamageCode damageCode, std::vector<Definitions::ElementCode> elements,
               Definitions::AttributeCode depended, float duration) const;

private:
    std::string uid_;
};

// The stronger wins: Duration × Value as floats, strictly; a tie keeps the
// running one.
bool Stronger(const Models::Effect& fresh, const Models::Effect& running);

// A status cancelled by its opposite: the active one found by UID, then the
// first running application of that ID (which may be another one).
void CancelOpposite(const UnitPtr& target, const std::string& uid);

// The hit mark on a unit: facing opposite to the author, not looped, lift -1.
void HitMark(Entites::Unit& unit, const Entites::Unit& author, std::uint8_t spineEffect);
void FloorMark(Entites::Unit& unit, const Entites::Unit& author, std::uint8_t floorEffect);

// Ends the author's use of its usable: no current usable, no target.
void ClearAction(const EffectController& behaviour);

// Numeric rules.
std::int32_t PercentOf(std::int32_t attribute, std::int32_t percent);  // rounded up from the float
std::int32_t HalfToEven(float value);
std::int32_t Truncated(float value);
// ceil(percent / 100 × attribute) in single precision, in that order: 15 %
// of 100 gives 16, since 0.15f × 100 lies above 15.
std::int32_t ShareUp(std::int32_t percent, std::int32_t attribute);
// trunc(percent / 100 × attribute) in single precision.
std::int32_t ShareDown(std::int32_t percent, std::int32_t attribute);
// a + b, saturated.
std::int32_t Sum(std::int32_t a, std::int64_t b);

// The combat rules of the running role, or null.
Managers::Combat* Rules();
// A hit or heal of value (formed wide) with the effect's codes.
Managers::Combat::DamageSettings SettingsOf(const Models::Effect& model, std::int64_t value);

// The units of the unit's battle whose |PosX - x| < dx and |PosY - y| < dy,
// in the battle's list order, the dead included; keep filters further.
std::vector<UnitPtr> UnitsInBox(const Entites::Unit& of, float x, float y, float dx, float dy,
                                const std::function<bool(const Entites::Unit&)>& keep = nullptr);

// Weak handles of units, as the mass hit takes them.
using UnitHandles = Managers::Combat::UnitHandles;
UnitHandles Handles(const std::vector<UnitPtr>& units);
// The units of the unit's battle that keep holds for, in list order.
UnitHandles UnitsWhere(const Entites::Unit& of, const std::function<bool(const Entites::Unit&)>& keep);

// The enemy team's first and second spawn points in the configuration of
// the author's battle (Point21 and Point22 for team 1, else Point11 and
// Point12), and the area line 2 units nearer to x = 0 than the first.
struct EnemySpawnPoints {
    float point1[2] = {0, 0}, point2[2] = {0, 0};
    bool found = false;

    // Without a configuration, or with a point lacking x or y, nothing is
    // found and one warning names the configuration row.
    static EnemySpawnPoints Of(const Entites::Unit& author);

    float Line() const { return point1[0] > 0 ? point1[0] - 2.0f : point1[0] + 2.0f; }
    // An enemy of team beyond the line; nobody when nothing was found.
    bool Beyond(const Entites::Unit& unit, std::uint8_t team) const;
    // Facing left exactly when the second point lies left of the default place.
    void Turn(Entites::Unit& author) const;
};

// The damage-record switch: on once limit × Health < Damage taken, off once
// limit × Health > Damage, compared in floats at every change of the damage
// taken (and once at once). The subscription stays with the unit and holds
// only shared state and weak handles.
void DamageRecordSwitch(Entites::Unit& unit, float limit, std::function<void(Entites::Unit&, bool on)> toggle);

// The darkness weapon's bleeding after a strike: a draw of 1..99 below the
// author's chance applies "BleedingEffect" of its value and duration.
void DarknessBleed(const UnitPtr& author, const UnitPtr& target);

// A thrown strike's schedule: released when the wind-up ends, struck once
// the travel time has passed. The strike is tested before the release in a
// tick, so it falls one tick after the release at the earliest.
struct ThrowSchedule {
    static constexpr float Speed = 437.0f;

    float endAnimationTime = 0, destinationTime = 0, applyEffectTime = 0;
    float startPos[2] = {0, 0}, endPos[2] = {0, 0};
    bool isCompleted1 = false, isProjectileThrowed = false, isCompleted2 = false;

    void Begin(float animationTime, const Entites::Unit& from, const Entites::Unit& to, float speed = Speed);
    bool StrikeDue() const { return Passed(applyEffectTime) && isProjectileThrowed && !isCompleted2; }
    // An interrupted thrower gives the wind-up up for good.
    void Release(bool interrupted);
};

// A move of one unit on the server over a fixed time; clients are told once
// at its start, and again with the unit's place when it stops early.
struct TimedMove {
    float destination[2] = {0, 0}, currentPosition[2] = {0, 0};
    float moveTime = 0, endMoveTime = 0;

    // moveTime = distance / speed, from now.
    void Plan(float speed);
    // Moves the unit its share of the way left: t = clamp01(dt / (left + dt));
    // false, without moving, once the time is up.
    bool Advance(Entites::Unit& unit) const;
    void Announce(Entites::Unit& unit, std::int32_t runBack) const;
    // When stopped before the arrival: the unit's place, at once.
    void Settle(Entites::Unit& unit, std::int32_t runBack) const;
};

// Runs action after the delay on the process root; the action must hold
// only shared state, never the behaviour, which may be gone by then.
void After(float seconds, std::function<void()> action);
// The same, one frame later.
void NextFrameThen(std::function<void()> action);

// A status change: made at the start, undone once at the finish or cancel.
class StatusChange : public EffectController {
public:
    void Start() override { Change(); }
    void Finish() override;
    void Cancel() override { Finish(); }

protected:
    virtual void Change() = 0;
    virtual void Undo() = 0;

private:
    bool undone_ = false;
};

// The unit's record of the code; created with 0 when asked and missing.
std::shared_ptr<Models::Attribute> AttributeRecord(Entites::Unit& unit, Definitions::AttributeCode code, bool create);
std::shared_ptr<Models::CombatAttribute> CombatRecord(Entites::Unit& unit, Definitions::CombatAttributeCode code,
                                                      bool create);

// A heal of n before the amplifiers: the effect's damage code, no elements,
// no attribute.
Managers::Combat::DamageSettings FlatSettings(Definitions::DamageCode code, std::int64_t n);

// The light heal: a light projectile to the receiver, flight = distance ×
// 0.125 + 1.0; the flat heal lands after flight / 1.3, on a receiver still
// there (a dead one gets nothing from the rules).
void LightHeal(const UnitPtr& author, const UnitPtr& receiver, std::int32_t amount, Definitions::DamageCode code);

// The most wounded ally: the author first, then the living units of its team
// in list order; strictly more damage taken replaces, so the author and the
// earlier unit win ties.
UnitPtr MostWoundedAlly(const UnitPtr& author);
// Heals that choice with amount: nothing when it is unhurt, at once when it
// is the author, else by the light heal.
void HealMostWounded(const UnitPtr& author, std::int32_t amount, Definitions::DamageCode code);

// A watcher of a unit's health changes. It runs inside OnHealthChanged,
// before the unit's death is decided, so a heal there saves it. fire answers
// whether the watcher is spent; a spent watcher detaches itself. It outlives
// the behaviour that set it and holds no handle of its unit.
void WatchHealth(Entites::Unit& unit, std::function<bool(Entites::Unit&)> fire);

// The first proxy whose avatar is the effect's author, or null.
std::shared_ptr<Entites::Proxy> FindAuthorProxy(const Models::Effect& model);
// The proxy of the battle's first player unit, or null.
std::shared_ptr<Entites::Proxy> FindPlayerProxy(const Models::Battle& battle);
// A fresh event from make for every connection of the proxy's party, in
// party order; nothing without a current character.
void BroadcastToParty(const Entites::Proxy& proxy, const std::function<std::unique_ptr<IEvent>()>& make);
// The room object's animation (objID 0) to the party of the proxy.
void RoomObjectAnimation(const Entites::Proxy& proxy, std::int16_t typo, std::int16_t dir, float delay);
// The event to one connection; nothing without one.
void SendTo(const Net::ConnectionPtr& connection, const IEvent& event);

}  // namespace Controllers::Effects
