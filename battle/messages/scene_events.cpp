/*
 * Carries out one-off scene events, each on a single target; a missing GUI, sound trigger or scene
 * leaves everything on screen as it was.
 */
#include "battle/messages/scene_events.h"

#include "battle/messages/client_scene.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "platform/log/log.h"

void AddConsumableEvent::Execute() {
    Log::Info("we are adding consumable");
    if (auto* gui = App::GUI()) gui->BattleItemsWidget->SetSkill(Skill, Amount);
}

// Overwrites the shared time instead of adding to it: 2 and then 3 leave 3, not 5.
void AddTimeEvent::Execute() { Movable::canUse = tm; }

void BossMusicEvent::Execute() {
    if (auto* trigger = BattleClient::SoundTrigger("boss")) trigger->ForceTrigger(par, false, 0);
}

void BoxCreationEvent::Execute() {
    auto* visuals = BattleClient::Visuals();
    if (!visuals) return;
    // Any other typo does nothing.
    if (typo == 1)
        visuals->ExplodeBox();
    else if (typo == 0)
        visuals->CreateBox();
}
