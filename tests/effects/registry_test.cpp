#include "effects/registry.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "core/app_controller.h"
#include "effects/melee_hits.h"
#include "effects/toolkit.h"
#include "platform/log/log.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Controllers::EffectController;

class ContractProbe : public EffectController {};
class HealProbe : public EffectController {
public:
    void OnHealHandler(const UnitPtr&, const UnitPtr&, Definitions::DamageCode,
                       const std::vector<Definitions::ElementCode>&) override {}
};
class CountedStatus : public Controllers::Effects::StatusChange {
public:
    static inline int changes = 0, undos = 0;

protected:
    void Change() override { ++changes; }
    void Undo() override { ++undos; }
};

// A name with a Cyrillic letter and one without the usual ending.
[[maybe_unused]] const bool registered =
    Controllers::Effects::Register<ContractProbe>("Bloody\u0421ontractProbe") &&
    Controllers::Effects::Register<HealProbe>("HealingProbe") &&
    Controllers::Effects::Register<CountedStatus>("CountedStatus");

TEST(EffectRegistry, NamesResolveLetterForLetter) {
    for (const char* uid : {"BaseHitEffect", "RhinoRunEffect", "TeleportEffect", "RatBiteBleeding", "ShieldPunchEffect",
                            "ProtectorSheildHitEffect", "ShockOfDarknessEffect", "DoubleHitEffect",
                            "DoubleStrikeWrathEffect", "LucasDoubleHitEffect", "DoubleHitEffect2",
                            "HammerBlacksmithEffect", "Bloody\u0421ontractProbe", "HealingProbe"}) {
        EXPECT_NE(std::dynamic_pointer_cast<EffectController>(
                      AppController::GetInstance(std::string("Controllers.Effects.") + uid)),
                  nullptr)
            << uid;
        EXPECT_NE(Controllers::Effects::Create(uid), nullptr) << "bare " << uid;
    }
    for (const char* missing : {"Controllers.Effects.BloodyContractProbe", "Controllers.Effects.basehiteffect",
                                "Controllers.Effects.Freezing11Effect", "Controllers.Effects.BleedingEffect ",
                                "Controllers.Effects.", "Managers.Effects"})
        EXPECT_EQ(Controllers::Effects::Create(missing), nullptr) << missing;
    // A class of another kind under an effect's full name counts as missing.
    EXPECT_EQ(std::dynamic_pointer_cast<EffectController>(AppController::GetInstance("Managers.Effects")), nullptr);
    EXPECT_NE(dynamic_cast<Controllers::Effects::DoubleHitEffect*>(
                  Controllers::Effects::Create("LucasDoubleHitEffect").get()),
              nullptr);
}

TEST(EffectRegistry, OnlyOverriddenHandlersAreAttached) {
    using C = EffectController;
    EXPECT_EQ(Controllers::Effects::Create("BaseHitEffect")->Handlers, 0);
    EXPECT_EQ(Controllers::Effects::Create("HealingProbe")->Handlers, C::Heal);
    EXPECT_EQ(std::make_shared<C>()->Handlers, C::AllHandlers);
}

class ToolkitTest : public BattleCombatFixture {};

TEST_F(ToolkitTest, NumericAndReplacementRules) {
    using namespace Controllers::Effects;
    EXPECT_EQ(PercentOf(33, 10), 4);  // 3.3 rounded up
    EXPECT_EQ(PercentOf(50, 10), 5);
    EXPECT_EQ(HalfToEven(2.5f), 2);
    EXPECT_EQ(HalfToEven(3.5f), 4);
    EXPECT_EQ(Truncated(-2.7f), -2);
    EXPECT_EQ(Truncated(std::numeric_limits<float>::quiet_NaN()), 0);
    auto a = Fighter(1), b = Fighter(2);
    auto effect = [&](float duration, int value) {
        return Models::Effect(Row("ProbeEffect"), a, b, value, 0, Definitions::DamageCode::None, {}, Code::None,
                              duration, false);
    };
    EXPECT_TRUE(Stronger(effect(3, 10), effect(2, 10)));
    EXPECT_FALSE(Stronger(effect(2, 10), effect(4, 5))) << "a tie keeps the running one";
    EXPECT_FALSE(Stronger(effect(1, 10), effect(2, 10)));
    Step(2);
    Controllers::Effects::Step step;
    step.at = Now();
    EXPECT_FALSE(step.Due()) << "passed means strictly earlier";
    Step(1);
    EXPECT_TRUE(step.Due());
}

TEST_F(ToolkitTest, FollowUpsOppositeCancelStatusAndRoutines) {
    using namespace Controllers::Effects;
    auto a = Fighter(1), b = Fighter(2);
    Log::Capture log;
    FollowUp("NoRowAtAll").Apply(b, a, 1, 0, 3);
    EXPECT_TRUE(effects->container->empty()) << "a missing row applies nothing";
    EXPECT_FALSE(log.ContainsPart("не найден"));

    CountedStatus::changes = CountedStatus::undos = 0;
    auto status = Controllers::Effects::Create("CountedStatus");
    status->Model = std::make_shared<Models::Effect>(Row("ProbeEffect"), b, a, 1, 0, Definitions::DamageCode::None,
                                                     std::vector<Definitions::ElementCode>{}, Code::None, 0.25f, false);
    effects->EffectStartHandler(status);
    Step(5);
    effects->EffectCancelHandler(status);  // already finished: nothing
    EXPECT_EQ(CountedStatus::changes, 1);
    EXPECT_EQ(CountedStatus::undos, 1);

    // The opposite cancel finds the active one, then cancels the first
    // application of its ID, which here is passive: nothing is cancelled.
    effects->Apply(Row("BaseHitEffect"), b, a, 1, 0, 3, true, false);
    effects->Apply(Row("BaseHitEffect"), b, a, 1, 0, 3, false, false);
    CancelOpposite(b, "BaseHitEffect");
    EXPECT_EQ(effects->GetEffects(b, "BaseHitEffect").size(), 2u);

    // A routine holds shared state only, and runs after its behaviour ended.
    auto fired = std::make_shared<int>(0);
    After(0.3f, [fired] { ++*fired; });
    Step(2);
    EXPECT_EQ(*fired, 0);
    Step(3);
    EXPECT_EQ(*fired, 1);
}

}  // namespace
