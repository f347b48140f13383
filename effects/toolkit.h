#pragma once
// What the effect behaviours share: the one-shot step on the frame clock,
// follow-up applications by game-data UID, the replacement rules, the
// two-step opposite cancel, the hit mark, the numeric rules, the status
// change with its undo, and routines that outlive their behaviour.

#include "battle/effect_controller.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Runs action after the delay on the process root; the action must hold
// only shared state, never the behaviour, which may be gone by then.
void After(float seconds, std::function<void()> action);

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

}  // namespace Controllers::Effects
