#include "effects/toolkit.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/numeric.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/routine/task.h"

#include <cmath>

namespace Controllers::Effects {

namespace {

Task Delayed(float seconds, std::function<void()> action) {
    co_await Seconds(seconds);
    if (action) action();
}

}  // namespace

float Now() { return Engine::Instance().TimeF(); }

const Definitions::Effect* FollowUp::Row() const {
    const auto* document = App::Definitions();
    return document ? document->EffectByUID(uid_) : nullptr;
}

void FollowUp::Apply(const UnitPtr& target, const UnitPtr& autor, std::int32_t value, std::int32_t secondValue,
                     float duration) const {
    const auto* row = Row();
    auto* effects = App::Manager<Managers::Effects>();
    if (row && effects) effects->Apply(*row, target, autor, value, secondValue, duration, false, true);
}

void FollowUp::Apply(const UnitPtr& target, const UnitPtr& autor, std::int32_t value, std::int32_t secondValue,
                     Definitions::DamageCode damageCode, std::vector<Definitions::ElementCode> elements,
                     Definitions::AttributeCode depended, float duration) const {
    const auto* row = Row();
    auto* effects = App::Manager<Managers::Effects>();
    if (row && effects)
        effects->Apply(*row, target, autor, value, secondValue, damageCode, std::move(elements), depended, duration,
                       false, true);
}

bool Stronger(const Models::Effect& fresh, const Models::Effect& running) {
    return fresh.Duration * static_cast<float>(fresh.Value) > running.Duration * static_cast<float>(running.Value);
}

void CancelOpposite(const UnitPtr& target, const std::string& uid) {
    auto* effects = App::Manager<Managers::Effects>();
    if (!effects) return;
    if (auto found = effects->GetEffect(target, uid, true)) effects->CancelEffect(target, found->ID, false);
}

void HitMark(Entites::Unit& unit, const Entites::Unit& author, std::uint8_t spineEffect) {
    unit.ShowSpineEffect(spineEffect, !author.Flip, false, -1.0f, false, 0);
}

void FloorMark(Entites::Unit& unit, const Entites::Unit& author, std::uint8_t floorEffect) {
    unit.ShowFloorSpineEffect(floorEffect, !author.Flip, false, -1.0f, false, 0);
}

void ClearAction(const EffectController& behaviour) {
    if (auto author = behaviour.Autor()) author->SetAction(nullptr, nullptr);
}

std::int32_t PercentOf(std::int32_t attribute, std::int32_t percent) {
    return Numeric::TruncSaturated(
        std::ceil(static_cast<double>(static_cast<float>(attribute) * static_cast<float>(percent) / 100.0f)));
}

std::int32_t HalfToEven(float value) { return Numeric::RoundSaturated(value); }

std::int32_t Truncated(float value) { return Numeric::TruncSaturated(value); }

void After(float seconds, std::function<void()> action) { AppController::Run(Delayed(seconds, std::move(action))); }

void StatusChange::Finish() {
    if (undone_) return;
    undone_ = true;
    Undo();
}

}  // namespace Controllers::Effects
