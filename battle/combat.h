#pragma once
// The server's rule book for every hit and heal in a battle. Behaviours
// describe a hit or heal in DamageSettings and call one operation here; the
// result reaches the target through TakeDamage or TakeHeal and is published
// on the three events that running effects listen to.

#include "core/manager.h"
#include "persistence/definitions/enums.h"
#include "platform/event/keyed_multicast.h"
#include "platform/event/multicast.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Random;

namespace Entites {
class Unit;
}

namespace Managers {

class Combat : public IManager {
public:
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using UnitHandles = std::vector<std::weak_ptr<Entites::Unit>>;
    using Elements = std::vector<::Definitions::ElementCode>;

    class DamageSettings {
    public:
        DamageSettings(std::int32_t value, ::Definitions::DamageCode damageCode, Elements elementCode,
                       ::Definitions::AttributeCode dependedStat);

        // The operations that apply the newbie coefficient multiply it in place.
        float Value = 0;
        ::Definitions::DamageCode DamageCode = ::Definitions::DamageCode::None;
        Elements ElementCode;
        ::Definitions::AttributeCode DependedStat = ::Definitions::AttributeCode::None;
        bool IncludeStun = false;
        bool CanKill = true;
        std::function<bool(const Entites::Unit&)> CheckAlwaysCritical;
        bool CanDodge = true;
        float fixHeal = 0;
    };

    // The one predicate every record starts with.
    static bool NeverCritical(const Entites::Unit&) { return false; }

    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    Multicast<const UnitPtr&, const UnitPtr&, std::int32_t, DamageSettings&> OnDealDamage;
    Multicast<const UnitPtr&, const std::vector<UnitPtr>&, ::Definitions::DamageCode, const Elements&> OnDealMassDamage;
    Multicast<const UnitPtr&, const UnitPtr&, ::Definitions::DamageCode, const Elements&> OnHeal;
    // The same hits by the unit a listener belongs to: a hit raises its
    // author's and its target's listeners (a mass hit its author's) instead
    // of every battle's, in the order they subscribed.
    using ByUnit = std::weak_ptr<Entites::Unit>;
    KeyedMulticast<ByUnit, std::owner_less<>, const UnitPtr&, const UnitPtr&, std::int32_t, DamageSettings&>
        OnDealDamageOf;
    KeyedMulticast<ByUnit, std::owner_less<>, const UnitPtr&, const std::vector<UnitPtr>&, ::Definitions::DamageCode,
                   const Elements&>
        OnDealMassDamageOf;

    using Callback = std::function<void(std::int32_t)>;
    using TargetCallback = std::function<void(const UnitPtr&, std::int32_t)>;

    void DealDirectDamage(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings,
                          const Callback& callback);
    // A victim gone by its turn (a callback may remove units) is skipped.
    void DealMassDamage(const UnitPtr& author, const UnitHandles& targets, DamageSettings& settings,
                        const TargetCallback& targetCallback, const Callback& totalCallback);
    std::int32_t DealDamage(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings);
    void DealDamageOfTime(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings, float duration,
                          const Callback& callback);
    void DealSimpleDamage(const UnitPtr& author, const UnitPtr& target, std::int32_t value,
                          ::Definitions::DamageCode damageCode);
    std::int32_t CalculateDamage(const Entites::Unit& author, Entites::Unit& target, float value,
                                 ::Definitions::DamageCode damageCode, const Elements& elementCode,
                                 ::Definitions::AttributeCode dependedStat, bool critical, bool blocked,
                                 bool includeStun, bool canKill);
    void Heal(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings, const Callback& callback);
    void HealOfTime(const UnitPtr& author, const UnitPtr& target, DamageSettings& settings, float duration,
                    const Callback& callback);
    void SimpleHeal(const UnitPtr& author, const UnitPtr& target, std::int32_t value);
    float GetMeKoef(const UnitPtr& author);

    static std::int32_t GetCritChance(const Entites::Unit& unit, ::Definitions::DamageCode code);
    static std::int32_t GetCritPower(const Entites::Unit& unit, ::Definitions::DamageCode code);
    static std::int32_t GetDodgeChance(const Entites::Unit& unit, ::Definitions::DamageCode code);
    static std::int32_t GetDamageAmplify(const Entites::Unit& unit, ::Definitions::DamageCode code);
    static std::int32_t GetDamageResistance(const Entites::Unit& unit, ::Definitions::DamageCode code);
    static std::int32_t GetElementAmplify(const Entites::Unit& unit, ::Definitions::ElementCode code);
    static std::int32_t GetElementResistance(const Entites::Unit& unit, ::Definitions::ElementCode code);
    static std::int32_t GetTagsInfluence(const Entites::Unit& author, const Entites::Unit& target, bool includeStun);

    // The battle's own source: the author's battle, else the target's, the
    // shared one only outside any battle.
    static ::Random& ChanceOf(const Entites::Unit* author, const Entites::Unit* target);

    REFLECT(Combat, "Managers.Combat")

private:
    struct Outcome {
        bool critical, blocked, dodged;
    };
    static Outcome Rolls(const Entites::Unit& author, const Entites::Unit& target, const DamageSettings& settings);
    void ChronoRefund(const UnitPtr& target);
};

}  // namespace Managers
