/*
 * Runs the healing items as timed steps of one class whose kind selects the branches. Start
 * computes the moments of healing, throwing and ending, and Tick compares them with the clock,
 * using flags so that a step is not repeated. When author and target are the same unit, the item
 * is drunk and heals directly; otherwise a projectile is launched first and the effect applies
 * after a delay based on distance. Regeneration, the crab and the bottle have tick methods of
 * their own for repeated heals. Finish spends the author's fixed heal bonus where the kind calls
 * for it and releases the action.
 */
#include "effects/potions.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "economy/models/property.h"
#include "effects/registry.h"

#include <algorithm>
#include <cmath>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered =
    Register<HealPotionEffect>("HealPotionEffect") && Register<MonsterHealPotionEffect>("MonsterHealPotionEffect") &&
    Register<PurifyingPotionEffect>("PurifyingPotionEffect") && Register<BandageEffect>("BandageEffect") &&
    Register<RegenerationEffect>("RegenerationEffect") && Register<CrabHealingEffect>("CrabHealingEffect") &&
    Register<BottomlessBottleEffect>("BottomlessBottleEffect");

namespace V = VisualCodes;
using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;

constexpr std::uint8_t Anim(V::Animations a) { return static_cast<std::uint8_t>(a); }

}  // namespace

bool PotionHeal::Drinking() const {
    const auto author = Autor();
    const auto target = Target();
    // Compares IDs and is asked again on each tick rather than stored. A missing unit gives false,
    // which would read as a throw, so callers check both units first.
    return author && target && author->ID == target->ID;
}

void PotionHeal::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    const float now = Now();
    const bool drink = Drinking();
    // Kept for Throw, which takes the projectile's look from it. The cast gives null when the
    // current usable is not a battle item, and Throw then falls back to a fixed type.
    if (kind_ != Kind::Crab) item = std::dynamic_pointer_cast<Entites::BattleItem>(author->CurrentUsable());
    // The bottle lives by its own schedule and leaves before the drink and throw times are set.
    // With FullDuration 2 and SecondValue 3, a start at 10 heals at 10.5, 12.5 and 14.5 and ends
    // at 16.5.
    if (kind_ == Kind::Bottle) {
        startTime = now + 0.5f;
        healTimer = std::max(1.0f, Model->FullDuration);
        HealsCount = Model->SecondValue;
        target->SetAnimation(Anim(V::Animations::BottomlessBottle), false);
        return;
    }
    // For a drunk potion the heal comes at 0.5 s and the action ends at 1.6 s. For a throw the end
    // time, 0.3 s, is the moment the projectile leaves.
    healTime = now + (BandageLike() ? 0.15f : 0.5f);
    endAnimationTime = now + (drink ? (BandageLike() ? 0.15f : 1.6f) : 0.3f);
    // Has to be read here, since BeginRegeneration later overwrites Duration with FullDuration.
    if (kind_ == Kind::Regeneration) readyNextTime = now + Model->Duration;
    if (kind_ == Kind::Crab) {
        Model->Duration += 100000.0f;  // only its own end stops it
        iniDamage = author->CombatAttribute(C::Damage);
    }
    if (BandageLike()) author->SetAnimation(Anim(V::Animations::Throw2), false);
    else if (kind_ == Kind::Crab && drink) author->SetAnimation(Anim(V::Animations::Defence), true);
    else author->SetAnimation(Anim(drink ? V::Animations::Drink : V::Animations::Throw), false);
    if (!drink) {
        startPos[0] = author->PosX, startPos[1] = author->PosY;
        endPos[0] = target->PosX, endPos[1] = target->PosY;
        const float distance = std::hypot(startPos[0] - endPos[0], startPos[1] - endPos[1]);
        // Positions are fixed now, so a target that walks on does not change the time. Over a
        // distance of 10 a potion gets 10 / 25 + 0.3 = 0.7 s. The constant keeps the moment of
        // effect from falling before the launch at 0.3 s, even at distance 0.
        destinationTime = distance / speed + (BandageLike() ? 0.5f : 0.3f);
        applyEffectTime = now + destinationTime;
    }
    if (kind_ == Kind::Bandage) {
        // At once: a stunned thrower has still cleansed.
        auto* effects = App::Manager<Managers::Effects>();
        // Without an effects manager the lookup gives null and the cleansing is skipped, but the
        // bandage still heals.
        for (const char* uid : {"BleedingEffect", "BurningEffect"})
            if (auto found = effects ? effects->GetEffect(target, uid, true) : nullptr)
                effects->CancelEffect(target, found->ID, false);
    }
}

void PotionHeal::Mark(Unit& receiver, bool onAuthorItself) {
    if (BandageLike()) {
        const bool end = kind_ == Kind::Bandage && onAuthorItself;
        receiver.ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::bandage01), false, false, -1.0f, end, 0);
        return;
    }
    // Purifying has a look of its own; the other kinds that get this far share one.
    const auto floor = kind_ == Kind::Purifying ? V::FloorSpineEffects::potion03 : V::FloorSpineEffects::potion02;
    receiver.ShowFloorSpineEffect(static_cast<std::uint8_t>(floor), false, false, -1.0f, false, 0);
}

void PotionHeal::HealOn(const UnitPtr& author, const UnitPtr& receiver, bool drink) {
    Mark(*receiver, drink);
    // The receiver's effects are cancelled before the heal is dealt, so the heal meets the
    // receiver already cleansed.
    if (kind_ == Kind::Purifying)
        if (auto* effects = App::Manager<Managers::Effects>()) effects->CancelEffects(receiver);
    // A purifying potion carries the fixed bonus whether drunk or thrown, an ordinary one only
    // when drunk. The bonus is the author's, the attribute OctopusBottle writes, even if somebody
    // else is healed.
    const bool bonus = kind_ == Kind::Purifying || (drink && kind_ == Kind::Potion);
    auto settings = SettingsOf(*Model, Model->Value);
    if (bonus) settings.fixHeal = static_cast<float>(author->CombatAttribute(C::FixedBonusHeal));
    if (auto* combat = Rules()) combat->Heal(author, receiver, settings, nullptr);
}

void PotionHeal::Throw(Unit& author, const UnitPtr& target) {
    // One flag stops a second launch, the other allows the effect on the target; both change
    // together.
    isCompleted1 = isProjectileThrowed = true;
    if (BandageLike()) {
        const std::int32_t type = kind_ == Kind::Regeneration ? 387 : 0;
        author.ShowProjectile(static_cast<std::int32_t>(V::Projectiles::Bandage), startPos[0], startPos[1], target->ID,
                              destinationTime, type, std::int16_t{0}, std::int16_t{0});
        return;
    }
    std::int32_t type = kind_ == Kind::Purifying ? 0 : 43;
    // The item actually used decides the look, except for monsters, which keep the fixed type.
    if (item && item->Item && kind_ != Kind::Monster) type = item->Item->Prototype;
    author.ShowProjectile(static_cast<std::int32_t>(V::Projectiles::ThrowProjectile), startPos[0], startPos[1],
                          target->ID, destinationTime, type, std::int16_t{0}, std::int16_t{0});
}

void PotionHeal::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    switch (kind_) {
    case Kind::Regeneration: return TickRegeneration(author, target);
    case Kind::Crab: return TickCrab(author, target);
    case Kind::Bottle: return TickBottle(author, target);
    default: return TickTemplate(author, target);
    }
}

void PotionHeal::TickTemplate(const UnitPtr& author, const UnitPtr& target) {
    const bool drink = Drinking();
    // Stands before the launch below, so a projectile launched in this tick takes effect in a
    // later one at the earliest.
    if (Passed(applyEffectTime) && isProjectileThrowed && !isCompleted2) {
        HealOn(author, target, false);
        isCompleted2 = true;
        // A thrown bandage waits out its lifetime.
        if (kind_ != Kind::Bandage) EndAction();
    }
    // Cancel marks both drinking steps as done, so the two checks below fail: a drink interrupted
    // before its heal gives nothing. A throw goes by other flags and carries on.
    if (author->Interrupted()) Cancel();
    if (Passed(healTime) && !isHealCompleted && drink) {
        HealOn(author, author, true);
        isHealCompleted = true;
    }
    if (Passed(endAnimationTime) && !isAnimationCompleted && drink) {
        isAnimationCompleted = true;
        EndAction();
    }
    if (Passed(endAnimationTime) && !isCompleted1 && !drink) {
        Throw(*author, target);
        // Releases the thrower at the launch, while the effect stays alive to heal on arrival.
        if (kind_ == Kind::Bandage) Finish();
    }
}

void PotionHeal::BeginRegeneration(const UnitPtr& author, const UnitPtr& target, bool drink) {
    Mark(*target, drink);
    step1Complete = true;
    Model->Duration = Model->FullDuration;
    auto settings = SettingsOf(*Model, Model->Value);
    settings.CanDodge = false;
    // The amount per tick comes back through the callback. Until it does, healValue is 0 and
    // TickRegeneration heals nothing.
    if (auto* combat = Rules())
        combat->HealOfTime(author, target, settings, Model->FullDuration, [this](std::int32_t tick) { healValue = tick; });
    nextTickTime = Now() + 1.0f;
    // Frees the author to act while the heal over time runs on.
    ClearAction(*this);
}

void PotionHeal::TickRegeneration(const UnitPtr& author, const UnitPtr& target) {
    const bool drink = Drinking();
    // An interruption counts only during the animation and before the regeneration has begun.
    // Setting readyNext as well keeps the last block of this method from ending the effect a
    // second time.
    if (author->Interrupted() && !Passed(endAnimationTime) && !step1Complete) {
        step1Complete = interrupted = readyNext = true;
        EndAction();
        return;
    }
    if (!step1Complete && !interrupted) {
        if (!drink && Passed(applyEffectTime) && isProjectileThrowed && !isCompleted2) {
            isCompleted2 = true;
            BeginRegeneration(author, target, false);
        } else if (drink && Passed(healTime) && !isHealCompleted) {
            isHealCompleted = true;
            BeginRegeneration(author, target, true);
        }
    }
    if (Passed(endAnimationTime)) {
        if (drink) isAnimationCompleted = true;
        else if (!isCompleted1) Throw(*author, target);
    }
    if (step1Complete && !interrupted && Passed(nextTickTime)) {
        if (auto* combat = Rules(); combat && healValue > 0) combat->SimpleHeal(author, target, healValue);
        // Counted from now, so a late tick moves the following ones back and missed heals are not
        // made up.
        nextTickTime = Now() + 1.0f;
    }
    // Ends at the time set in Start or as soon as the target dies, whichever comes first.
    if (!readyNext && (Passed(readyNextTime) || target->IsDead)) {
        readyNext = true;
        ClearAction(*this);
        EndAction();
    }
}

void PotionHeal::TickCrab(const UnitPtr& author, const UnitPtr& target) {
    const auto battle = target->Battle.lock();
    // A target without a battle does not stop the crab; one whose battle is no longer active does.
    if (author->Interrupted() || (battle && battle->State() == Models::Battle::BattleState::Unactive)) {
        Cancel();
        return;
    }
    if (!Passed(healTime) || !Drinking()) return;
    Mark(*target, true);
    auto settings = SettingsOf(*Model, Model->Value);
    if (auto* combat = Rules()) combat->Heal(author, author, settings, nullptr);
    healTime = Now() + 1.0f;
    // Read after the heal, so the tick that removes the last damage also ends the effect.
    iniDamage = author->CombatAttribute(C::Damage);
    if (iniDamage == 0) {
        Finish();
        EndAction();
    }
}

void PotionHeal::TickBottle(const UnitPtr& author, const UnitPtr& target) {
    if (author->Interrupted()) EndAction();
    // Counted from the start, so a late tick does not shift the heals that follow.
    if (!Passed(startTime + healTimer * static_cast<float>(healsNumber))) return;
    if (healsNumber >= HealsCount) {
        EndAction();
        return;
    }
    Mark(*target, true);
    auto settings = SettingsOf(*Model, Model->Value);
    if (auto* combat = Rules()) combat->Heal(author, author, settings, nullptr);
    ++healsNumber;
}

void PotionHeal::Finish() {
    auto author = Autor();
    if (author && (kind_ == Kind::Potion || kind_ == Kind::Monster || kind_ == Kind::Purifying)) {
        const std::int32_t bonus = author->CombatAttribute(C::FixedBonusHeal);
        // Finishing spends the bonus once. With a bonus of 20, a monster's HealAmplify of 50 drops
        // to 30 and the bonus to 0; a second call finds 0 and leaves both alone. The amplify must
        // be lowered by the value read above, before that is cleared.
        if (bonus > 0) {
            if (kind_ == Kind::Monster) author->SetAttribute(A::HealAmplify, Sum(author->Attribute(A::HealAmplify), -bonus));
            author->SetCombatAttribute(C::FixedBonusHeal, 0);
        }
    }
    ClearAction(*this);
}

void PotionHeal::Cancel() {
    // Regeneration merely releases the action through Finish, and the crab closes its steps and
    // ends.
    switch (kind_) {
    case Kind::Regeneration: return Finish();
    case Kind::Bottle: return EffectController::Cancel();
    case Kind::Crab:
        isAnimationCompleted = isHealCompleted = true;
        return EndAction();
    default:
        // Only marks the steps: neither the action nor the bonus.
        isAnimationCompleted = isHealCompleted = true;
    }
}

}  // namespace Controllers::Effects
