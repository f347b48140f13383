#pragma once
// Heals from an item or a bandage: drunk when the effect's target is its
// author, thrown at the target otherwise. One template with its members'
// differences as data: times and looks, the heal rule, the cleansing, and
// the heals over time or repeated.

#include "effects/toolkit.h"

#include <cstdint>
#include <memory>

namespace Entites {
class BattleItem;
}

namespace Controllers::Effects {

class PotionHeal : public EffectController {
public:
    enum class Kind { Potion, Monster, Purifying, Bandage, Regeneration, Crab, Bottle };

    explicit PotionHeal(Kind kind) : kind_(kind) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override;

    float healTime = 0, endAnimationTime = 0, destinationTime = 0, applyEffectTime = 0;
    float startPos[2] = {0, 0}, endPos[2] = {0, 0};
    float speed = 25.0f;
    bool isCompleted1 = false, isProjectileThrowed = false, isCompleted2 = false;
    bool isAnimationCompleted = false, isHealCompleted = false;
    std::shared_ptr<Entites::BattleItem> item;
    // The crab.
    std::int32_t iniDamage = 0;
    // The regeneration.
    float nextTickTime = 0, readyNextTime = 0;
    bool step1Complete = false, interrupted = false, readyNext = false;
    std::int32_t healValue = 0;
    // The bottle.
    float startTime = 0, healTimer = 0;
    std::int32_t HealsCount = 0, healsNumber = 0;

private:
    bool Drinking() const;
    bool BandageLike() const { return kind_ == Kind::Bandage || kind_ == Kind::Regeneration; }
    // The heal of the drink or the arrival on the receiver.
    void HealOn(const UnitPtr& author, const UnitPtr& receiver, bool drink);
    void Mark(Unit& receiver, bool onAuthorItself);
    void Throw(Unit& author, const UnitPtr& target);
    void BeginRegeneration(const UnitPtr& author, const UnitPtr& target, bool drink);
    void TickTemplate(const UnitPtr& author, const UnitPtr& target);
    void TickRegeneration(const UnitPtr& author, const UnitPtr& target);
    void TickCrab(const UnitPtr& author, const UnitPtr& target);
    void TickBottle(const UnitPtr& author, const UnitPtr& target);

    Kind kind_;
};

template <PotionHeal::Kind K>
class PotionRow : public PotionHeal {
public:
    PotionRow() : PotionHeal(K) {}
};

using HealPotionEffect = PotionRow<PotionHeal::Kind::Potion>;
using MonsterHealPotionEffect = PotionRow<PotionHeal::Kind::Monster>;
using PurifyingPotionEffect = PotionRow<PotionHeal::Kind::Purifying>;
using BandageEffect = PotionRow<PotionHeal::Kind::Bandage>;
using RegenerationEffect = PotionRow<PotionHeal::Kind::Regeneration>;
using CrabHealingEffect = PotionRow<PotionHeal::Kind::Crab>;
using BottomlessBottleEffect = PotionRow<PotionHeal::Kind::Bottle>;

}  // namespace Controllers::Effects
