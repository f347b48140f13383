/*
 * Runs a timed cast that lays CurseEffect and deals a direct hit, in a mass form and a
 * single-target form chosen by the traits. Start fixes the time base and, for the mass form, the
 * list of enemies; Tick then compares the clock with the traits' delays, and the flags cursed,
 * struck and ended let each step happen once.
 */
#include "effects/curses.h"

#include "battle/entities/unit.h"
#include "core/visual_codes.h"
#include "effects/registry.h"
#include "platform/log/log.h"

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered =
    Register<MassCurseEffect>("MassCurseEffect") && Register<AuraOfCurseEffect>("AuraOfCurseEffect") &&
    Register<TotemCurseEffect>("TotemCurseEffect");

namespace V = VisualCodes;

// Built on the first call rather than at program start, then shared by every cast.
const FollowUp& Curse() {
    static const FollowUp row("CurseEffect");
    return row;
}

}  // namespace

void CurseCast::Start() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    startTime = Now();
    if (traits_.totem) {
        // Moves the base of every Due check: with a CastTime of 2 the totem curses 2.3 s after
        // Start and strikes at 2.5 s.
        startTime += Model->CastTime;
        author->addComebackTime += Model->CastTime;
        Log::Info("MassCurseEffect.Start");
    }
    if (traits_.mass) {
        const auto team = author->Team;
        targets = UnitsWhere(*target, [team](const Unit& unit) { return unit.Team != team; });
        if (traits_.totem) return;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::AuraDamnation), false);
        return;
    }
    author->SetAnimation(static_cast<std::uint8_t>(V::Animations::GiftOfLight), false);
    // Never switched off.
    author->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::GiftOfDark), true, 0);
}

void CurseCast::Tick() {
    auto author = Autor();
    if (!author) return;
    auto* combat = Rules();
    if (traits_.mass) {
        if (author->Interrupted()) {
            EndAction();
            return;
        }
        // Tested before the hit, so a late tick that finds both times passed still curses first
        // and strikes second.
        if (!cursed && Due(traits_.curseAt)) {
            cursed = true;
            for (const auto& handle : targets)
                if (auto unit = handle.lock()) Curse().Apply(unit, author, Model->Value, 0, Model->Duration);
            if (traits_.totem)
                if (auto proxy = FindAuthorProxy(*Model)) RoomObjectAnimation(*proxy, 0, 1, 0.0f);
        }
        if (!struck && Due(traits_.hitAt)) {
            struck = true;
            for (const auto& handle : targets) {
                auto unit = handle.lock();
                if (!unit || !combat) continue;
                // Built anew for each unit, so nothing one hit changes in it reaches the next.
                auto settings = SettingsOf(*Model, Model->Value);
                combat->DealDirectDamage(author, unit, settings, nullptr);
            }
            EndAction();
        }
        return;
    }
    auto target = Target();
    if (!target) return;
    // An interruption skips the curse and the hit, never the end.
    if (author->Interrupted() && !cursed) {
        cursed = true;
        ClearAction(*this);
    }
    if (!cursed) {
        const bool faceLeft = target->PosX < author->PosX;
        if (author->Flip != faceLeft) author->SetFlip(faceLeft);
    }
    if (!cursed && Due(traits_.curseAt)) {
        cursed = true;
        // The aura takes the curse from Value and the hit from SecondValue, both at curseAt; the
        // mass curse uses Value for both.
        Curse().Apply(target, author, Model->Value, 0, Model->FullDuration);
        auto settings = SettingsOf(*Model, Model->SecondValue);
        if (combat) combat->DealDirectDamage(author, target, settings, nullptr);
    }
    if (!ended && Due(traits_.endAt)) {
        ended = true;
        ClearAction(*this);
        EndAction();
    }
}

}  // namespace Controllers::Effects
