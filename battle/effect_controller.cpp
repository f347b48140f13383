/*
 * Supplies the defaults for effect behaviours: the event handlers do nothing, cancelling only
 * logs, and a replacement is refused, so the running effect stays.
 */
#include "battle/effect_controller.h"

#include "platform/log/log.h"

namespace Controllers {

void EffectController::EndAction() {
    // The manager finishes an effect left with no duration after its tick, so a call from inside
    // Tick ends it in that same tick.
    if (Model) Model->Duration = 0;
}

void EffectController::Cancel() { Log::Info("Cancel: {}", Model ? Model->UID : std::string()); }

bool EffectController::CheckReplace(const Models::Effect&) { return false; }

void EffectController::OnApplyEffectHandler(const std::shared_ptr<Entites::IUsable>&) {}

void EffectController::OnDealDamageHandler(const UnitPtr&, const UnitPtr&, std::int32_t,
                                           Managers::Combat::DamageSettings&) {}

void EffectController::OnDealMassDamageHandler(const UnitPtr&, const std::vector<UnitPtr>&, Definitions::DamageCode,
                                               const std::vector<Definitions::ElementCode>&) {}

void EffectController::OnHealHandler(const UnitPtr&, const UnitPtr&, Definitions::DamageCode,
                                     const std::vector<Definitions::ElementCode>&) {}

}  // namespace Controllers
