#pragma once
// The effect manager: every running effect behaviour of every battle on the
// server, in start order. It decides whether a new effect starts, replaces a
// running one or is dropped, counts the running ones down each frame, and
// connects each to its author's use of usables and to the combat events.

#include "battle/effect_controller.h"
#include "core/manager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Entites {
class IUsable;
class Unit;
}  // namespace Entites

namespace Managers {

class Effects : public IManager {
public:
    using Behaviour = std::shared_ptr<Controllers::EffectController>;
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using Elements = std::vector<::Definitions::ElementCode>;

    void Init() override { container.emplace(); }
    // Drops every running behaviour without finishing or cancelling it.
    void Uninit() override;
    bool Ready() override { return container.has_value(); }

    // The usable's effect on the target, by the author.
    void Apply(const UnitPtr& target, const UnitPtr& autor, const std::shared_ptr<Entites::IUsable>& skill,
               bool replaceExist);
    void Apply(const ::Definitions::Effect& effect, const UnitPtr& target, const UnitPtr& autor, std::int32_t value,
               std::int32_t secondValue, float duration, bool passive, bool replaceExist);
    void Apply(const ::Definitions::Effect& effect, const UnitPtr& target, const UnitPtr& autor, std::int32_t value,
               std::int32_t secondValue, ::Definitions::DamageCode damageCode, Elements elements,
               ::Definitions::AttributeCode depended, float duration, bool passive, bool replaceExist);
    void Apply(const std::shared_ptr<Models::Effect>& effect, bool replaceExist);

    // Lookups: the first match in start order.
    std::shared_ptr<Models::Effect> GetEffect(const UnitPtr& target, const std::string& effectUID,
                                              bool activeOnly) const;
    Behaviour GetEffectController(const UnitPtr& target, const std::string& effectUID, bool activeOnly) const;
    std::vector<Behaviour> GetEffects(const UnitPtr& target, const std::string& effectUID) const;

    void CancelEffect(const UnitPtr& target, std::int32_t effectID, bool forceCancel);
    void CancelEffect(const std::shared_ptr<Models::Effect>& effect);
    void CancelEffects(const UnitPtr& unit);
    void CancelEffect(const UnitPtr& target, const std::string& effectUID);
    void CancelEffectsAll(const UnitPtr& unit);

    void Tick();

    void EffectStartHandler(const Behaviour& behaviour);
    void EffectTickHandler(const Behaviour& behaviour);
    void EffectFinishHandler(const Behaviour& behaviour);
    void EffectCancelHandler(const Behaviour& behaviour);

    // Absent before Init and after Uninit.
    std::optional<std::vector<Behaviour>> container;

    REFLECT(Effects, "Managers.Effects")

private:
    void CountDebuff(const ::Definitions::Effect& effect, const UnitPtr& autor) const;
    bool Remove(const Behaviour& behaviour);
    void Subscribe(const Behaviour& behaviour);
    void Unsubscribe(const Behaviour& behaviour);
    // The first running behaviour on that target that matches, in start order.
    template <class P>
    Behaviour First(const UnitPtr& target, P match) const;
    // The running behaviours on that target, in start order.
    const std::vector<Behaviour>* On(const UnitPtr& target) const;

    // The same behaviours by target: lookups look only at their target's
    // share instead of every battle's. Keyed by the control block, so a gone
    // unit's entry is never mistaken for a new unit at the same address.
    std::map<std::weak_ptr<Entites::Unit>, std::vector<Behaviour>, std::owner_less<>> byTarget;
};

}  // namespace Managers
