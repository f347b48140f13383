/*
 * Plays a shot as a timeline: Start works out when each shot leaves, where it flies from and to,
 * and which particle goes with it, and Tick then moves the shots along. In a tick, landed shots
 * strike first, then an interruption is handled, then due shots are thrown, and last the author
 * may turn. Each Shot carries its own progress flags, while breakSkill and ally are shared by the
 * whole effect. Arrive turns a landing into a heal or damage, and Callback adds the marks once the
 * damage is known. Subclasses differ just in the Traits they pass in.
 */
#include "effects/aimed_shots.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "battle/models/tags.h"
#include "effects/registry.h"
#include "persistence/definitions/world.h"
#include "platform/log/log.h"
#include "pve/models/room_interactable_object.h"

#include <algorithm>
#include <cmath>

namespace Controllers::Effects {

namespace {

// The registrations run as this constant is initialised. The && chain stops at the first false
// result, so names after a failed one would not be registered.
[[maybe_unused]] const bool registered =
    Register<SpearOfLightEffect>("SpearOfLightEffect") && Register<LucasSpearOfLightEffect>("LucasSpearOfLightEffect") &&
    Register<SpearWrathEffect>("SpearWrathEffect") && Register<SpearOfDarknessEffect>("SpearOfDarknessEffect") &&
    Register<IceShotEffect>("IceShotEffect") && Register<SimetraIceBowShotEffect>("SimetraIceBowShotEffect") &&
    Register<SimetraBowShotEffect>("SimetraBowShotEffect") &&
    Register<ArcherSkeletonShotEffect>("ArcherSkeletonShotEffect") &&
    Register<CorsairMacedonianShootEffect>("CorsairMacedonianShootEffect") && Register<BallistaEffect>("BallistaEffect");

using C = Definitions::CombatAttributeCode;

// The row is built on the first call, so it does not depend on the order in which source files
// initialise their statics.
const FollowUp& Freezing() {
    static const FollowUp row("FreezingEffect");
    return row;
}

// No behaviour runs under this UID and the sample keeps no such row, so it
// applies nothing unless some game data brings one.
const FollowUp& Freezing11() {
    static const FollowUp row("Freezing11Effect");
    return row;
}

bool Carries(const Entites::Unit& unit, Models::Tags tag) {
    return std::find(unit.Tags.begin(), unit.Tags.end(), tag) != unit.Tags.end();
}

}  // namespace

void AimedShot::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    const bool ballista = traits_.arrival == Arrival::Ballista;
    const float now = Now();
    // For a ballista just the number of entries in throwsAfter counts, as each shot waits for
    // CastTime instead. Otherwise entries are offsets from the start: {0.25, 0.48} at time 10
    // gives throws at 10.25 and 10.48.
    for (float after : traits_.throwsAfter) shots.push_back({now + (ballista ? Model->CastTime : after)});
    startEffectTime = now + ParticleDelay;
    if (ballista) {
        Model->Duration += Model->CastTime;
        const auto battle = author->Battle.lock();
        const auto object = battle ? Models::RoomInteractableObject::Of(*battle) : nullptr;
        if (!object) {
            Log::Warning("{}: the battle has no room object to shoot from", Model->UID);
            // With the shots marked as dealt with and breakSkill set, a later Tick neither throws
            // nor enters the interruption branch.
            for (auto& shot : shots) shot.isCompleted1 = true;
            breakSkill = true;
            ClearAction(*this);
            EndAction();
            return;
        }
        if (target != author) {
            startPos[0] = object->Definition.PosX, startPos[1] = object->Definition.PosY;
            endPos[0] = target->PosX, endPos[1] = target->PosY;
        }
    } else {
        if (traits_.animation != Animations::None)
            author->SetAnimation(static_cast<std::uint8_t>(traits_.animation), false);
        // When the author aims at itself both points stay at zero, so the flight takes no time.
        if (target != author) {
            ThrowPoint(*author);
            endPos[0] = target->PosX, endPos[1] = target->PosY;
        }
    }
    ally = author->Team == target->Team;
    facing = !ally && target->PosX < author->PosX ? 1 : 0;
    ef = static_cast<std::uint8_t>(ally ? traits_.allyParticle : traits_.enemyParticle);
    if (traits_.darkSpearLog) Log::Info("<color=blue>Dark Spear started</color>");
}

// The spear leaves 1.55 in front of the author and 0.45 below its position. An author at x = 3
// facing left (Flip) throws from x = 1.45.
void AimedShot::ThrowPoint(const Unit& author) {
    startPos[0] = author.PosX + (author.Flip ? -1.55f : 1.55f);
    startPos[1] = author.PosY - 0.45f;
}

void AimedShot::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    const float now = Now();
    if (!effectAlready && now >= startEffectTime) {
        effectAlready = true;
        if (traits_.particleOn) author->ShowParticleEffect(ef, true, facing);
    }
    // Landings come before the interruption check, so a shot already in the air still strikes.
    // They also come before the throws, so a shot strikes on a later tick than its throw at the
    // earliest.
    for (auto& shot : shots) {
        if (!shot.thrown || shot.isCompleted3 || !Passed(shot.destinationTime)) continue;
        Arrive(author, target);
        // One shot ends with its strike; the double shot lives its duration.
        if (shots.size() == 1) EndAction();
        else Finish();
        shot.isCompleted3 = true;
    }
    // breakSkill lets this branch run once, and tells Finish that the action has already been
    // cleared.
    if (author->Interrupted() && !breakSkill) {
        if (!shots.empty()) shots.front().isCompleted1 = true;
        breakSkill = true;
        if (traits_.particleOff) author->ShowParticleEffect(ef, false, 0);
        ClearAction(*this);
        return;
    }
    bool threw = false;
    for (auto& shot : shots) {
        if (shot.isCompleted1 || !Passed(shot.throwTime)) continue;
        // The time is straight-line distance over Speed: 8 units at 40 take 0.2 s, and with early
        // at 0.1 the strike is due 0.1 s after the throw.
        const float flight = std::hypot(endPos[0] - startPos[0], endPos[1] - startPos[1]) / Speed;
        if (traits_.projectile)
            author->ShowProjectile(static_cast<std::uint8_t>(ally ? traits_.allyProjectile : traits_.enemyProjectile),
                                   startPos[0], startPos[1], target->ID, flight, 0, std::int16_t{0}, std::int16_t{0});
        shot.destinationTime = now + flight - traits_.early;
        shot.isCompleted1 = shot.thrown = true;
        threw = true;
        if (traits_.clearAtThrow) ClearAction(*this);
    }
    // thrown is never reset, so from the first throw on the author no longer turns.
    const bool left = std::any_of(shots.begin(), shots.end(), [](const Shot& s) { return s.thrown; });
    // Aimed at itself, the author keeps its facing and both points.
    if (threw || left || target == author) return;
    const bool faceLeft = target->PosX < author->PosX;
    if (author->Flip == faceLeft) return;
    author->SetFlip(faceLeft);
    // The throw point lies on the side the author faces, so it has to move with the flip. A
    // ballista's start point belongs to the room object and stays.
    if (traits_.arrival != Arrival::Ballista) ThrowPoint(*author);
}

void AimedShot::Arrive(const UnitPtr& author, const UnitPtr& target) {
    auto* combat = Rules();
    if (!combat) return;
    std::int64_t value = Model->Value;
    const bool sameTeam = author->Team == target->Team;
    // This case comes before the team check, so it deals damage whichever team the target is on.
    // The freeze is applied outside the callback and does not wait for a positive damage figure.
    if (traits_.arrival == Arrival::DamageThenFreeze) {
        auto settings = SettingsOf(*Model, value);
        combat->DealDirectDamage(author, target, settings, [this](std::int32_t damage) { Callback(damage); });
        Freezing().Apply(target, author, 0, 0, Model->FullDuration);
        return;
    }
    if (sameTeam) {
        auto settings = SettingsOf(*Model, value);
        combat->Heal(author, target, settings, nullptr);
        return;
    }
    // The bonus has to join the value before SettingsOf is called: a value of 100 with a bonus of
    // 20 goes in as 120.
    if (traits_.spearman != Spearman::None && Carries(*author, Models::Tags::ThrowedDarkSpear)) {
        const std::int32_t bonus = author->CombatAttribute(C::AddSpearmanDamageBonus);
        value += bonus;
        if (traits_.spearman == Spearman::Logged) Log::Info("UberDamage {}", bonus);
    }
    auto settings = SettingsOf(*Model, value);
    if (traits_.arrival == Arrival::Ballista) {
        // flip is copied at the arrival, so the check does not depend on the author turning later.
        settings.CheckAlwaysCritical = [flip = author->Flip](const Unit& unit) { return unit.Flip == flip; };
        combat->DealDirectDamage(author, target, settings, nullptr);
        return;
    }
    // The lambda holds a bare this, so it must run while the effect is alive.
    combat->DealDirectDamage(author, target, settings, [this](std::int32_t damage) { Callback(damage); });
}

// Zero or negative damage leaves neither mark. An immortal target is spared the freeze mark but
// still gets the blood.
void AimedShot::Callback(std::int32_t damage) {
    auto author = Autor();
    auto target = Target();
    if (damage <= 0 || !author || !target) return;
    if (traits_.freezeMark && !target->IsImmortal()) Freezing11().Apply(target, author, 2, 0, Model->FullDuration);
    HitMark(*target, *author, static_cast<std::uint8_t>(VisualCodes::SpineEffects::blood02));
}

// Effects that clear at the throw have nothing left to do here. Those that hold the author until
// the end clear now, unless an interruption did so already; the ballista clears in either case.
void AimedShot::Finish() {
    if (traits_.arrival == Arrival::Ballista || (traits_.clearAtFinish && !breakSkill)) ClearAction(*this);
}

}  // namespace Controllers::Effects
