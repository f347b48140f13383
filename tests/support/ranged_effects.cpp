/*
 * Drives the ranged and area battle tests and turns what units raise into text lines. SetUp points
 * the battle at the fixture's own configuration, then Restart clears the clock and the log.
 * WatchRanged subscribes to a unit's signals, and each handler appends one line, led by the
 * current frame number, to the shared seen list.
 */
#include "tests/support/ranged_effects.h"

#include "battle/entities/usables.h"
#include "economy/models/property.h"

#include <fmt/format.h>

void RangedEffectsFixture::SetUp() {
    StatusEffectsFixture::SetUp();
    config.ID = 3;
    SpawnPoints(6, 0, 7, 2);
    // Since the battle points at config itself, a later SpawnPoints call changes the very object
    // the battle holds.
    battle->Definition = std::shared_ptr<const Definitions::Battleconfig>(std::shared_ptr<void>{}, &config);  // not owned: the fixture keeps it
    Restart();
}

void RangedEffectsFixture::Restart() {
    ResetEngine();
    // The ten-second frame runs before the counter and the log are cleared, so nothing it counts
    // or logs reaches the test.
    Frames(1, 10.0f);
    frame = 0;
    seen.clear();
}

void RangedEffectsFixture::SpawnPoints(float x1, float y1, float x2, float y2) {
    // Mirroring flips x only: (6, 0) and (7, 2) give the other side (-6, 0) and (-7, 2).
    config.Point21.Coords = {x1, y1};
    config.Point22.Coords = {x2, y2};
    config.Point11.Coords = {-x1, y1};
    config.Point12.Coords = {-x2, y2};
}

void RangedEffectsFixture::WatchRanged(const UnitPtr& unit, const std::string& who) {
    Watch(unit, who);
    // Handlers run after this method has returned, so the name is captured by value; the fixture
    // must outlive the signals.
    auto line = [this, who](const std::string& what) { seen.push_back(fmt::format("{} {} {}", frame, who, what)); };
    unit->OnShowProjectile.Add([line](std::array<std::int32_t, 2> code, float x, float y, std::int16_t target,
                                      std::int16_t author, float time, std::int16_t) {
        line(fmt::format("projectile {} item {} from {:.2f},{:.2f} at {} by {} for {:.3f}", code[0], code[1], x, y,
                         target, author, time));
    });
    unit->OnShowProjectileOnGround.Add([line](std::array<std::int32_t, 2> code, float x, float y, float ex, float ey,
                                              float, float time, float lying) {
        line(fmt::format("grenade {} item {} from {:.2f},{:.2f} to {:.2f},{:.2f} for {:.3f} lying {}", code[0],
                         code[1], x, y, ex, ey, time, lying));
    });
    unit->OnShowChain.Add([line](Entites::Unit&, Entites::Unit& to, std::int32_t type, float duration, bool active) {
        // An active link of type 2 to unit 5 for 1.5 s reads "chain 2 to 5 for 1.50"; an ended one
        // gets " off" after it.
        line(fmt::format("chain {} to {} for {:.2f}{}", type, to.ID, duration, active ? "" : " off"));
    });
    unit->OnHideChain.Add([line](Entites::Unit&, Entites::Unit& to) { line(fmt::format("unchain {}", to.ID)); });
    unit->OnFlipChanged.Add([line](Entites::Unit& u) { line(u.Flip ? "flip left" : "flip right"); });
    unit->OnShakeScreen.Add([line](Entites::Unit& u) { line(fmt::format("shake {}", u.ID)); });
}

void RangedEffectsFixture::UseItem(const UnitPtr& author, int itemType) {
    auto property = std::make_shared<Models::Property>();
    property->Prototype = itemType;
    property->Amount = 1;
    // Fill in itemSkill before the call, as the item is built from it.
    author->CurrentUsable(std::make_shared<Entites::BattleItem>(property, itemSkill));
}
