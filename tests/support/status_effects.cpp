/*
 * Fills the game data with rows for the missing behaviours, applies effects through the base
 * fixture's manager and records what units show as text. Watch subscribes to a unit's events, Tick
 * advances the frame number and the battle together, and each event becomes a line in seen stamped
 * with that number. Seen then filters the log, so a test should call Watch before the steps whose
 * events it wants.
 */
#include "tests/support/status_effects.h"

#include "persistence/definitions/validator.h"

#include <fmt/format.h>

void StatusEffectsFixture::SetUp() {
    BattleCombatFixture::SetUp();
    // Rows for every behaviour the base fixture lacks, after its own, so no
    // row moves.
    int id = 1000;
    // Behaviours that already have a row are skipped without using up an id, so the added rows run
    // 1000, 1001, 1002 without gaps.
    for (const auto& uid : Definitions::EffectBehaviourUIDs()) {
        if (document->EffectByUID(uid)) continue;
        Definitions::Effect row;
        row.ID = id++;
        row.UID = uid;
        row.Name = uid;
        document->Effects.push_back(row);
    }
}

// The damage code is fixed to Physical. The manager takes passive before replace, the reverse of
// this method's own parameters; both are bool, so the compiler would not notice a swap.
void StatusEffectsFixture::Apply(const std::string& uid, const UnitPtr& target, const UnitPtr& author, int value,
                                 int secondValue, float duration, Code characteristic, bool replace, bool passive) {
    effects->Apply(Row(uid), target, author, value, secondValue, D::Physical, {}, characteristic, duration, passive,
                   replace);
}

std::shared_ptr<Models::Effect> StatusEffectsFixture::Running(const UnitPtr& target, const std::string& uid) const {
    return effects->GetEffect(target, uid, false);
}

void StatusEffectsFixture::Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Counted before the step, so events raised by the first Tick are logged under frame 1;
        // frame 0 marks what happened before any step.
        ++frame;
        Step(1);
    }
}

// Returns the running frame counter, not the number of steps taken: called at frame 5 for an
// effect that ends three steps later, it returns 8. The check follows the step, so an effect that
// was never running still costs one frame.
int StatusEffectsFixture::RunOut(const UnitPtr& target, const std::string& uid, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Tick();
        if (effects->GetEffects(target, uid).empty()) return frame;
    }
    return -1;
}

void StatusEffectsFixture::Watch(const UnitPtr& unit, const std::string& who) {
    // Each handler keeps its own copy of this closure with the name in it, but the closure points
    // at the fixture, so the fixture must outlive the unit's events. Watching a unit twice logs
    // its events twice.
    auto line = [this, who](const std::string& what) { seen.push_back(fmt::format("{} {} {}", frame, who, what)); };
    // The sign picks the word and is then dropped: -30 with no author in frame 4 on a unit watched
    // as "foe" gives "4 foe hit 30 from nobody". An amount of 0 reads as "heal 0".
    unit->OnHealthChanged.Add([line](Entites::Unit&, std::int32_t amount, Entites::Unit* author, std::uint8_t) {
        line(fmt::format("{} {}", amount < 0 ? "hit" : "heal", amount < 0 ? -amount : amount) +
             (author ? "" : " from nobody"));
    });
    // Code 7 with kind 0, not left, looping, not ending and lift 1.5 reads "mark 7 right loop
    // 1.5". Any other kind reads "floor".
    unit->OnShowSpineEffect.Add([line](Entites::Unit&, std::uint8_t code, std::uint8_t kind, bool left, bool loop,
                                       float lift, bool end, std::uint8_t) {
        line(fmt::format("{} {} {}{}{} {}", kind ? "floor" : "mark", code, left ? "left" : "right",
                         loop ? " loop" : "", end ? " end" : "", lift));
    });
    unit->OnAnimationChanged.Add([line](Entites::Unit&, std::uint8_t anim, bool loop) {
        line(fmt::format("animation {}{}", anim, loop ? " loop" : ""));
    });
    unit->OnShowParticleEffect.Add([line](Entites::Unit&, std::uint8_t code, bool on, std::uint8_t) {
        line(fmt::format("particle {} {}", code, on ? "on" : "off"));
    });
    // This event carries no unit, so the captured name is all that tells whose line it is; the
    // same goes for the two skill events below.
    unit->OnShowAreaEffect.Add([line](std::uint8_t code, float x, float y, float, bool, std::int16_t) {
        line(fmt::format("area {} {} {}", code, x, y));
    });
    unit->OnFreeze.Add([line](Entites::Unit&, bool on, float duration) {
        line(fmt::format("freeze {} {}", on ? "on" : "off", duration));
    });
    unit->OnMovePositionChanged.Add([line](Entites::Unit&, float x, float y, float time, bool, std::int32_t runBack) {
        line(fmt::format("move {} {} {} {}", x, y, time, runBack));
    });
    unit->OnTeleportChanged.Add([line](Entites::Unit&, float x, float y) { line(fmt::format("teleport {} {}", x, y)); });
    unit->onShadowMove.Add([line](Entites::Unit&, float x, float y) { line(fmt::format("shadow {} {}", x, y)); });
    unit->OnInterrupted.Add([line](Entites::Unit&, std::uint8_t anim, bool stunned, bool) {
        // Interruptions with animation 0 are left out of the log, so a test cannot wait for them
        // here.
        if (anim) line(fmt::format("interrupt {} {}", anim, stunned ? "on" : "off"));
    });
    unit->OnMarkSkill.Add([line](std::int16_t skill, float value) { line(fmt::format("markskill {} {}", skill, value)); });
    unit->OnSkillRecharge.Add([line](std::int16_t skill) { line(fmt::format("recharge {}", skill)); });
}

// Plain substring match on the whole line, in logged order: "heal 3" also finds "heal 30", and "1
// foe" also finds "11 foe". An empty part returns every line.
std::vector<std::string> StatusEffectsFixture::Seen(const std::string& part) const {
    std::vector<std::string> found;
    for (const auto& l : seen)
        if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
}
