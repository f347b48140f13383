/*
 * Turns decoded unit messages into calls on the visualizers, the camera and the items panel. The
 * public handlers of a family are one-line variants that fix a flag or mode and pass the message
 * to a shared helper, which looks up the manager and does nothing without it.
 */
#include "battle/messages/unit_messages.h"

#include "client/battle/camera_controller.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "core/app.h"

namespace {

Managers::Visualizers* Visuals() { return App::Manager<Managers::Visualizers>(); }

float FromHundredths(std::int16_t value) { return Wire::FromHundredths(value); }

// run and mode are independent: run and flight share mode 0, a run back is run with mode 1, a jump
// is mode 2 without run. A PosX of 1250 becomes 12.5.
void Move(const MoveUnitFields& m, bool run, int mode) {
    if (auto* visuals = Visuals())
        visuals->StartMoveCharacter(m.UnitID, {FromHundredths(m.PosX), FromHundredths(m.PosY)},
                                    FromHundredths(m.Time), run, mode);
}

// Both damage handlers end here, so direct damage and damage over time update the visual in the
// same way.
void ChangeHealth(const ChangeHealthUnitFields& m) {
    if (auto* visuals = Visuals()) visuals->ChangeHealth(m.UnitID, m.Health, m.TotalDamage, m.Shield);
}

void Flip(const FlipUnitFields& m, bool facingLeft) {
    if (auto* visuals = Visuals()) visuals->FlipCharacter(m.UnitID, facingLeft);
}

void Animate(const SetUnitAnimationFields& m, bool loop) {
    if (auto* visuals = Visuals()) visuals->SetAnimation(m.UnitID, m.Animation, loop);
}

}  // namespace

void ChangeHealthUnitFields::DirectDamageExecute(const ChangeHealthUnitFields& m) { ChangeHealth(m); }
void ChangeHealthUnitFields::DamageOfTimeExecute(const ChangeHealthUnitFields& m) { ChangeHealth(m); }

void FlipUnitFields::SimpleExecute(const FlipUnitFields& m) { Flip(m, false); }
void FlipUnitFields::FacingLeftExecute(const FlipUnitFields& m) { Flip(m, true); }

void SetUnitAnimationFields::SimpleExecute(const SetUnitAnimationFields& m) { Animate(m, false); }
void SetUnitAnimationFields::LoopExecute(const SetUnitAnimationFields& m) { Animate(m, true); }

void MoveUnitFields::RunExecute(const MoveUnitFields& m) { Move(m, true, 0); }
void MoveUnitFields::FlightExecute(const MoveUnitFields& m) { Move(m, false, 0); }
void MoveUnitFields::RunBackExecute(const MoveUnitFields& m) { Move(m, true, 1); }
void MoveUnitFields::JumpExecute(const MoveUnitFields& m) { Move(m, false, 2); }

void HideChainEvent::Execute(const HideChainEvent& m) {
    if (auto* visuals = Visuals()) visuals->HideChain(m.AuthorID, m.TargetID);
}

// The message has no data, so every shake uses these same three values.
void ShakeScreenEvent::Execute(const ShakeScreenEvent&) { CameraController::Shaker(1.5f, 1.0f, 1.0f); }

void HideConsumablesEvent::Execute(const HideConsumablesEvent&) {
    if (auto* gui = App::GUI()) gui->BattleItemsWidget->Clear();
}
