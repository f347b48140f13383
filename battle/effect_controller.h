#pragma once
// The base of every effect behaviour: one object per applied effect, driven
// by the effect manager from its start to its finish or cancel.

#include "battle/combat.h"
#include "battle/models/effect.h"
#include "platform/event/multicast.h"
#include "platform/reflect/reflect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Entites {
class IUsable;
class Unit;
}  // namespace Entites

class IEffectContoller {
public:
    virtual ~IEffectContoller() = default;
    virtual void Start() = 0;
    virtual void Tick() = 0;
    virtual void Finish() = 0;
};

namespace Controllers {

class EffectController : public Reflect::Object, public IEffectContoller {
public:
    using Unit = Entites::Unit;
    using UnitPtr = std::shared_ptr<Entites::Unit>;

    static constexpr float ThrowAnimationTime = 0.3f;

    // Which handlers a class overrides; the manager attaches only those.
    enum HandlerBits : std::uint8_t {
        ApplyEffect = 1,
        DealDamage = 2,
        DealMassDamage = 4,
        Heal = 8,
        AllHandlers = 15,
    };

    std::shared_ptr<Models::Effect> Model;

    void Start() override {}
    void Tick() override {}
    virtual void EndAction();
    void Finish() override {}
    virtual void Cancel();
    // effect: the running one the new application would replace.
    virtual bool CheckReplace(const Models::Effect& effect);
    virtual void OnApplyEffectHandler(const std::shared_ptr<Entites::IUsable>& skill);
    // Called for the hits its own unit (Autor) deals or takes, and the mass
    // hits it deals: the manager does not call it for other units' hits.
    virtual void OnDealDamageHandler(const UnitPtr& author, const UnitPtr& target, std::int32_t damage,
                                     Managers::Combat::DamageSettings& settings);
    virtual void OnDealMassDamageHandler(const UnitPtr& author, const std::vector<UnitPtr>& targets,
                                         Definitions::DamageCode damageCode,
                                         const std::vector<Definitions::ElementCode>& elementCode);
    virtual void OnHealHandler(const UnitPtr& author, const UnitPtr& target, Definitions::DamageCode damageCode,
                               const std::vector<Definitions::ElementCode>& elementCode);

    // The model's units, null when gone.
    UnitPtr Autor() const { return Model ? Model->Autor.lock() : nullptr; }
    UnitPtr Target() const { return Model ? Model->Target.lock() : nullptr; }

    // Whether the unit is the model's target or author, without taking a
    // handle: the handlers see every hit of the server.
    bool IsTarget(const UnitPtr& unit) const { return Model && Same(Model->Target, unit); }
    bool IsAutor(const UnitPtr& unit) const { return Model && Same(Model->Autor, unit); }

    // Set by the registry from the class; all for a class made elsewhere.
    std::uint8_t Handlers = AllHandlers;

    // The manager's bookkeeping of one run.
    struct Run {
        bool started = false;
        bool stopped = false;  // finished or cancelled: never called again
        std::weak_ptr<Unit> useActionSource;
        SubscriptionId useAction = 0, dealDamage = 0, massDamage = 0, heal = 0;
        // Its place in the manager's running list.
        std::size_t slot = 0;
        // Where the effect manager lists it by target, when it has a model
        // (0: the target was gone at the start).
        std::uint64_t target = 0;
    } run;

    REFLECT(EffectController, "Controllers.EffectController")

private:
    static bool Same(const std::weak_ptr<Unit>& handle, const UnitPtr& unit) {
        return unit && !handle.owner_before(unit) && !unit.owner_before(handle) && !handle.expired();
    }
};

}  // namespace Controllers
