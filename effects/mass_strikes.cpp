/*
 * Strikes groups of enemies around the caster, with the traits choosing between two courses. A
 * sweep hits once through DealMassDamage and ends 0.6 s later; a quake deals direct damage wave
 * after wave, each scheduling the next. Start sets the times and the animation, Tick compares them
 * with the clock, and the step flags or the wave count keep a blow from falling twice. An
 * interrupted caster ends either course.
 */
#include "effects/mass_strikes.h"

#include "battle/entities/unit.h"
#include "effects/registry.h"

#include <cmath>

namespace Controllers::Effects {

namespace {

// Evaluated while static objects are initialised; a Register that returns false keeps the ones
// after it from running.
[[maybe_unused]] const bool registered = Register<SeaOfSwordsEffect>("SeaOfSwordsEffect") &&
                                         Register<WarriorSkeletonSeaSwordsEffect>("WarriorSkeletonSeaSwordsEffect") &&
                                         Register<JungleMotherEarthquakeEffect>("JungleMotherEarthquakeEffect");

using C = Definitions::CombatAttributeCode;
namespace V = VisualCodes;

const FollowUp& Stun() {
    static const FollowUp row("StunEffect");
    return row;
}
const FollowUp& Bleeding() {
    static const FollowUp row("BleedingEffect");
    return row;
}

}  // namespace

void MassStrike::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (traits_.selector == Selector::BoxAround) {
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::Earthquake), false);
        applyEffectTime = Now() + FirstWave;
        return;
    }
    // The sweep falls at 0.3 s; the second time only ends the action.
    wait1 = Now() + 0.3f, wait2 = Now() + 0.9f;
    author->SetAnimation(static_cast<std::uint8_t>(V::Animations::SeaOfSwords), false);
    if (target != author) author->SetFlip(author->PosX > target->PosX);
}

void MassStrike::Tick() {
    auto author = Autor();
    if (!author) return;
    if (traits_.selector == Selector::BoxAround) {
        if (count < Waves && Passed(applyEffectTime)) Wave(author);
        // Tested after the wave, so the wave due in this frame still falls.
        if (author->Interrupted()) EndAction();
        return;
    }
    if (author->Interrupted()) {
        // Both flags are set so that no later tick can still sweep.
        step1Complete = step2Complete = true;
        EndAction();
        return;
    }
    if (!step1Complete && Passed(wait1)) {
        step1Complete = true;
        Sweep(author);
        author->ShowAreaEffect(static_cast<std::uint8_t>(traits_.area), author->PosX, author->PosY, 0.0f, author->Flip,
                               0);
    }
    if (!step2Complete && Passed(wait2)) {
        step2Complete = true;
        EndAction();
    }
}

// Accepts enemies strictly in front and strictly inside the strip. For a caster at x 0 without
// Flip, an enemy at 5 matches, while those at 0, 6 and -3 do not.
bool MassStrike::Match(const Unit& author, const Unit& unit) const {
    if (unit.Team == author.Team) return false;
    const float dx = unit.PosX - author.PosX;
    const bool inFront = author.Flip ? dx < 0 : dx > 0;
    return inFront && std::fabs(dx) < StripX && std::fabs(unit.PosY - author.PosY) < StripY;
}

void MassStrike::Sweep(const UnitPtr& author) {
    auto target = Target();
    if (!target) return;
    const Unit* self = author.get();
    const auto victims = UnitsWhere(*target, [this, self](const Unit& unit) { return Match(*self, unit); });
    auto settings = SettingsOf(*Model, Model->Value);
    if (traits_.alwaysCriticalFromBehind)
        settings.CheckAlwaysCritical = [flip = author->Flip](const Unit& unit) { return unit.Flip == flip; };
    if (auto* combat = Rules())
        combat->DealMassDamage(
            author, victims, settings,
            [this, author](const UnitPtr& unit, std::int32_t damage) { Callback(author, unit, damage); }, nullptr);
}

// Runs per struck unit. Blows that dealt nothing leave neither mark nor bleeding, and the bleeding
// also needs both of the caster's attributes above zero.
void MassStrike::Callback(const UnitPtr& author, const UnitPtr& unit, std::int32_t damage) const {
    if (damage <= 0 || !unit) return;
    HitMark(*unit, *author, static_cast<std::uint8_t>(V::SpineEffects::blood05));
    const std::int32_t value = author->CombatAttribute(C::BladeOfInquisitorValue);
    const std::int32_t duration = author->CombatAttribute(C::BladeOfInquisitorDuration);
    if (value > 0 && duration > 0) Bleeding().Apply(unit, author, value, 0, static_cast<float>(duration));
}

void MassStrike::Wave(const UnitPtr& author) {
    const auto team = author->Team;
    auto target = Target();
    // Kept as handles because the blows below may remove units. Without a target the list is
    // empty, yet the wave is still shown and counted.
    const auto victims =
        target ? Handles(UnitsInBox(*target, author->PosX, author->PosY, BoxX, BoxY,
                                    [team](const Unit& unit) { return unit.Team != team; }))
               : UnitHandles{};
    // Value times two to the power of count: a Value of 10 gives 10, 20, 40, 80 and 160 over the
    // five waves.
    const auto value = Truncated(std::ldexp(static_cast<float>(Model->Value), count));
    author->ShowAreaEffect(static_cast<std::uint8_t>(traits_.area), author->PosX, author->PosY, 0.0f, false, 0);
    auto* combat = Rules();
    for (const auto& handle : victims) {
        const auto unit = handle.lock();
        if (!unit || !combat) continue;
        auto settings = SettingsOf(*Model, value);
        combat->DealDirectDamage(author, unit, settings, nullptr);
        author->OnShakeScreen(*unit);
        // Asked for whatever damage the blow dealt, unlike the bleeding of the sweep.
        Stun().Apply(unit, author, 0, 0, Model->FullDuration);
    }
    // Raised only after the wave, since count is also the exponent of its damage. The next wave is
    // timed from this one, 0.32 s on, so a late tick delays all that follow.
    ++count;
    if (count < Waves) applyEffectTime = Now() + OneTick;
    else EndAction();
}

}  // namespace Controllers::Effects
