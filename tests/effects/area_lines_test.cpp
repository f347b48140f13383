/*
 * Checks the effects that strike an area instead of one unit: those reaching beyond a line derived
 * from the enemy spawn points, the repeating rains, and the grenades. The fixture sets the spawn
 * points, applies an effect to some enemy and ticks the battle; the results are read from the
 * recorded lines, the units' Damage and massHits, which gets one entry for each mass hit the
 * author deals. The unit given to Apply carries the effect but need not be struck. Reset must run
 * between the cases of a table, since they share the author, the spawn points and massHits.
 */
#include "effects/area_lines.h"

#include "battle/entities/usables.h"
#include "platform/log/log.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

// Team 1's enemy points are (6, 0) and (7, 2) unless a case says otherwise:
// the line lies at x = 4.
class AreaLinesTest : public RangedEffectsFixture {
public:
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        author = Fighter(1, 0);
        WatchRanged(author, "author");
        // Notes the number of victims even when it is 0, so a strike that found nobody can be told
        // from one that never happened.
        combat->OnDealMassDamage.Add(
            [this](const UnitPtr& from, const std::vector<UnitPtr>& victims, Definitions::DamageCode, const auto&) {
                if (from == author) massHits.push_back(static_cast<int>(victims.size()));
            });
    }
    // Besides clearing the earlier units and records, this restores the default spawn points,
    // which some cases move. A last block at time 0 lies 10 s before the clock's start, too long
    // ago to raise a strike.
    void Reset() {
        Restart();
        for (auto& unit : battle->Units)
            if (auto u = unit.lock()) effects->CancelEffectsAll(u);
        battle->Units.resize(1);
        SpawnPoints(6, 0, 7, 2);
        author->Team = 1;
        author->Flip = false;
        author->PosX = author->PosY = author->DefaultPosX = 0;
        author->InterruptCount(0);
        author->LastBlockTime(0);
        author->SetCombatAttribute(CombatCode::AddDamageWhileCrushingGush, 0);
        author->CurrentUsable(nullptr);
        massHits.clear();
    }
    UnitPtr Enemy(float x, const std::string& who = "") {
        auto unit = Fighter(2, x);
        if (!who.empty()) WatchRanged(unit, who);
        return unit;
    }
    std::shared_ptr<Entites::IUsable> Usable() const {
        return std::make_shared<Entites::MonsterSkill>(*document->MapMonsterSkills.Get(303), 1);
    }
    UnitPtr author;
    std::vector<int> massHits;  // victims of each of the author's mass hits
};

// A point at 12 puts the line at 10, so 10.5 is struck and 9.5 is not; -12 mirrors this. A point
// at 1 puts the line past the middle, at -1, and the area then follows the line's side: -1.5 is
// struck, while 3.0 is spared although the spawn point is on the right.
TEST_F(AreaLinesTest, TheLineLiesTwoUnitsNearerTheMiddleThanTheFirstEnemyPoint) {
    const struct {
        float x1;
        std::vector<float> enemies;
        std::vector<int> damage;
    } cases[] = {
        {12, {10.5f, 9.5f, -10.5f}, {10, 0, 0}},
        {-12, {-10.5f, -9.5f, 10.5f}, {10, 0, 0}},
        {1, {-1.5f, -0.5f, 3.0f}, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x1);
        Reset();
        SpawnPoints(c.x1, 0, c.x1, 2);
        std::vector<UnitPtr> enemies;
        for (float x : c.enemies) enemies.push_back(Enemy(x));
        auto ally = Fighter(1, c.enemies.front());
        Apply("RainOfArrowsEffect", enemies.front(), author, 10, 0, 6.0f);
        Tick(5);
        for (std::size_t i = 0; i < enemies.size(); ++i) EXPECT_EQ(Damage(enemies[i]), c.damage[i]) << i;
        EXPECT_EQ(Damage(ally), 0) << "never the author's own team";
    }
}

// A recent block raises 7 to 11, and the gush bonus is then added flat: 11 + 3 = 14. Without the
// block it is 7 + 3 = 10. The limit lies between 4.9 s and 5.05 s.
TEST_F(AreaLinesTest, TheStrikeValueTakesTheBlockFactorThenTheGush) {
    const struct {
        const char* uid;
        float blockedAgo;  // at the strike, in frame 3
        int gush;
        int hit;
    } cases[] = {
        {"RainOfArrowsEffect", 4.9f, 0, 11},
        {"RainOfArrowsEffect", 5.05f, 0, 7},
        {"RainOfArrowsEffect", 4.9f, 3, 14},
        {"RainOfArrowsEffect", 5.05f, 3, 10},
        {"RiftOfLightEffect", 4.9f, 3, 11},  // no gush bonus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.uid, c.blockedAgo, c.gush));
        Reset();
        auto enemy = Enemy(5);
        enemy->SetAttribute(Code::PhysicalDodge, 101);  // the area strikes cannot be dodged
        author->SetCombatAttribute(CombatCode::AddDamageWhileCrushingGush, c.gush);
        Apply(c.uid, enemy, author, 7, 0, 6.0f);
        // The rain strikes in frame 3, the rift in frame 6.
        const float strikeAt = 10.0f + (c.uid == std::string("RiftOfLightEffect") ? 0.6f : 0.3f);
        // Counted back from the strike, because the block's age matters then and not at the start.
        // For the rain, 10.3 - 5.05 = 5.25, which is only 4.75 s before the start at 10.0, yet the
        // strike is not raised.
        author->LastBlockTime(strikeAt - c.blockedAgo);
        Tick(8);
        EXPECT_EQ(Damage(enemy), c.hit);
    }
}

// The aimed unit at x = 1 stays short of the line at 4 and the victim at 5 is beyond it. The aimed
// unit still matters for the StunningRift: its stun lasts 18 s when that unit faces the same way
// as the author, and 6 s otherwise. A fat victim takes the rift's damage but is not pulled.
TEST_F(AreaLinesTest, EachStrikeShowsItsVisualAndTreatsItsVictims) {
    const struct {
        const char* uid;
        bool authorLeft, aimedLeft;
        bool fat;
        int strikeFrame;
        std::string area;
        const char* mark;
        const char* status;
        float duration;
        bool shakes;
    } cases[] = {
        {"RainOfArrowsEffect", false, false, false, 3, "author area 3 6 0", "mark 1", "", 0, false},
        {"SeaArrowSkyEffect", false, false, false, 12, "author area 3 14.7 -1.8", "mark 1", "", 0, false},
        {"RiftOfLightEffect", false, false, false, 6, "author area 0 8 0", "mark 0", "AttractionEffect", 10, true},
        {"RiftOfLightEffect", false, false, true, 6, "author area 0 8 0", "mark 0", "", 0, true},
        {"StunningBlacksmithEffect", false, false, false, 14, "author area 0 8 0", "mark 1", "StunEffect", 6, true},
        {"StunningRiftEffect", true, true, false, 9, "author area 0 8 0", "mark 1", "StunEffect", 18, true},
        {"StunningRiftEffect", false, true, false, 9, "author area 0 8 0", "mark 1", "StunEffect", 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}{} fat {}", c.uid, c.authorLeft, c.aimedLeft, c.fat));
        Reset();
        auto aimed = Enemy(1);
        auto victim = Enemy(5, "victim");
        victim->SetAttribute(Code::FatMonster, c.fat ? 1 : 0);
        aimed->Flip = c.aimedLeft;
        author->DefaultPosX = c.authorLeft ? 8.0f : 0.0f;  // the start turns it toward the second point
        Apply(c.uid, aimed, author, 10, 0, 6.0f);
        // Checked before the first tick, because the turn belongs to the start of the effect and
        // not to its strike.
        EXPECT_EQ(author->Flip, c.authorLeft);
        Tick(16);
        EXPECT_EQ(Seen("author area"), (std::vector<std::string>{fmt::format("{} {}", c.strikeFrame, c.area)}));
        EXPECT_EQ(Damage(victim), 10);
        EXPECT_EQ(Damage(aimed), 0) << "short of the line";
        EXPECT_FALSE(Seen(std::string("victim ") + c.mark).empty());
        // An empty status means there is none to look for. The attraction is recognised by the
        // victim's moves further down instead of by a running effect.
        if (*c.status && c.status != std::string("AttractionEffect")) {
            const auto running = Running(victim, c.status);
            ASSERT_NE(running, nullptr);
            EXPECT_NEAR(running->FullDuration, c.duration, 1e-4);
        }
        EXPECT_EQ(Seen("victim move").empty(), c.status != std::string("AttractionEffect")) << "pulled";
        EXPECT_EQ(Seen("author shake").size(), c.shakes ? 1u : 0u);
    }
}

// The only enemy is at x = 1, short of the line at 4. The mass hit is still raised, with 0
// victims, but the screen shake that comes with a damaging rift is missing.
TEST_F(AreaLinesTest, NobodyBeyondTheLineStillShowsTheVisualAndMakesAnEmptyMassHit) {
    auto aimed = Enemy(1);
    Apply("RiftOfLightEffect", aimed, author, 10, 0, 6.0f);
    Tick(8);
    EXPECT_EQ(massHits, (std::vector<int>{0}));
    EXPECT_EQ(Seen("author area").size(), 1u);
    EXPECT_TRUE(Seen("shake").empty()) << "a total of 0";
}

// The blacksmith's own stun would last 6 s. A single StunEffect with a full duration above 19 s
// shows that the 20 s one was neither replaced nor doubled.
TEST_F(AreaLinesTest, ARunningStunIsKept) {
    auto victim = Enemy(5);
    Apply("StunEffect", victim, author, 0, 0, 20.0f);
    Apply("StunningBlacksmithEffect", victim, author, 10, 0, 6.0f);
    Tick(16);
    EXPECT_EQ(Damage(victim), 10);
    ASSERT_EQ(effects->GetEffects(victim, "StunEffect").size(), 1u);
    EXPECT_GT(Running(victim, "StunEffect")->FullDuration, 19.0f);
}

// The enemy at x = 10 would be beyond the line at 4, and a DefaultPosX of 8 would turn the author
// towards the second point at 7, so both the missing damage and the missing flip come from the
// unusable spawn points. The mass hit still happens, with nobody in it.
TEST_F(AreaLinesTest, WithoutTheEnemySpawnPointsNobodyIsInTheArea) {
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured);
        Reset();
        // A single coordinate leaves the point without a y, which counts as unusable just like
        // having no configuration.
        config.Point21.Coords = {6};
        if (!configured) battle->Definition = nullptr;
        auto enemy = Enemy(10);
        author->DefaultPosX = 8.0f;
        Log::Capture log;
        Apply("RainOfArrowsEffect", enemy, author, 10, 0, 6.0f);
        Tick(5);
        EXPECT_TRUE(log.Contains(configured ? "Area line: Battleconfig 3 has an enemy spawn point without x and y, "
                                              "nobody is in the area"
                                            : "Area line: battle 1 has no configuration, nobody is in the area"));
        EXPECT_EQ(massHits, (std::vector<int>{0}));
        EXPECT_EQ(Damage(enemy), 0);
        EXPECT_TRUE(Seen("area").empty());
        EXPECT_TRUE(Seen("flip").empty()) << "nobody turned";
        battle->Definition = std::shared_ptr<const Definitions::Battleconfig>(std::shared_ptr<void>{}, &config);  // not owned: the fixture keeps it
    }
}

// The first wave falls in frame 3 and the next ones 10 frames apart, for as long as the duration
// allows: 5 s gives frames 3, 13, 23, 33, 43 and 53, six waves, and 0 s still gives the first.
// Stunning the author after frame 4 stops none of them.
TEST_F(AreaLinesTest, FireRainsFallOnceASecondForTheUsablesDuration) {
    const struct {
        const char* uid;
        float fullDuration;
        int stunAfter;  // frame after which the author is stunned, 0 for never
        int waves;
        int end;
    } cases[] = {
        {"FireRainEffect", 5, 0, 6, 53},
        {"FireBatRainEffect", 5, 0, 6, 53},
        {"FireRainEffect", 0, 0, 1, 3},
        {"FireRainEffect", 5, 4, 6, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} stunned after {}", c.uid, c.fullDuration, c.stunAfter));
        Reset();
        auto enemy = Enemy(10, "enemy");
        author->CurrentUsable(Usable());
        Apply(c.uid, enemy, author, 10, 0, c.fullDuration);
        // Stays -1 if the effect outlives the 70 frames, which then fails the comparison with the
        // expected end.
        int end = -1;
        for (int f = 1; f <= 70 && end < 0; ++f) {
            if (c.stunAfter && f == c.stunAfter + 1) author->InterruptCount(1);
            Tick();
            if (f == 2) {
                EXPECT_NE(author->CurrentUsable(), nullptr) << "busy until the first wave";
            }
            if (f == 3) {
                EXPECT_EQ(author->CurrentUsable(), nullptr) << "free after it";
            }
            if (effects->GetEffects(enemy, c.uid).empty()) end = frame;
        }
        EXPECT_NEAR(end, c.end, 1);
        const auto hits = Seen("enemy hit 10");
        ASSERT_EQ(hits.size(), static_cast<std::size_t>(c.waves));
        // A recorded line begins with its frame number, and std::stoi stops at the space behind
        // it.
        for (int i = 0; i < c.waves; ++i) EXPECT_EQ(std::stoi(hits[static_cast<std::size_t>(i)]), 3 + 10 * i);
        EXPECT_EQ(Seen("author area"), (std::vector<std::string>{"3 author area 8 6 0"})) << "the first wave's visual";
    }
}

// The enemy at x = 1 is struck three times although the line lies at 4. The interruption takes
// effect in the next tick, frame 26, long before the 6 s are over.
TEST_F(AreaLinesTest, AnInterruptedSeaOfAngerClosesItsRainAndEnds) {
    std::vector<int> paros;
    // Keeps the last argument of each area message: the rain is announced with 1 and closed with
    // 2, so the second message must come even though the effect was cut short.
    author->OnShowAreaEffect.Add([&](std::uint8_t, float, float, float, bool, std::int16_t paro) { paros.push_back(paro); });
    auto near = Enemy(1, "near");  // every enemy, wherever it is
    Apply("SeaAngerEffect", near, author, 10, 0, 6.0f);
    Tick(25);
    author->InterruptCount(1);
    EXPECT_EQ(RunOut(near, "SeaAngerEffect"), 26);
    EXPECT_EQ(Seen("near hit 10").size(), 3u);
    EXPECT_EQ(paros, (std::vector<int>{1, 2}));
}

// The author at (0.3, -2.3) throws from the origin; the second point's x and
// the first point's y put the landing at (22, 0): 22 units, a flight of 1 s.
TEST_F(AreaLinesTest, TheGrenadeLiesForTheUsablesDurationThenExplodes) {
    const struct {
        const char* what;
        std::uint8_t team;
        int dodge;
        bool struck;
    } cases[] = {
        {"team 1", 1, 0, true},
        {"team 2 turns left", 2, 0, true},
        {"a dodged unit", 1, 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The landing adds a fixed offset to the points: 21.309808 + 0.690192 = 22 and -0.540596 +
        // 0.540596 = 0. The first point's x of 12 puts the line at 10, short of the enemy at 11.
        SpawnPoints(12, -0.540596f, 21.309808f, 2);
        author->Team = c.team;
        author->PosX = 0.3f, author->PosY = -2.3f;
        auto enemy = Fighter(c.team == 1 ? 2 : 1, c.team == 1 ? 11.0f : -11.0f);
        WatchRanged(enemy, "enemy");
        enemy->SetAttribute(Code::PhysicalDodge, c.dodge);
        Apply("ThrowGrenadeEffect", enemy, author, 10, 0, 3.0f);
        const int end = RunOut(enemy, "ThrowGrenadeEffect");
        if (c.team == 1) {
            EXPECT_EQ(end, 55) << "2.45 s + 3 s";
        }
        const auto grenades = Seen("grenade");
        ASSERT_EQ(grenades.size(), 1u);
        EXPECT_EQ(std::stoi(grenades[0]), 13);
        if (c.team == 1) {
            EXPECT_EQ(grenades[0], "13 author grenade 2 item 0 from 0.00,0.00 to 22.00,0.00 for 1.000 lying 3");
        }
        EXPECT_EQ(Seen("author flip"), c.team == 1 ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"13 author flip left"});
        EXPECT_EQ(Damage(enemy), c.struck ? 10 : 0);
        EXPECT_EQ(Seen("enemy mark 1 ").size(), c.struck ? 1u : 0u);
        const auto stun = Running(enemy, "StunEffect");
        EXPECT_EQ(stun != nullptr, c.struck);
        if (stun) {
            EXPECT_NEAR(stun->FullDuration, 2.0f, 1e-4);
        }
    }
}

// An interruption stops further throws and frees the author, but it does not call back what is
// already thrown: after frame 7 two grenades are out, and both still explode for 10 each, one mass
// hit apiece. The 80 frames leave time for the last explosion.
TEST_F(AreaLinesTest, TheBombardment) {
    const struct {
        const char* what;
        int stunAfter;
        int grenades;
    } cases[] = {
        {"a whole bombardment", 0, 6},
        {"stunned at 0.7 s", 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        auto enemy = Enemy(10, "enemy");
        author->CurrentUsable(Usable());
        Apply("CreatorBombardmentEffect", enemy, author, 10, 0, 3.0f);
        for (int f = 1; f <= 80; ++f) {
            if (c.stunAfter && f == c.stunAfter + 1) author->InterruptCount(1);
            Tick();
            if (c.stunAfter && f == c.stunAfter + 1) {
                EXPECT_EQ(author->CurrentUsable(), nullptr) << "free at once";
            }
        }
        EXPECT_EQ(Seen("grenade").size(), static_cast<std::size_t>(c.grenades));
        EXPECT_EQ(Damage(enemy), 10 * c.grenades) << "every thrown grenade explodes over the line";
        EXPECT_EQ(massHits.size(), static_cast<std::size_t>(c.grenades));
    }
}

}  // namespace
