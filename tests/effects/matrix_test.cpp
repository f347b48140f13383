// Every registered behaviour of the sample's usables in a seeded three
// against three: both sides use a usable of the behaviour's carrier, then
// 15 s run at 10 frames per second. The units' damage stays within their
// health, no shield goes negative, no running behaviour keeps a unit that
// left the registry, and a seed replays to the same events and states.

#include "battle/combat.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/battles.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "effects/registry.h"
#include "persistence/definitions/battles.h"
#include "pve/pve.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/battle_units.h"
#include "tests/support/sample_document.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UnitPtr = std::shared_ptr<Entites::Unit>;
using Code = Definitions::AttributeCode;
using CombatCode = Definitions::CombatAttributeCode;

// Holds the managers and the game data for whole battles. Arena builds the six units, Carrier
// finds a usable that brings a given effect, and Battle plays both sides and turns what happened
// into a text that two runs can be compared by.
class EffectMatrixTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = std::make_unique<AppController>();
        // The managers work on this test's own copy of the sample's holder, and the copy is
        // registered before the units and battles that read from it.
        document = std::make_shared<Models::DefinitionsHolder>(*SampleDocument::Holder());
        SampleDocument::Register(document);
        ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
        BattleUnits::Register(*root);
        ManagersContainer::RegisterManager(std::make_unique<Managers::Combat>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
        // Plain pointers into the container, taken once everything is registered. They do not own
        // the managers and are not valid after UnregisterAll.
        units = App::Manager<Managers::Units>();
        effects = App::Manager<Managers::Effects>();
    }
    void TearDown() override {
        // The reverse of SetUp: the managers go while the controller and the engine are still
        // there, then the controller, then the engine.
        ManagersContainer::UnregisterAll();
        root.reset();
        EngineFixture::TearDown();
    }

    // The usable of the first carrier of the effect row, or null.
    std::shared_ptr<Entites::IUsable> Carrier(int effectId) const {
        const auto carries = [&](const auto& usable) { return usable.Effect == effectId; };
        // The first match wins, in the order skills, monster skills, room effects. An effect
        // carried by a skill and by a room is thus tested as the skill.
        if (const auto* s = document->Skills.Find(carries)) return std::make_shared<Entites::Skill>(*s, 1);
        if (const auto* s = document->MapMonsterSkills.Find(carries))
            return std::make_shared<Entites::MonsterSkill>(*s, 1);
        if (const auto* s = document->MapLevelEffects.Find(carries)) return std::make_shared<Entites::RoomEffect>(*s, 1);
        return nullptr;
    }

    // One entry for enemies is enough to aim at an enemy. A usable with no targets listed at all
    // counts as used on its owner.
    static bool OnSelf(const Entites::IUsable& usable) {
        for (auto t : usable.Targets)
            if (t == Definitions::TargetCode::Enemies) return false;
        return true;
    }

    // A seeded three against three of monster units: team 1 on the left,
    // team 2 on the right, facing each other, in a 3v3 configuration.
    std::vector<std::weak_ptr<Entites::Unit>> Arena(std::uint64_t seed) {
        rooms.clear();
        auto room = std::make_shared<Models::Battle>();
        // Seeded before any unit is made or effect applied, so that each draw from the battle's
        // generator is the same in a replay.
        room->Random().Seed(seed);
        room->State(Models::Battle::BattleState::Active);
        // The area lines read the enemy spawn points; no room object, so the
        // ballista has nothing to shoot from.
        room->Definition = std::make_shared<const Definitions::Battleconfig>(
            *document->Battleconfig.Get(Definitions::Battleconfig::ThreeVsThree));
        // Weak handles on purpose: the units manager owns the units, so a handle expires once a
        // unit is removed and nobody else keeps it. Battle uses this to find leftovers.
        std::vector<std::weak_ptr<Entites::Unit>> fighters;
        for (int i = 0; i < 6; ++i) {
            auto unit = units->CreateUnit(document->MapMonsters.front(), 0, 1.0f, 1.0f);
            // Units 0 to 2 get team 1 and units 3 to 5 team 2, as 2 / 3 is 0 and 3 / 3 is 1.
            unit->Team = static_cast<std::uint8_t>(1 + i / 3);
            // The left side stands at x = -1, -2, -3 and the right at 1, 2, 3, each with y = -1,
            // 0, 1. Units 0 and 3, the two that act, therefore face each other at a distance of 2
            // in the same row.
            unit->PosX = (i < 3 ? -1.0f : 1.0f) * static_cast<float>(1 + i % 3);
            unit->PosY = static_cast<float>(i % 3) - 1.0f;
            unit->DefaultPosX = unit->PosX, unit->DefaultPosY = unit->PosY;
            unit->Flip = i >= 3;
            // Point skills aim at the mirrored x: unit 0 at -1 aims at 1, where unit 3 stands.
            unit->SkillPosX = -unit->PosX;
            unit->Battle = room;
            room->Units.push_back(unit);
            fighters.push_back(unit);
        }
        // Keeps the battle alive after this method returns, until the next Arena clears the list.
        rooms.push_back(room);
        return fighters;
    }

    // One battle of uid under the seed; its digest, or "" after a failure.
    std::string Battle(const std::string& uid, std::uint64_t seed) {
        ResetEngine();
        const auto* row = document->EffectByUID(uid);
        if (!row) return "no row";
        std::vector<std::weak_ptr<Entites::Unit>> fighters = Arena(seed);
        std::string events;
        for (int i = 0; i < 6; ++i) {
            auto unit = fighters[static_cast<std::size_t>(i)].lock();
            const int id = i;  // the unit IDs go on from battle to battle
            // The handlers write to a local string by reference, so the units that hold them must
            // be gone before this method returns. The removal at the end takes care of that.
            unit->OnHealthChanged.Add([&events, id](Entites::Unit&, std::int32_t amount, Entites::Unit*, std::uint8_t) {
                events += fmt::format("{} {};", id, amount);
            });
            unit->OnShowSpineEffect.Add([&events, id](Entites::Unit&, std::uint8_t code, std::uint8_t kind, bool, bool,
                                                     float, bool, std::uint8_t) {
                events += fmt::format("{} s{}/{};", id, code, kind);
            });
            unit->OnShowParticleEffect.Add([&events, id](Entites::Unit&, std::uint8_t code, bool on, std::uint8_t) {
                events += fmt::format("{} p{}{};", id, code, on);
            });
            unit->OnMovePositionChanged.Add([&events, id](Entites::Unit&, float x, float y, float t, bool, std::int32_t) {
                // Places and times are cut to three decimals, so the text of a move stays short
                // and is written the same way in both runs.
                events += fmt::format("{} m{:.3f},{:.3f},{:.3f};", id, x, y, t);
            });
        }
        // Does nothing if the user is gone or if no carrier in the sample brings the effect. Each
        // use builds its own usable, so the two sides share no state through it.
        const auto use = [&](std::size_t user, std::size_t enemy) {
            auto author = fighters[user].lock();
            auto usable = Carrier(row->ID);
            if (!author || !usable) return;
            // Set before Apply, so that a behaviour asking its author for the usable in use finds
            // this one.
            author->CurrentUsable(usable);
            auto target = OnSelf(*usable) ? author : fighters[enemy].lock();
            effects->Apply(target, author, usable, false);
        };
        use(0, 3);
        use(3, 0);
        bool sound = true;
        std::vector<std::int16_t> gone;  // removed at the frame before
        for (int frame = 1; frame <= 150; ++frame) {
            // The engine's frame comes first and the effects tick after it, so behaviours see the
            // time of the frame they run in. The second test keeps the same order.
            Frames(1, 0.1f);
            effects->Tick();
            // A unit that leaves the battle half-way: no behaviour may keep it.
            if (frame == 80)
                if (auto leaver = fighters[4].lock()) {
                    gone.push_back(leaver->ID);
                    // Unit 4 is neither of the two that used the effect, but it may have been
                    // caught by an area or a chain. Removing it in the middle of the run tests
                    // behaviours that hold on to a victim.
                    units->RemoveUnit(leaver->ID);
                }
            for (const auto& handle : fighters) {
                auto unit = handle.lock();
                if (!unit) continue;
                const int damage = unit->CombatAttribute(CombatCode::Damage);
                // Damage equal to the maximum health is allowed, as that is a dead unit. The check
                // runs after each frame, so a value out of range is reported with the frame where
                // it first shows.
                if (damage < 0 || damage > unit->Attribute(Code::Health) || unit->CombatAttribute(CombatCode::Shield) < 0) {
                    ADD_FAILURE() << uid << " frame " << frame << ": damage " << damage << " of "
                                  << unit->Attribute(Code::Health);
                    sound = false;
                }
            }
            // The unit leaves after the effects of frame 80 have ticked. Frame 81 is left to the
            // behaviours for letting go, and from 82 on a kept unit is a failure.
            if (frame > 81)
                for (const auto& b : *effects->container)
                    for (const auto& kept : {b->Autor(), b->Target()})
                        if (kept && !units->Find(kept->ID)) {
                            ADD_FAILURE() << uid << " keeps unit " << kept->ID << " that left at frame 80";
                            sound = false;
                        }
        }
        std::string states;
        for (std::size_t i = 0; i < fighters.size(); ++i)
            if (auto unit = fighters[i].lock())
                states += fmt::format("{}:{},{:.3f},{:.3f},{};", i, unit->CombatAttribute(CombatCode::Damage),
                                      unit->PosX, unit->PosY, unit->Tags.size());
        // Leave nothing running or registered for the next battle.
        for (const auto& handle : fighters)
            if (auto unit = handle.lock()) effects->CancelEffectsAll(unit);
        // Removal comes after the effects of all units are cancelled, so no behaviour on one unit
        // still refers to another that is already gone.
        for (const auto& handle : fighters)
            if (auto unit = handle.lock()) units->RemoveUnit(unit->ID);
        // With effects and registry cleared, a handle that has not expired means that something
        // else still owns the unit.
        for (const auto& handle : fighters)
            if (!handle.expired()) {
                ADD_FAILURE() << uid << ": a unit outlives its battle";
                sound = false;
            }
        // A battle that went well gives at least the bar between events and states, so an empty
        // text can only mean a failure.
        return sound ? events + "|" + states : "";
    }

    std::unique_ptr<AppController> root;
    std::shared_ptr<Models::DefinitionsHolder> document;
    std::vector<std::shared_ptr<Models::Battle>> rooms;  // the arena's, until the next one
    Managers::Units* units = nullptr;
    Managers::Effects* effects = nullptr;
};

TEST_F(EffectMatrixTest, EveryRegisteredBehaviourOfTheSampleKeepsItsBattleSoundAndReplays) {
    int tried = 0;
    for (const auto& row : document->Effects) {
        // Rows without a registered behaviour have nothing to run and are left out of the count.
        if (!Controllers::Effects::Create(row.UID)) continue;
        SCOPED_TRACE(row.UID);
        ++tried;
        for (std::uint64_t seed : {11u, 29u}) {
            const auto first = Battle(row.UID, seed);
            ASSERT_FALSE(first.empty());
            // The second call builds a new arena with the same seed. Any use of a clock, an
            // address or an unseeded draw that changes an event or a state makes the two texts
            // differ.
            EXPECT_EQ(Battle(row.UID, seed), first) << "seed " << seed << " replays";
        }
    }
    // Guards against a loop that skips rows unnoticed: a behaviour that drops out of the registry
    // would otherwise just not be tried. Adding one with a row in the sample moves the number too.
    EXPECT_EQ(tried, 213) << "every behaviour of the game data";
}

// The degenerate carriers and edge values the behaviours must survive, each
// with its answer: a rain of no length deals one wave and ends, a darkness
// chance of 0 never bleeds and one of 100 always does, a bleed of no length
// is no bleed, a grip on a dead target lets go at once, and a strike with
// every enemy short of the area line hurts nobody but still shows itself.
TEST_F(EffectMatrixTest, DegenerateCarriersGiveTheirOwnAnswer) {
    using Bleed = Definitions::CombatAttributeCode;
    struct Case {
        const char* what;
        const char* uid;
        std::function<void(Entites::IUsable&, Entites::Unit& author, Entites::Unit& target)> setUp;
        int frames;
        // Gives an empty text if the case went as expected and otherwise the reason, which the
        // comparison at the end then prints.
        std::function<std::string(Managers::Effects&, Entites::Unit& target, int hits, int areas)> answer;
    };
    const auto bleeding = [](Managers::Effects& e, Entites::Unit& target) {
        return e.GetEffect(target.shared_from_this(), "BleedingEffect", true) != nullptr;
    };
    const auto darkness = [](int chance) {
        // The chance is captured by value because the handler is called long after darkness has
        // returned. Both cases share the rest of the set-up, so the chance alone decides whether
        // the target bleeds.
        return [chance](Entites::IUsable&, Entites::Unit& author, Entites::Unit& target) {
            author.SetCombatAttribute(Bleed::WeaponsDarknessChance, chance);
            author.SetCombatAttribute(Bleed::WeaponsDarknessValue, 5);
            author.SetCombatAttribute(Bleed::WeaponsDarknessDuration, 8);
            target.PosX = author.PosX + 1.5f;
        };
    };
    // The enemies' area line: 2 units nearer the middle than their first spawn point.
    const auto* point = document->Battleconfig.Get(Definitions::Battleconfig::ThreeVsThree)->SpawnPoints(2).front();
    // The sign of the spawn point tells the side. With a point at x = 6 the line is at 4, inside
    // at 5 and outside at 3, and at -6 the same with the signs turned.
    const float line = point->X() > 0 ? point->X() - 2.0f : point->X() + 2.0f;
    const float inside = point->X() > 0 ? line + 1.0f : line - 1.0f;
    const float outside = point->X() > 0 ? line - 1.0f : line + 1.0f;
    const Case cases[] = {
        {"zero duration", "FireRainEffect",
         [&](Entites::IUsable& u, Entites::Unit&, Entites::Unit& target) { u.Duration = 0, target.PosX = inside; }, 30,
         [](Managers::Effects& e, Entites::Unit&, int hits, int) -> std::string {
             if (hits != 1) return fmt::format("{} waves instead of one", hits);
             for (const auto& b : *e.container)
                 if (b->Model->UID == "FireRainEffect") return "the rain goes on";
             return "";
         }},
        {"zero chance", "BurnsSkinEffect", darkness(0), 20,
         [&](Managers::Effects& e, Entites::Unit& target, int hits, int) -> std::string {
             if (hits == 0) return "no strike";
             return bleeding(e, target) ? "bleeds with a chance of 0" : "";
         }},
        {"full chance", "BurnsSkinEffect", darkness(100), 20,
         [&](Managers::Effects& e, Entites::Unit& target, int, int) -> std::string {
             return bleeding(e, target) ? "" : "no bleeding with a chance of 100";
         }},
        {"a bleed of no length", "SeaOfSwordsEffect",
         [](Entites::IUsable&, Entites::Unit& author, Entites::Unit& target) {
             author.SetCombatAttribute(Bleed::BladeOfInquisitorValue, 4);
             author.SetCombatAttribute(Bleed::BladeOfInquisitorDuration, 0);
             target.PosX = author.PosX + 1.5f, target.PosY = author.PosY;
         },
         30,
         [&](Managers::Effects& e, Entites::Unit& target, int hits, int) -> std::string {
             if (hits == 0) return "no strike";
             return bleeding(e, target) ? "bleeds for no time" : "";
         }},
        {"a dead target", "BloodyBansheeEviscerationEffect",
         [](Entites::IUsable&, Entites::Unit& author, Entites::Unit& target) {
             target.PosX = author.PosX + 1.5f;
             // Twice the maximum health is sure to kill, and it happens before the effect is
             // applied, so the grip meets a dead target from its first frame.
             target.TakeDamage(target.Attribute(Code::Health) * 2, 0, &author);
         },
         5,
         [](Managers::Effects& e, Entites::Unit&, int, int) -> std::string {
             for (const auto& b : *e.container)
                 if (b->Model->UID == "BloodyBansheeEviscerationEffect") return "the grip holds a dead unit";
             return "";
         }},
        {"a target out of range", "RainOfArrowsEffect",
         [&](Entites::IUsable&, Entites::Unit&, Entites::Unit& target) { target.PosX = outside; }, 30,
         [](Managers::Effects&, Entites::Unit&, int hits, int areas) -> std::string {
             if (hits != 0) return fmt::format("{} hits short of the line", hits);
             return areas > 0 ? "" : "no area shown";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.uid);
        ResetEngine();
        auto fighters = Arena(17);
        auto author = fighters[0].lock();
        auto target = fighters[3].lock();
        const auto* row = document->EffectByUID(c.uid);
        ASSERT_NE(row, nullptr);
        auto usable = Carrier(row->ID);
        ASSERT_NE(usable, nullptr);
        int hits = 0, areas = 0;
        // Only the blows after the set-up count.
        c.setUp(*usable, *author, *target);
        // The counters live as long as this case and the handlers refer to them, so the units are
        // removed before the case ends.
        target->OnHealthChanged.Add([&hits](Entites::Unit&, std::int32_t amount, Entites::Unit*, std::uint8_t) {
            // A loss of health comes as a negative amount, so heals are not counted as hits.
            if (amount < 0) ++hits;
        });
        for (const auto& h : fighters)
            if (auto u = h.lock())
                u->OnShowAreaEffect.Add([&areas](std::uint8_t, float, float, float, bool, std::int16_t) { ++areas; });
        author->CurrentUsable(usable);
        effects->Apply(OnSelf(*usable) ? author : target, author, usable, false);
        for (int frame = 0; frame < c.frames; ++frame) {
            Frames(1, 0.1f);
            effects->Tick();
        }
        EXPECT_EQ(c.answer(*effects, *target, hits, areas), "");
        for (const auto& h : fighters)
            if (auto u = h.lock()) effects->CancelEffectsAll(u);
        // These two are owning pointers. They are given up first, so that RemoveUnit below leaves
        // nobody holding the units when the next arena is built.
        author.reset(), target.reset();
        for (const auto& h : fighters)
            if (auto u = h.lock()) units->RemoveUnit(u->ID);
    }
}

}  // namespace
