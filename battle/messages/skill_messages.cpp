/*
 * Applies decoded usable, interruption, immortality and orientation messages to the client's
 * battle scene and panels. The handlers are static and take the message by reference; they reach
 * the Visualizers manager, the GUI or the lobby through App at the moment of the call. Where one
 * of these is absent, its share of the work is skipped and the rest still runs. Cooldowns and
 * freezes end in one of three panels, while unit states go to the visualizers by UnitID.
 */
#include "battle/messages/skill_messages.h"

#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "diagnostics/analytics_controller.h"

namespace {

Managers::Visualizers* Visuals() { return App::Manager<Managers::Visualizers>(); }

// Undoes the conversion made when the message was built: 250 becomes 2.5.
float FromHundredths(std::int16_t value) { return Wire::FromHundredths(value); }

// Every character visual ends its local preview of a skill.
void EndSkillPreviews(Managers::Visualizers& visuals) {
    for (const auto& visual : visuals.Units) {
        // Units can hold visuals of other types; the cast gives null for them and they are
        // skipped.
        auto* unit = dynamic_cast<Entites::UnitVisualizer*>(visual.get());
        if (!unit) continue;
        unit->currentSkill = 0;
        unit->mockState = Managers::Visualizers::MockSkillState::Final;
        // Stops a routine only if one is held, then empties the handle so that a later call does
        // not stop the same routine again.
        if (unit->runC) AppController::Stop(unit->runC);
        unit->runC = {};
    }
}

// Takes the animation and the flag as arguments rather than reading them from the message, because
// NoAnimExecute gives the animation byte another meaning.
void Interrupt(const InterruptedUnitFields& m, Managers::Visualizers::Animations animation, bool interrupted) {
    if (auto* visuals = Visuals()) visuals->SetInterrupt(m.UnitID, animation, interrupted, m.inUsing);
}

void Immortal(const ImmortalUnitFields& m, bool immortal) {
    if (auto* visuals = Visuals()) visuals->SetUnitImmortal(m.UnitID, immortal);
}

}  // namespace

// Target marks and local previews are cleared before the cooldown starts on the skills panel. The
// analytics call depends on lastSkillResp being positive and on nothing in the message.
void UseSkillFields::Execute(const UseSkillFields& m) {
    Log::Info("Execute target {}", m.SkillID);
    if (AnalyticsController::lastSkillResp > 0) AnalyticsController::SendSkill();
    if (auto* visuals = Visuals()) {
        visuals->ClearTargets();
        EndSkillPreviews(*visuals);
    }
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->SetCooldown(m.SkillID, m.CurrentTime, m.TotalTime, m.reduc);
}

// Clears the target marks even without a GUI, but leaves running previews alone. The selection is
// dropped in all three panels, since the choice may have been made in another one.
void UseSkillFields::RoomSkillExecute(const UseSkillFields& m) {
    if (auto* visuals = Visuals()) visuals->ClearTargets();
    auto* gui = App::GUI();
    if (!gui) return;
    gui->BattleRoomSkillsWidget->SetCooldown(m.SkillID, m.CurrentTime, m.TotalTime);
    gui->BattleItemsWidget->ClearSelect();
    gui->BattleSkillsWidget->ClearSelect();
    gui->BattleRoomSkillsWidget->ClearSelect();
}

void UseConsumableEvent::Execute(const UseConsumableEvent& m) {
    if (auto* gui = App::GUI()) {
        gui->BattleItemsWidget->UpdateAmount(m.Skill, m.Amount);
        gui->BattleItemsWidget->SetCooldown(m.Skill, FromHundredths(m.CurrentTime), FromHundredths(m.TotalTime),
                                            false);
    }
    // Counts one use per message, whether or not a GUI exists.
    if (auto* lobby = App::Manager<Managers::Lobby>()) ++lobby->consUse;
}

void FreezeSkillFields::SkillExecute(const FreezeSkillFields& m) {
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->FreezeSkill(m.ID, FromHundredths(m.Duration));
}

void FreezeSkillFields::ItemExecute(const FreezeSkillFields& m) {
    if (auto* gui = App::GUI()) gui->BattleItemsWidget->FreezeSkill(m.ID, FromHundredths(m.Duration));
}

void FreezeSkillFields::RoomSkillExecute(const FreezeSkillFields& m) {
    if (auto* gui = App::GUI()) gui->BattleRoomSkillsWidget->FreezeSkill(m.ID, FromHundredths(m.Duration));
}

void InterruptedUnitFields::StartAnimExecute(const InterruptedUnitFields& m) {
    Interrupt(m, m.interruptAnimation, true);
}

void InterruptedUnitFields::StopAnimExecute(const InterruptedUnitFields& m) {
    Interrupt(m, m.interruptAnimation, false);
}

// The byte is a flag here, so it is compared with None instead of being passed on: 1 differs from
// None and sets the interruption, 0 equals None and lifts it. This relies on None having the value
// 0.
void InterruptedUnitFields::NoAnimExecute(const InterruptedUnitFields& m) {
    Interrupt(m, Animations::None, m.interruptAnimation != Animations::None);
}

void ImmortalUnitFields::ShowImmortalExecute(const ImmortalUnitFields& m) { Immortal(m, true); }
void ImmortalUnitFields::CancelImmortalExecute(const ImmortalUnitFields& m) { Immortal(m, false); }

void InvertFields::SimpleExecute(const InvertFields&) {
    if (auto* visuals = Visuals()) visuals->InvertScene = false;
}

void InvertFields::InvertExecute(const InvertFields&) {
    if (auto* visuals = Visuals()) visuals->InvertScene = true;
}
