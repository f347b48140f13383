/*
 * Drives the effects manager through whole effect lifetimes and checks what it calls, in what
 * order, and what is left running. A probe behaviour registered under two UIDs writes its calls to
 * a journal shared by the tests, and can cancel another effect or restart the manager from inside
 * a callback. The fixture supplies an author, a target and helpers that apply an effect and hand
 * back its model. Tests then advance frames or deal damage, and compare the journal and the
 * manager's container with the expected result. Journal and switches are globals, so they are
 * reset before each test.
 */
#include "battle/effects.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "core/app.h"
#include "effects/registry.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Controllers::EffectController;
using State = Models::Battle::BattleState;

// What the probes were called with, in order.
std::vector<std::string> journal;
// The probes in the order they were ticked.
std::vector<const Controllers::EffectController*> ticked;
// These two switches are globals, not probe fields, because the manager creates the probe inside
// Apply and Start has already run by the time a test can reach the instance.
bool endInStart = false;
bool replaceAnswer = false;

// Records each call; its damage handler may cancel another running effect.
class ProbeEffect : public EffectController {
public:
    void Start() override {
        Note("start");
        if (endInStart) EndAction();
    }
    // The tick is recorded before anything is cancelled, so a probe that cancels itself still
    // shows up in both logs. The restart comes last: it empties the manager while this very tick
    // is on the stack, so the object has to survive until Tick returns.
    void Tick() override {
        Note("tick");
        ticked.push_back(this);
        if (cancelOnTick) App::Manager<Managers::Effects>()->CancelEffect(cancelOnTick);
        if (restartOnTick) {
            App::Manager<Managers::Effects>()->Uninit();
            App::Manager<Managers::Effects>()->Init();
        }
    }
    void Finish() override { Note("finish"); }
    // Hides none of the normal cancelling: the base version still runs after the entry is written.
    void Cancel() override {
        Note("cancel");
        EffectController::Cancel();
    }
    bool CheckReplace(const Models::Effect&) override { return replaceAnswer; }
    void OnApplyEffectHandler(const std::shared_ptr<Entites::IUsable>& usable) override {
        Note("use " + std::to_string(usable->ID));
    }
    void OnDealDamageHandler(const UnitPtr&, const UnitPtr&, std::int32_t damage,
                             Managers::Combat::DamageSettings&) override {
        Note("damage " + std::to_string(damage));
        if (cancelOnDamage) App::Manager<Managers::Effects>()->CancelEffect(cancelOnDamage);
    }

    // Null means cancel nothing. Holding the model as a shared_ptr keeps it valid for a repeated
    // CancelEffect call even after its behaviour has gone.
    std::shared_ptr<Models::Effect> cancelOnTick, cancelOnDamage;
    bool restartOnTick = false;

private:
    // Entries take the form "ProbeEffect tick". Two probes with the same name look alike here;
    // tests that must tell instances apart compare the pointers in ticked.
    void Note(const std::string& what) { journal.push_back(Model->Name + " " + what); }
};

// The constant exists for its initialiser, which registers the class before the tests run. Both
// UIDs create the same class, so any difference in how they are treated comes from the UID or its
// row, not from the behaviour. The && means the second registration is tried only if the first
// returns true.
[[maybe_unused]] const bool registered = Controllers::Effects::Register<ProbeEffect>("ProbeEffect") &&
                                         Controllers::Effects::Register<ProbeEffect>("NegativeProbeEffect");

class EffectsTest : public BattleCombatFixture {
public:
    void SetUp() override {
        BattleCombatFixture::SetUp();
        journal.clear();
        ticked.clear();
        endInStart = replaceAnswer = false;
        author = Fighter(1);
        target = Fighter(2);
    }

    // The usable stores the address of the row, so the row must outlive it. The fixed ID 77 is
    // what later expectations look for, as in "ProbeEffect use 77" and "Usable 77".
    std::shared_ptr<Entites::IUsable> Usable(const std::string& uid, float duration, bool passive = false) {
        auto skill = std::make_shared<Entites::MonsterSkill>(Definitions::MonsterSkill{}, 1);
        skill->ID = 77;
        skill->Effect = &Row(uid);
        skill->Duration = duration;
        skill->Passive = passive;
        return skill;
    }
    // Returns the model of the last matching effect on the unit, or null if none runs. When an
    // apply is refused while an older one with the same UID is running, the result is that older
    // model, so a non-null result alone doesn't prove that a new effect started.
    std::shared_ptr<Models::Effect> Probe(const UnitPtr& on, float duration = 3, bool passive = false,
                                          const std::string& uid = "ProbeEffect", bool replace = false) {
        effects->Apply(Row(uid), on, author, 10, 0, duration, passive, replace);
        auto running = effects->GetEffects(on, uid);
        return running.empty() ? nullptr : running.back()->Model;
    }
    // Counts effects on all units, including those whose unit has gone but which have not finished
    // yet.
    std::size_t Running() const { return effects->container->size(); }

    UnitPtr author, target;
};

// A frame is 0.1 s. A usable with duration 2 is raised to 5 s, so it still runs after 49 frames
// (4.9 s) and is gone after 51 (5.1 s); one with duration 7 still runs at 6.9 s. The frame counts
// stay one short of or past the limit, so float rounding doesn't decide the result.
TEST_F(EffectsTest, LifetimesAsTable) {
    const struct {
        const char* name;
        float duration;
        bool passive;
        int frames;
        bool running;
    } cases[] = {
        {"a usable's effect lives at least 5 s", 2, false, 49, true},
        {"and ends after them", 2, false, 51, false},
        {"a longer one lives its own duration", 7, false, 69, true},
        {"a passive one never runs out", 0, true, 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        effects->Apply(target, author, Usable("ProbeEffect", c.duration, c.passive), false);
        // Must be an ASSERT: front() below is undefined on an empty container.
        ASSERT_EQ(Running(), 1u);
        const auto model = effects->container->front()->Model;
        // FullDuration keeps the usable's own value, 2 in the first case, even though the effect
        // lives for 5 s.
        EXPECT_FLOAT_EQ(model->FullDuration, c.duration);
        if (c.passive) {
            EXPECT_EQ(model->Duration, std::numeric_limits<float>::max());
        }
        Step(c.frames);
        EXPECT_EQ(Running() == 1, c.running);
        effects->CancelEffectsAll(target);
    }
}

TEST_F(EffectsTest, ApplyDropRulesAsTable) {
    const struct {
        const char* name;
        std::function<void(EffectsTest&)> run;
        std::size_t running;
    } cases[] = {
        {"the base rule refuses a replacement",
         [](EffectsTest& t) {
             t.effects->Apply(t.Row("BaseHitEffect"), t.target, t.author, 1, 0, 3, false, true);
             t.effects->Apply(t.Row("BaseHitEffect"), t.target, t.author, 1, 0, 3, false, true);
         },
         1},
        {"a replacement beside another target starts",
         [](EffectsTest& t) {
             t.effects->Apply(t.Row("BaseHitEffect"), t.target, t.author, 1, 0, 3, false, true);
             t.effects->Apply(t.Row("BaseHitEffect"), t.author, t.author, 1, 0, 3, false, true);
         },
         2},
        {"without replacement both run side by side",
         [](EffectsTest& t) {
             t.Probe(t.target);
             t.Probe(t.target);
         },
         2},
        {"an accepted replacement cancels the running one",
         [](EffectsTest& t) {
             t.Probe(t.target);
             // From here the probe agrees to be replaced. The journal shows the order: the running
             // effect is cancelled before the new one starts.
             replaceAnswer = true;
             t.Probe(t.target, 3, false, "ProbeEffect", true);
             EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect start", "ProbeEffect cancel",
                                                          "ProbeEffect start"}));
         },
         1},
        {"a negative effect on an immortal target is dropped",
         [](EffectsTest& t) {
             t.target->IsImmortal(true);
             t.Probe(t.target, 3, false, "NegativeProbeEffect");
         },
         0},
        {"a positive one starts",
         [](EffectsTest& t) {
             t.target->IsImmortal(true);
             t.Probe(t.target);
         },
         1},
        {"a UID without a behaviour applies nothing",
         [](EffectsTest& t) { t.Probe(t.target, 3, false, "NoSuchBehaviour"); },
         0},
        {"a usable without an effect applies nothing",
         [](EffectsTest& t) {
             auto usable = t.Usable("ProbeEffect", 1);
             usable->Effect = nullptr;
             t.effects->Apply(t.target, t.author, usable, false);
         },
         0},
    };
    // Cases share one fixture, so whatever a case may leave behind is undone here: the replace
    // answer, immortality and running effects. Both units are cleared because the second case also
    // puts an effect on the author.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        replaceAnswer = false;
        target->IsImmortal(false);
        c.run(*this);
        EXPECT_EQ(Running(), c.running);
        for (const auto& unit : {author, target}) effects->CancelEffectsAll(unit);
    }
}

// An apply that starts nothing must still release the author's current usable and target, or the
// author would stay stuck in the action. Both are set beforehand so that the clearing is visible.
TEST_F(EffectsTest, MissingBehaviourLogsAndClearsTheAuthorsAction) {
    Log::Capture log;
    auto usable = Usable("NoSuchBehaviour", 1);
    author->CurrentUsable(usable);
    author->CurrentTarget(target);
    effects->Apply(target, author, usable, false);
    EXPECT_TRUE(log.Contains("Controllers.Effects.NoSuchBehaviour не найден"));
    EXPECT_EQ(author->CurrentUsable(), nullptr);
    EXPECT_EQ(author->CurrentTarget(), nullptr);
    // With no effect there is no UID to report, so the log identifies the usable by its ID.
    usable->Effect = nullptr;
    effects->Apply(target, author, usable, false);
    EXPECT_TRUE(log.ContainsPart("Usable 77"));
}

TEST_F(EffectsTest, PausedBattles) {
    auto knight = units->CreateUnit(nullptr, Knight("Bob"));
    knight->Battle = battle;
    auto usable = Usable("ProbeEffect", 1);
    author->CurrentUsable(usable);
    author->CurrentTarget(knight);
    battle->State(State::Paused);
    effects->Apply(knight, author, usable, false);
    EXPECT_EQ(Running(), 0u) << "a character target in a paused battle";
    EXPECT_EQ(author->CurrentUsable(), nullptr);
    EXPECT_EQ(author->CurrentTarget(), nullptr);

    // Unlike the character above, this target does get effects while the battle is paused. Five
    // frames take 0.5 s from the active one, 3 to 2.5, while the passive one keeps its full 3.
    const auto passive = Probe(target, 3, true);
    const auto active = Probe(target, 3, false);
    Step(5);
    EXPECT_FLOAT_EQ(passive->Duration, 3.0f);
    EXPECT_NEAR(active->Duration, 2.5f, 1e-4);
}

// Ending the action inside Start doesn't finish the effect on the spot: it still gets one tick,
// then Finish. The remaining frames add nothing to the journal.
TEST_F(EffectsTest, EndActionInStartGivesOneTick) {
    endInStart = true;
    Probe(target);
    Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect start", "ProbeEffect tick", "ProbeEffect finish"}));
}

TEST_F(EffectsTest, CancelByIdAndByUid) {
    Log::Capture log;
    const auto passive = Probe(target, 3, true);
    effects->CancelEffect(target, passive->ID, false);
    EXPECT_EQ(Running(), 1u) << "unforced leaves a passive one";
    effects->CancelEffect(target, passive->ID, true);
    EXPECT_EQ(Running(), 0u);
    Probe(target, 3, true);
    effects->CancelEffect(target, std::string("ProbeEffect"));
    EXPECT_EQ(Running(), 0u) << "by UID even a passive one";
    Probe(target, 3);
    effects->CancelEffect(target, std::string("ProbeEffect"));
    effects->CancelEffect(target, std::string("ProbeEffect"));  // nothing runs: nothing happens
    EXPECT_EQ(journal.back(), "ProbeEffect cancel");
    // Built by hand and applied as a ready model, so the pointer held here is the one passed to
    // CancelEffect.
    auto hit = std::make_shared<Models::Effect>(Row("ProbeEffect"), target, author, 1, 0,
                                                Definitions::DamageCode::None, Managers::Effects::Elements{},
                                                Definitions::AttributeCode::None, 3, false);
    effects->Apply(hit, false);
    effects->CancelEffect(hit);
    EXPECT_TRUE(log.Contains("Cancel: ProbeEffect"));
}

// Four UIDs are applied on each pass, but only three add to the counter in PvP and none outside
// it. The target is immortal throughout, so counting must not depend on the effect being accepted.
TEST_F(EffectsTest, DebuffsAreCountedInPvPEvenWhenDropped) {
    for (bool pvp : {false, true}) {
        battle->IsPvP = pvp;
        author->DebuffsApplied = 0;
        target->IsImmortal(true);
        for (const char* uid : {"FreezingEffect", "BleedingEffect", "BurningEffect", "StunEffect"})
            effects->Apply(Row(uid), target, author, 1, 0, 3, false, true);
        EXPECT_EQ(author->DebuffsApplied, pvp ? 3 : 0);
    }
}

TEST_F(EffectsTest, TickWalksFromTheLastAndSkipsTheCancelled) {
    const auto first = Probe(target);
    Probe(author);
    Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect start", "ProbeEffect start", "ProbeEffect tick",
                                                 "ProbeEffect tick"}));
    // The cast reaches the probe's own fields; back() is the effect started last, the one on the
    // author.
    auto* second = dynamic_cast<ProbeEffect*>(effects->container->back().get());
    second->cancelOnTick = first;
    journal.clear();
    Step(1);
    // The cancelled one is never ticked; the walk goes on by index, so the
    // survivor, shifted down, comes once more.
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect tick", "ProbeEffect cancel", "ProbeEffect tick"}));
    EXPECT_EQ(Running(), 1u);
}

TEST_F(EffectsTest, CancelsInsideATickWalkAsOverAListThatClosesUpAtOnce) {
    // Each probe, ticked, cancels another: earlier ones (whose survivor
    // then comes again), later ones already ticked, itself, one gone
    // already. Three frames against a plain list erased at each cancel.
    constexpr int Count = 14;
    // Entry i names the probe that probe i cancels on each tick, -1 for none. In the first frame
    // 13 cancels 5, shifts down and is ticked again; 7 cancels itself; 4 cancels 9, which has
    // already been ticked. Probes 5, 3 and 2 are gone before their turn. What survives is 0, 1, 6,
    // 8, 11, 12, 13.
    const int plan[Count] = {-1, 4, 1, -1, 9, 0, -1, 7, 2, 10, -1, 3, -1, 5};
    std::vector<std::shared_ptr<Models::Effect>> models;
    std::vector<EffectController*> probes;
    for (int i = 0; i < Count; ++i) {
        // A duration of 100 s keeps any probe from running out within the three frames, so only
        // cancels shorten the list.
        models.push_back(Probe(i % 2 ? target : author, 100));
        probes.push_back(effects->container->back().get());
    }
    for (int i = 0; i < Count; ++i)
        if (plan[i] >= 0)
            dynamic_cast<ProbeEffect&>(*probes[i]).cancelOnTick = models[plan[i]];
    std::vector<int> list(Count);
    for (int i = 0; i < Count; ++i) list[i] = i;
    std::vector<const EffectController*> expected;
    for (int frame = 0; frame < 3; ++frame) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (i >= list.size()) continue;
            const int now = list[i];
            expected.push_back(probes[now]);
            if (plan[now] >= 0) std::erase(list, plan[now]);
        }
    }
    Step(3);
    // Compares addresses only. Some of these behaviours have been cancelled by now, so the
    // pointers must not be dereferenced.
    EXPECT_EQ(ticked, expected);
    EXPECT_EQ(Running(), list.size());
    std::vector<const EffectController*> left;
    for (const auto& b : *effects->container) left.push_back(b.get());
    std::vector<const EffectController*> wanted;
    for (int i : list) wanted.push_back(probes[i]);
    EXPECT_EQ(left, wanted) << "the survivors in start order";
}

// The manager started over from inside a tick: the walk ends there, the
// behaviour whose tick it is lives to its end, and all are freed after.
TEST_F(EffectsTest, StartedOverInsideATickTheWalkEndsAndFreesEveryBehaviour) {
    // Weak pointers, so the test itself doesn't keep the models alive and expired() shows whether
    // the manager let go of them.
    std::vector<std::weak_ptr<Models::Effect>> models;
    for (int i = 0; i < 3; ++i) models.push_back(Probe(i % 2 ? target : author, 100));
    // Only the middle of the three probes sits on the target, so the walk from the end has ticked
    // one probe before it and has one still to go.
    dynamic_cast<ProbeEffect&>(*effects->GetEffects(target, "ProbeEffect").front()).restartOnTick = true;
    journal.clear();
    Step(1);
    // No cancel or finish entries appear: starting over drops the behaviours without calling
    // either.
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect tick", "ProbeEffect tick"}))
        << "the last, then the one that starts over; the first is never reached";
    EXPECT_EQ(Running(), 0u);
    for (const auto& model : models) EXPECT_TRUE(model.expired());
    journal.clear();
    Step(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EffectsTest, HandlersFollowTheirRun) {
    effects->Apply(Row("BaseHitEffect"), target, author, 1, 0, 3, false, false);
    EXPECT_EQ(combat->OnDealDamageOf.Count(), 0u) << "the base handlers are not attached";
    const auto probe = Probe(target);
    EXPECT_EQ(combat->OnDealDamageOf.Count(), 1u);
    EXPECT_EQ(author->OnUseAction.Count(), 1u);
    author->UseAction(0);  // no usable: nothing raised
    // Raises the event directly, so the handler is reached without the author having a usable of
    // its own.
    author->OnUseAction(Usable("ProbeEffect", 1));
    Managers::Combat::DamageSettings s(5, Definitions::DamageCode::Physical, {}, Definitions::AttributeCode::None);
    combat->DealDirectDamage(author, target, s, nullptr);
    // The hit's author and target both match the probe, yet it hears the hit once, not once per
    // side.
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect start", "ProbeEffect use 77", "ProbeEffect damage 5"}));
    // A reference into the container, valid only until the cancel below removes the element.
    const auto& running = effects->container->back();
    EXPECT_TRUE(running->IsTarget(target));
    EXPECT_FALSE(running->IsTarget(author));
    EXPECT_TRUE(running->IsAutor(author));
    EXPECT_FALSE(running->IsTarget(nullptr));
    effects->CancelEffect(probe);
    EXPECT_EQ(combat->OnDealDamageOf.Count(), 0u);
    EXPECT_EQ(author->OnUseAction.Count(), 0u);
}

// A behaviour hears the hits its own unit deals or takes, whatever other
// units fight meanwhile.
TEST_F(EffectsTest, AHitIsHeardByTheHandlersOfItsAuthorAndItsTargetOnly) {
    Probe(target);
    auto other = Fighter(2), third = Fighter(1);
    const struct {
        UnitPtr from, to;
        bool heard;
    } cases[] = {{other, third, false}, {third, other, false}, {other, author, true}, {author, other, true}};
    for (const auto& c : cases) {
        journal.clear();
        // Handlers receive the settings by non-const reference, so each hit gets a fresh object
        // and nothing carries over.
        Managers::Combat::DamageSettings s(5, Definitions::DamageCode::Physical, {}, Definitions::AttributeCode::None);
        combat->DealDirectDamage(c.from, c.to, s, nullptr);
        EXPECT_EQ(journal.size(), c.heard ? 1u : 0u) << testing::PrintToString(journal);
    }
}

// Both probes share the author who deals the hit, so both would hear it. The first cancels the
// second from its damage handler, and the second must then get no damage call in the same dispatch
// and no tick later.
TEST_F(EffectsTest, OneCancelledInsideACombatCallIsNeverCalledAgain) {
    Probe(target);
    auto* first = dynamic_cast<ProbeEffect*>(effects->container->back().get());
    const auto second = Probe(author);
    first->cancelOnDamage = second;
    journal.clear();
    Managers::Combat::DamageSettings s(5, Definitions::DamageCode::Physical, {}, Definitions::AttributeCode::None);
    combat->DealDirectDamage(author, target, s, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect damage 5", "ProbeEffect cancel"}));
    journal.clear();
    Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect tick"}));
}

TEST_F(EffectsTest, GoneUnitsFinishTheirEffects) {
    Probe(target);
    units->RemoveUnit(target->ID);
    // Has to come before target.reset(): the comparison needs the live pointer, and a null target
    // would match expired entries instead.
    std::erase_if(battle->Units, [&](const auto& w) { return w.lock() == target; });
    target.reset();
    // One frame is far short of the 3 s duration, so it is the missing unit that ends the effect,
    // through Finish and not Cancel.
    Step(1);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(journal.back(), "ProbeEffect finish");
}

// Lookups go by target; a unit made after another has gone (perhaps at
// the same address) must not see, replace or cancel the gone one's effects.
TEST_F(EffectsTest, AGoneUnitsEffectsAreNotItsSuccessors) {
    Probe(target, 30);
    units->RemoveUnit(target->ID);
    std::erase_if(battle->Units, [&](const auto& w) { return w.lock() == target; });
    target.reset();
    auto successor = Fighter(2);
    EXPECT_TRUE(effects->GetEffects(successor, "ProbeEffect").empty());
    EXPECT_EQ(effects->GetEffect(successor, "ProbeEffect", false), nullptr);
    // With replacement both requested and agreed to, a lookup that mistook the old effect for the
    // successor's would cancel it, and a cancel entry would precede the start.
    replaceAnswer = true;
    journal.clear();
    ASSERT_NE(Probe(successor, 30, false, "ProbeEffect", true), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"ProbeEffect start"}));
    effects->CancelEffectsAll(successor);
    EXPECT_EQ(journal.back(), "ProbeEffect cancel");
    // The gone one is left to finish on its own.
    EXPECT_EQ(Running(), 1u);
    Step(1);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(journal.back(), "ProbeEffect finish");
}

}  // namespace
