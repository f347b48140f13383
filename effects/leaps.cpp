/*
 * Changes unit positions tick by tick and, for the leaps and the shadow step, deals damage as part
 * of the action. The pull and the leaps share one timed move: its positions are filled, it is
 * planned and announced, then advanced on later ticks until its time is up, when the unit is put
 * exactly on the destination. The shadow step plans no such move and works through four scheduled
 * steps instead. Immobilizing the target ends the pull early; interrupting the caster ends a leap
 * or a shadow step.
 */
#include "effects/leaps.h"

#include "battle/entities/unit.h"
#include "core/visual_codes.h"
#include "effects/registry.h"
#include "platform/log/log.h"

#include <memory>

namespace Controllers::Effects {

namespace {

namespace V = VisualCodes;

// Registration happens as a side effect of initialising this constant, which nothing reads. The
// chain stops at the first Register that returns false, leaving the names after it unregistered.
[[maybe_unused]] const bool registered =
    Register<AttractionEffect>("AttractionEffect") && Register<IceJumpEffect>("IceJumpEffect") &&
    Register<AlizeJumpEffect>("AlizeJumpEffect") && Register<ShadowStrikeEffect>("ShadowStrikeEffect");

// Built on the first call and then shared, so it does not depend on the order in which static
// objects are initialised.
const FollowUp& Freezing() {
    static const FollowUp row("FreezingEffect");
    return row;
}

constexpr std::int32_t Flight = 0, Jump = 2;  // runBack of the move event

}  // namespace

bool TimedMover::CalculatePosition(Unit& moved) {
    if (!move.Advance(moved)) return false;
    // Refreshed after the advance, so the stored positions match where the unit now stands.
    UpdatePositions();
    return true;
}

// ---- the pull ----

void AttractionEffect::Start() {
    // Counted rather than set, so that several effects can hold the same target at once; Finish
    // takes this one back.
    if (auto target = Target()) target->InterruptCount(target->InterruptCount() + 1);
    UpdatePositions();
    startAttractingTime = Now() + 0.2f;
}

// Also runs after each advance, so the destination follows a caster who moves or turns during the
// pull. A caster at x 10 with Flip set gives 8, without it 12.
void AttractionEffect::UpdatePositions() {
    auto caster = Autor();
    auto target = Target();
    if (!caster || !target) return;
    move.destination[0] = caster->PosX + (caster->Flip ? -2.0f : 2.0f);
    move.destination[1] = caster->PosY;
    move.currentPosition[0] = target->PosX;
    move.currentPosition[1] = target->PosY;
}

void AttractionEffect::Tick() {
    auto caster = Autor();
    auto target = Target();
    if (!caster || !target) return;
    if (target->Immobilized()) {
        EndAction();
        return;
    }
    if (startAttractingTime > Now()) return;
    // The first tick after the 0.2 s delay only turns the target towards the caster, plans the
    // move and announces it; the advance begins with the next tick.
    if (!startAttracting) {
        target->SetFlip(target->PosX > caster->PosX);
        move.Plan(FlightSpeed);
        target->SetInterrupt(Entites::UnitCodes::Flight, true);
        move.Announce(*target, Flight);
        startAttracting = true;
        return;
    }
    if (CalculatePosition(*target)) return;
    // The last advance need not end exactly on the spot, so the target is snapped to it.
    target->PosX = move.destination[0];
    target->PosY = move.destination[1];
    UpdatePositions();
    EndAction();
}

void AttractionEffect::Finish() {
    auto target = Target();
    if (!target) return;
    target->InterruptCount(target->InterruptCount() - 1);
    target->SetInterrupt(Entites::UnitCodes::Flight, false);
    move.Settle(*target, Flight);
}

// ---- the leaps ----

void Leap::Start() {
    auto caster = Autor();
    if (!caster) return;
    // The skill point is only the default; GetPosition replaces it when there is a target or an
    // enemy near the point.
    move.destination[0] = caster->SkillPosX;
    move.destination[1] = caster->SkillPosY;
    UpdatePositions();
    GetPosition(*caster, Target());
    caster->SetFlip(move.destination[0] < move.currentPosition[0]);
    // Plan comes after both positions are set, and before endMoveTime is read for the duration
    // below.
    move.Plan(FlightSpeed);
    // It lives 0.1 s past the planned arrival.
    Model->Duration = (move.endMoveTime - Now()) + 0.1f;
    move.Announce(*caster, Jump);
}

// Leaves the destination alone, unlike the pull: the landing spot is fixed in Start even if the
// target walks away.
void Leap::UpdatePositions() {
    if (auto caster = Autor()) {
        move.currentPosition[0] = caster->PosX;
        move.currentPosition[1] = caster->PosY;
    }
}

// A target other than the caster wins, and the landing spot is 1.5 in front of it, by its own
// facing. Otherwise the first enemy found around the skill point is taken, and with none there the
// destination stays as it was.
void Leap::GetPosition(const Unit& caster, const UnitPtr& target) {
    if (target && target.get() != &caster) {
        move.destination[0] = target->PosX + (target->Flip ? -1.5f : 1.5f);
        move.destination[1] = target->PosY;
        return;
    }
    const auto team = caster.Team;
    const auto near = UnitsInBox(caster, caster.SkillPosX, caster.SkillPosY, 2.0f, 2.0f,
                                 [team](const Unit& unit) { return unit.Team != team; });
    if (near.empty()) return;
    const auto& first = *near.front();
    // Here the caster's side decides, not the enemy's facing: from x 0 to an enemy at 5 the leap
    // lands at 3.5, from x 9 at 6.5.
    move.destination[0] = first.PosX + (first.PosX > caster.PosX ? -1.5f : 1.5f);
    move.destination[1] = first.PosY;
}

void Leap::Tick() {
    auto caster = Autor();
    if (!caster || !Target()) return;
    if (caster->Interrupted()) {
        EndAction();
        return;
    }
    // A leap that does not freeze stays alive after landing, and this keeps it from striking
    // again.
    if (completed) return;
    if (CalculatePosition(*caster)) {
        Log::Info("{} {}", caster->PosX, caster->PosY);
        return;
    }
    Land(*caster);
}

void Leap::Land(Unit& caster) {
    completed = true;
    caster.PosX = move.destination[0];
    caster.PosY = move.destination[1];
    UpdatePositions();
    const auto team = caster.Team;
    const auto struck = UnitsInBox(caster, move.destination[0], move.destination[1], 4.0f, 3.0f,
                                   [team](const Unit& unit) { return unit.Team != team; });
    caster.SetAnimation(static_cast<std::uint8_t>(V::Animations::Landing), false);
    HitMark(caster, caster, static_cast<std::uint8_t>(V::SpineEffects::ice_landing));
    const auto self = caster.shared_from_this();
    // Handles taken before the first blow: a unit gone since is skipped.
    const std::vector<std::weak_ptr<Unit>> handles(struck.begin(), struck.end());
    for (const auto& handle : handles) {
        auto unit = handle.lock();
        if (!unit) continue;
        auto settings = SettingsOf(*Model, Model->Value);
        if (auto* combat = Rules()) combat->DealDirectDamage(self, unit, settings, [](std::int32_t) {});
        // FullDuration, because Start has overwritten Duration with the flight time.
        if (freezes_ && !unit->IsImmortal()) Freezing().Apply(unit, self, 2, 0, Model->FullDuration);
    }
    // Without freezing the effect is left to run out its 0.1 s past arrival; the freezing leap
    // closes at once.
    if (!freezes_) return;
    Finish();
    EndAction();
}

void Leap::Finish() {
    ClearAction(*this);
    if (auto caster = Autor()) move.Settle(*caster, Jump);
}

// ---- the shadow step ----

void ShadowStrikeEffect::Start() {
    strike.Schedule(0.8f);
    step.Schedule(0.75f);
    shadow.Schedule(0.5f);
    end.Schedule(1.0f);
    if (auto caster = Autor()) caster->SetAnimation(static_cast<std::uint8_t>(V::Animations::ShadowStrike), false);
}

void ShadowStrikeEffect::Tick() {
    auto caster = Autor();
    auto target = Target();
    if (!caster || !target) return;
    // Whatever is left undone stays undone.
    if (caster->Interrupted()) {
        EndAction();
        return;
    }
    if (strike.Due()) {
        strike.done = true;
        Damage(caster->Flip == target->Flip);
    }
    // Has to stay ahead of the step below, which reads destX and destY: a late tick may find both
    // due at once.
    if (shadow.Due()) {
        shadow.done = true;
        // The far side of the target as seen from the caster: from x 3 to a target at 5 the spot
        // is 7.
        destX = target->PosX + (caster->PosX < target->PosX ? 2.0f : -2.0f);
        destY = target->PosY;
        caster->ShadowMove(destX, destY);
    }
    if (step.Due()) {
        step.done = true;
        caster->PosX = destX;
        caster->PosY = destY;
        caster->OnMovePositionChanged(*caster, destX, destY, 0.0f, false, Flight);
    }
    if (end.Due()) {
        end.done = true;
        EndAction();
    }
}

void ShadowStrikeEffect::Damage(bool doubleDamage) {
    auto caster = Autor();
    auto target = Target();
    auto* combat = Rules();
    if (!caster || !target || !combat) return;
    // Doubled in 64 bits, so a large Value cannot overflow here.
    auto settings = SettingsOf(*Model, doubleDamage ? 2 * static_cast<std::int64_t>(Model->Value) : Model->Value);
    combat->DealDirectDamage(caster, target, settings, [this](std::int32_t amount) {
        // Both are looked up again, since either may be gone by the time the callback runs.
        auto author = Autor();
        auto victim = Target();
        if (!author || !victim) return;
        if (amount > 0) HitMark(*victim, *author, static_cast<std::uint8_t>(V::SpineEffects::blood01));
        DarknessBleed(author, victim);
    });
}

}  // namespace Controllers::Effects
