/*
 * Deals mass damage to units in a box around the caster, through the shared pair Around, which
 * gathers the victims, and Blast, which hits them. The spin blasts once on its first tick and
 * shows its visual later. The counter stance instead watches the caster's last-attacker ids and
 * answers recorded hits with a blast until its time is up.
 */
#include "effects/around_caster.h"

#include "battle/entities/unit.h"
#include "core/visual_codes.h"
#include "effects/registry.h"

namespace Controllers::Effects {

namespace {

namespace V = VisualCodes;

// The second UID is the same spin.
[[maybe_unused]] const bool registered = Register<RoundAboutEffect>("RoundAboutEffect") &&
                                         Register<RoundAboutEffect>("AlizeHitEffect") &&
                                         Register<PowerOverwhelmingEffect>("PowerOverwhelmingEffect");

constexpr auto BlastVisual = static_cast<std::uint8_t>(V::ParticleEffects::ShieldSphereBlast);

}  // namespace

// The box is centred on the caster; the target is just the unit the search starts from, and
// without one the list is empty.
std::vector<AroundCaster::UnitPtr> AroundCaster::Around(const Unit& caster,
                                                        const std::function<bool(const Unit&)>& keep) const {
    auto target = Target();
    if (!target) return {};
    return UnitsInBox(*target, caster.PosX, caster.PosY, BoxX, BoxY, keep);
}

void AroundCaster::Blast(const UnitPtr& author, const std::vector<UnitPtr>& victims) {
    auto settings = SettingsOf(*Model, Model->Value);
    if (auto* combat = Rules()) combat->DealMassDamage(author, Handles(victims), settings, nullptr, nullptr);
}

// ---- the spin ----

void RoundAboutEffect::Start() {
    if (auto caster = Autor()) caster->SetAnimation(static_cast<std::uint8_t>(V::Animations::CircularImpact), false);
    shieldStart = Now() + shieldTime;
}

void RoundAboutEffect::Tick() {
    auto caster = Autor();
    if (!caster) return;
    // This block does not return, so a first tick that already comes after shieldStart still deals
    // its damage below.
    if (!shield && Passed(shieldStart)) {
        shield = true;
        caster->ShowParticleEffect(BlastVisual, true, 0);
        EndAction();
    }
    if (started) return;
    started = true;
    const auto team = caster->Team;
    Blast(caster, Around(*caster, [team](const Unit& unit) { return unit.Team != team; }));
    // The caster is released right after the blast, while the effect lives on to show the visual.
    ClearAction(*this);
}

// ---- the counter stance ----

void PowerOverwhelmingEffect::Start() {
    endAnimationTime = Now() + 3.0f;
    auto caster = Autor();
    if (!caster) return;
    caster->SetAnimation(static_cast<std::uint8_t>(V::Animations::OverflowingPower), false);
    // Hits from before the stance are wiped, or the first tick would answer them.
    caster->LastAttackerMeleeID = caster->LastAttackerRangeID = 0;
}

void PowerOverwhelmingEffect::Tick() {
    auto caster = Autor();
    if (!caster) return;
    // Time is checked before hits, so a hit recorded since the previous tick goes unanswered once
    // the 3 s are over.
    if (Now() >= endAnimationTime) {
        caster->LastAttackerMeleeID = caster->LastAttackerRangeID = 0;
        ClearAction(*this);
        return;
    }
    // However many hits came since the last tick, one blast.
    if (caster->LastAttackerMeleeID != 0 || caster->LastAttackerRangeID != 0) {
        // The ids are reset before the blast, so an attacker recorded during it is kept for the
        // next tick.
        caster->LastAttackerMeleeID = caster->LastAttackerRangeID = 0;
        Explosion(*caster);
    }
    // An interruption clears the action once, but the stance keeps answering hits until its end
    // time.
    if (caster->Interrupted() && !breakSkill) {
        breakSkill = true;
        ClearAction(*this);
    }
}

void PowerOverwhelmingEffect::Explosion(Unit& caster) {
    caster.ShowParticleEffect(BlastVisual, true, 0);
    const Unit* self = &caster;
    // Just the caster itself is left out, by address, so units of both teams are gathered.
    Blast(Target(), Around(caster, [self](const Unit& unit) { return &unit != self; }));
}

void PowerOverwhelmingEffect::Finish() {
    if (auto caster = Autor()) caster->LastAttackerMeleeID = caster->LastAttackerRangeID = 0;
    ClearAction(*this);
}

}  // namespace Controllers::Effects
