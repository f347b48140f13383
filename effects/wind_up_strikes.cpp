/*
 * Registers twelve effect names at static initialisation and runs the strike they share. Start
 * plays the animation and begins the schedule, each Tick asks the schedule whether the strike is
 * due, and the damage call passes the amount dealt to Callback, which adds the mark and the
 * extras. The units are looked up anew in each of these methods, and each returns early when
 * either is gone.
 */
#include "effects/wind_up_strikes.h"

#include "battle/entities/unit.h"
#include "effects/registry.h"

namespace Controllers::Effects {

namespace {

// The robots' and the skeleton's strikes are the crab's.
[[maybe_unused]] const bool registered =
    Register<CrabHitEffect>("CrabHitEffect") && Register<CrabHitEffect>("RobotBiteEffect") &&
    Register<CrabHitEffect>("RobotSawingEffect") && Register<CrabHitEffect>("WarriorSkeletonHitSwordsEffect") &&
    Register<KickThugEffect>("KickThugEffect") && Register<ProtectorLungeEffect>("ProtectorLungeEffect") &&
    Register<FireWhipEffect>("FireWhipEffect") && Register<FireFlashEffect>("FireFlashEffect") &&
    Register<LanceHitEffect>("LanceHitEffect") && Register<QuickSpikeEffect>("QuickSpikeEffect") &&
    Register<BatVampireBiteEffect>("BatVampireBiteEffect") && Register<BurnsSkinEffect>("BurnsSkinEffect");

}  // namespace

void WindUpStrike::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    author->SetAnimation(static_cast<std::uint8_t>(traits_.animation), false);
    schedule.Begin(traits_.animationTime, *author, *target);
}

void WindUpStrike::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    // The strike first, so it falls a tick after the release at the earliest;
    // wherever the target stands by then.
    if (schedule.StrikeDue()) {
        // Value sizes the damage; the vampire's heal is sized by SecondValue in Callback, not by
        // the damage dealt.
        auto settings = SettingsOf(*Model, Model->Value);
        if (auto* combat = Rules())
            combat->DealDirectDamage(author, target, settings, [this](std::int32_t amount) { Callback(amount); });
        // The light shows whatever the damage came to, unlike the ordinary mark, which needs an
        // amount above 0.
        if (traits_.extra == Extra::SwordLight)
            HitMark(*target, *author, static_cast<std::uint8_t>(SpineEffects::SwordLight));
        schedule.isCompleted2 = true;
        if (traits_.extra == Extra::SwordLight) ClearAction(*this);
        EndAction();
    }
    // Also runs on the tick that struck, and passes on whether the author was interrupted.
    schedule.Release(author->Interrupted());
}

void WindUpStrike::Callback(std::int32_t amount) {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (amount > 0 && traits_.extra == Extra::VampireHeal) {
        auto heal = SettingsOf(*Model, Model->SecondValue);
        if (auto* combat = Rules()) combat->Heal(author, author, heal, nullptr);
    }
    if (amount > 0) HitMark(*target, *author, static_cast<std::uint8_t>(traits_.mark));
    // Outside the amount test, so a strike that reports 0 still bleeds.
    if (traits_.extra == Extra::DarknessBleed) DarknessBleed(author, target);
}

}  // namespace Controllers::Effects
