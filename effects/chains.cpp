/*
 * Binds an author to a target by a visible chain or beam, in four variants chosen by link_. Start
 * turns the cast into absolute deadlines, and Tick passes each one once, marking it with a flag.
 * The thrown chain strikes and pulls, the warlock chain listens to the caster's health and passes
 * losses on, and the two beams share one routine that damages or heals every second. The warlock
 * listener lives in a separate Redirect object and must be detached on interruption and at the
 * end.
 */
#include "effects/chains.h"

#include "battle/entities/unit.h"
#include "core/visual_codes.h"
#include "effects/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered = Register<ChainsOfPainEffect>("ChainsOfPainEffect") &&
                                         Register<ChainsOfPainWarlockEffect>("ChainsOfPainWarlockEffect") &&
                                         Register<DestructiveBeamEffect>("DestructiveBeamEffect") &&
                                         Register<LucasHealingRayEffect>("LucasHealingRayEffect");

using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;
using D = Definitions::DamageCode;
namespace V = VisualCodes;

const FollowUp& Attraction() {
    static const FollowUp row("AttractionEffect");
    return row;
}

// Lifetime given to the attraction that the thrown chain puts on its target.
constexpr float PullTime = 10.0f;

}  // namespace

// State of the warlock chain, shared by the controller and the handler on the caster's event. The
// units are held weakly: the caster owns the handler, the handler owns this object, and a strong
// pointer back would close a cycle that never frees.
struct Chain::Redirect {
    std::weak_ptr<Unit> caster, target;
    std::weak_ptr<Models::Effect> model;
    std::int32_t value = 0;
    A characteristic = A::None;
    std::int64_t redirected = 0;
    SubscriptionId subscription = 0;
    bool attached = false;

    // May be called repeatedly; only the first call after attaching removes the subscription. The
    // flag drops first, so Changed ignores anything that still arrives.
    void Detach() {
        if (!attached) return;
        attached = false;
        if (auto unit = caster.lock()) unit->OnHealthChanged.Remove(subscription);
    }

    // Every health change of the caster while the chain holds.
    void Changed(std::int32_t damage) {
        auto from = caster.lock();
        auto to = target.lock();
        if (!attached || !from || !to) return;
        // Widened before the absolute value is taken, since the smallest 32-bit number has no
        // positive counterpart. Gains and losses both count towards the limit.
        const std::int64_t a = std::llabs(static_cast<long long>(damage));
        // Read at every change: the attribute may move while the chain holds.
        const std::int64_t threshold = static_cast<std::int64_t>(from->Attribute(characteristic)) * value / 100;
        auto* combat = Rules();
        if (redirected + a >= threshold) {
            // Detached before the closing blow, so a health change it may cause on the caster
            // can't enter here again.
            Detach();
            const auto effect = model.lock();
            if (effect) effect->Duration = 0;
            // Never below 0: a negative blow would heal past the maximum.
            const auto blow = std::max<std::int64_t>(0, value - redirected);
            if (combat) combat->DealSimpleDamage(from, to, Sum(0, blow), D::Physical);
            from->ShowChain(*to, static_cast<std::int32_t>(Link::Warlock), effect ? effect->Duration : 0.0f, true);
            from->HideChain(*to);
            return;
        }
        // Counted before the damage is dealt, so a nested health change sees the current sum. Only
        // negative changes are passed on to the target.
        redirected += a;
        if (damage < 0 && combat) combat->DealSimpleDamage(from, to, Sum(0, a), D::Physical);
    }
};

// Deadlines are absolute times taken from a single now, so their spacing is exact. The beams act
// 0.05 seconds before they become visible, and release the action 1.2 seconds before Duration runs
// out: with 5 seconds, at 3.8.
void Chain::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    const float now = Now();
    switch (link_) {
    case Link::Thrown:
        wait1 = now + 0.5f, wait2 = now + 0.9f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::ChainsOfPain), false);
        author->ShowChain(*target, static_cast<std::int32_t>(link_), -1.0f, true);
        return;
    case Link::Warlock:
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::ChainOfPain), false);
        animationTime = now + 0.5f, beginDmgTime = now + 0.3f, chainTime = now + 0.3f;
        return;
    case Link::Beam:
        beginBeamTime = now + 0.35f, beamAnimStart = now + 0.4f, readyNextTime = now + Model->Duration - 1.2f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::DestructiveBeam), false);
        return;
    case Link::HealingRay:
        beginBeamTime = now + 0.25f, beamAnimStart = now + 0.3f, readyNextTime = now + Model->Duration - 1.2f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::HealingBeam), false);
        return;
    }
}

void Chain::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    switch (link_) {
    case Link::Thrown: return TickThrown(author, target);
    case Link::Warlock: return TickWarlock(author, target);
    case Link::Beam:
    case Link::HealingRay: return TickBeam(author, target);
    }
}

void Chain::TickThrown(const UnitPtr& author, const UnitPtr& target) {
    if (author->Interrupted()) {
        EndAction();
        return;
    }
    if (!step1Complete && Passed(wait1)) {
        step1Complete = true;
        // Equal facing counts as a hit from behind and deals half as much again, rounded up: 15
        // becomes 22.5 and then 23.
        const bool behind = target->Flip == author->Flip;
        const std::int64_t value =
            behind ? Truncated(std::ceil(static_cast<float>(Model->Value) * 1.5f)) : std::int64_t{Model->Value};
        auto settings = SettingsOf(*Model, value);
        if (auto* combat = Rules())
            combat->DealDirectDamage(author, target, settings, [this](std::int32_t damage) {
                auto from = Autor();
                auto to = Target();
                if (damage <= 0 || !from || !to) return;
                HitMark(*to, *from, static_cast<std::uint8_t>(V::SpineEffects::blood01));
                if (to->Attribute(A::FatMonster) == 0) Attraction().Apply(to, from, 0, 0, PullTime);
            });
    }
    if (!step2Complete && Passed(wait2)) {
        step2Complete = true;
        EndAction();
    }
}

// The chain and the floor effect appear at 0.3 seconds, the redirection begins at 0.5. An
// interruption breaks the link at any later time too, not just during the cast.
void Chain::TickWarlock(const UnitPtr& author, const UnitPtr& target) {
    if (author->Interrupted()) {
        Detach();
        EndAction();
        ClearAction(*this);
        return;
    }
    if (!chainEnd && Passed(chainTime)) {
        chainEnd = true;
        author->ShowChain(*target, static_cast<std::int32_t>(link_), Model->Duration, true);
    }
    if (!animationEnded && Passed(animationTime)) {
        animationEnded = true;
        redirect_ = std::make_shared<Redirect>();
        redirect_->caster = author;
        redirect_->target = target;
        redirect_->model = Model;
        redirect_->value = Model->Value;
        redirect_->characteristic = Model->Characteristic;
        redirect_->attached = true;
        // The handler captures the shared state and not this, so it stays valid if the controller
        // is destroyed first.
        redirect_->subscription = author->OnHealthChanged.Add(
            [state = redirect_](Unit&, std::int32_t damage, Unit*, std::uint8_t) { state->Changed(damage); });
        ClearAction(*this);
    }
    if (!stepBeamEnd && Passed(beginDmgTime)) {
        stepBeamEnd = true;
        target->ShowFloorSpineEffect(static_cast<std::uint8_t>(V::FloorSpineEffects::chain01), true, false, -1.0f,
                                     false, 0);
    }
}

void Chain::TickBeam(const UnitPtr& author, const UnitPtr& target) {
    // The author follows the target's side only once the beam is shown, and keeps its facing when
    // both stand at the same x.
    if (beamAnimStarted) {
        if (target->PosX > author->PosX && author->Flip) author->SetFlip(false);
        else if (target->PosX < author->PosX && !author->Flip) author->SetFlip(true);
    }
    const auto beam = static_cast<std::int32_t>(link_);
    if (author->Interrupted()) {
        // Marks the steps as done, so neither the opening hit nor the ticks come after an
        // interruption.
        step1Complete = interrupted = readyNext = true;
        author->ShowChain(*target, beam, Model->Duration - 1.1f, false);
        EndAction();
        return;
    }
    if (!beamAnimStarted && Passed(beamAnimStart)) {
        beamAnimStarted = true;
        author->ShowChain(*target, beam, Model->Duration - 1.1f, true);
    }
    if (!step1Complete && Passed(beginBeamTime)) {
        step1Complete = true;
        if (link_ == Link::HealingRay) StartHeal(author, target);
        else StartDamage(author, target);
        // The first tick comes a full second after the opening.
        nextTickTime = Now() + 1.0f;
    }
    if (step1Complete && !interrupted && Passed(nextTickTime)) {
        if (auto* combat = Rules()) {
            if (link_ == Link::HealingRay) {
                // healValue has two uses: for the healing ray it is the target's heal per tick,
                // for the damaging beam the author's lifesteal.
                if (healValue > 0) combat->SimpleHeal(author, target, healValue);
            } else {
                combat->DealSimpleDamage(author, target, tickValue, Model->DamageCode);
                if (healValue > 0) combat->SimpleHeal(author, author, healValue);
            }
        }
        // Counted from the current time, so a late frame shifts the following ticks instead of
        // bunching them up.
        nextTickTime = Now() + 1.0f;
    }
    // A dead target frees the author early; otherwise the deadline from Start decides.
    if (!readyNext && (Passed(readyNextTime) || target->IsDead)) {
        readyNext = true;
        ClearAction(*this);
    }
}

void Chain::StartDamage(const UnitPtr& author, const UnitPtr& target) {
    auto* combat = Rules();
    if (!combat) return;
    auto settings = SettingsOf(*Model, Model->Value);
    settings.CanDodge = false;
    // Restarts the lifetime when the beam connects, so the cast before it doesn't shorten the
    // damage.
    Model->Duration = Model->FullDuration;
    combat->DealDamageOfTime(author, target, settings, Model->FullDuration,
                             [this](std::int32_t tick) { tickValue = tick; });
    const std::int32_t lifesteal = author->CombatAttribute(C::LifestealValue);
    // Without lifesteal, healValue is left alone and the ticks skip the author's heal.
    if (lifesteal <= 0) return;
    Managers::Combat::DamageSettings heal(lifesteal, Model->DamageCode, Model->Elements, A::None);
    combat->HealOfTime(author, author, heal, Model->FullDuration, [this](std::int32_t tick) { healValue = tick; });
}

// Counterpart of StartDamage: the rules report the amount per tick through the callback, and
// TickBeam pays it out.
void Chain::StartHeal(const UnitPtr& author, const UnitPtr& target) {
    auto* combat = Rules();
    if (!combat) return;
    auto settings = SettingsOf(*Model, Model->Value);
    settings.CanDodge = false;
    Model->Duration = Model->FullDuration;
    combat->HealOfTime(author, target, settings, Model->FullDuration, [this](std::int32_t tick) { healValue = tick; });
}

// The state exists only after a warlock chain has reached 0.5 seconds; otherwise there is nothing
// to remove.
void Chain::Detach() {
    if (redirect_) redirect_->Detach();
}

// Runs for every link. Detaching again after an interruption or a broken chain does no harm.
void Chain::Finish() {
    Detach();
    ClearAction(*this);
    // The darkness weapon bleeds the healed unit too, rolled at every end.
    if (link_ == Link::HealingRay) DarknessBleed(Autor(), Target());
}

}  // namespace Controllers::Effects
