/*
 * Carries out the unit and room events on the client by passing their fields to the visualizers,
 * the room controller, a widget or a scene object. Events that need a manager, the GUI or a room
 * do nothing when it is absent. The second-life flash and the shield speed go through static
 * members and need no such check.
 */
#include "battle/messages/unit_events.h"

#include "client/battle/room_controller.h"
#include "client/battle/room_object_animation.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/windows/overlayer_window_controller.h"
#include "core/app.h"
#include "platform/scene/world.h"

namespace {

Managers::Visualizers* Visuals() { return App::Manager<Managers::Visualizers>(); }

}  // namespace

void HideUnitEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->HideCharacter(UnitID);
}

void UpdateUnitEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->UpdateUnit(UnitId, PosX, PosY, dead);
}

void TeleportUnitEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->TeleportChar(UnitID, xdest, ydest);
}

void FakeMoveEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->FakeMoveCharacter(id, {dx, dy});
}

void SecondLifeEvent::Execute() { Windows::OverlayerWindowController::Blink("white", 1.25f); }

// accel is static, so the value stays in force until another event overwrites it.
void ShieldAccEvent::Execute() { Widgets::UltimateSkillWidgetView::accel = acc; }

void ChangeBattleBackgroundEvent::Execute() {
    if (auto* room = RoomController::Instance) room->SetCurrentBackground(Background);
}

// The target is found by its component type, not by objID. An absent component or a typo outside 0
// to 2 leaves the room unchanged.
void RoomObjAnimationEvent::Execute() {
    auto& world = Scene::World::Instance();
    if (typo == 0) {
        if (auto* changer = world.FindObjectOfType<ChangeAnimation>()) changer->DoAnimate();
    } else if (typo == 1) {
        if (auto* setter = world.FindObjectOfType<SetAnimation>()) setter->DoAnimate(dir);
    } else if (typo == 2) {
        if (auto* setter = world.FindObjectOfType<SetAnimation>()) {
            // The turn comes before the fade-in, so the object already faces dir when it appears.
            setter->DoFlip(dir);
            setter->Unfade(delay);
        }
    }
}

// A freeze of 1.5 seconds is stored as 150; Execute turns it back before calling the panel.
FreezeRoomObjectEvent::FreezeRoomObjectEvent(float duration) : Duration(Wire::ToHundredths(duration)) {}

void FreezeRoomObjectEvent::Execute() {
    if (auto* gui = App::GUI()) gui->BattleRoomSkillsWidget->FreezeObjectSkill(Wire::FromHundredths(Duration));
}

// The class info is built on the first call and shared by later ones, so returned references stay
// valid.
const Reflect::ClassInfo& HideSkillEvent::StaticClass() {
    using ReflectSelf = HideSkillEvent;
    static const Reflect::ClassInfo info = Reflect::Detail::MakeClass<HideSkillEvent>("HideSkillEvent", false, {FIELD(SkillID)});
    return info;
}

void HideSkillEvent::Execute() {
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->ClearSkill(SkillID);
}
