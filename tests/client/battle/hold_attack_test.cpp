// The held and automatic use of the battle cells, stepped at 30 frames a
// second with the sample figures in the battle scene.

#include "client/battle/billboard.h"
#include "client/battle/hold_attack.h"
#include "client/battle/sfx_controller.h"
#include "persistence/definitions/battles.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "tests/support/battle_hud.h"

#include <algorithm>

namespace {

class HoldAttackTest : public BattleHudFixture {
protected:
    void SetUp() override {
        BattleHudFixture::SetUp();
        if (HasFatalFailure()) return;
        HoldAttack::autoOn = false;
        HoldAttack::lastTm = 0;
        hero = Unit(1, 0, -4);
        enemy = Unit(2, 2, 3);
        Play(hero, "Idle");
        Play(enemy, "Idle");
    }
    void TearDown() override {
        for (Scene::Node* node : nodes) Scene::DestroyImmediate(node);
        HoldAttack::autoOn = false;
        HoldAttack::lastTm = 0;
        BattleHudFixture::TearDown();
    }
    static void Play(const std::shared_ptr<Entites::EntityVisualizer>& unit, const char* name) {
        ASSERT_NE(unit->skeletonAnimation.Get(), nullptr);
        unit->skeletonAnimation->state.SetAnimation(0, name, true);
    }
    // A bare cell: its view, its button (counting the presses at their
    // clock time) and the held use.
    HoldAttack* Cell(int id, std::vector<float>& presses) {
        Scene::Node* node = Scene::Node::Create(fmt::format("Cell{}", id));
        nodes.push_back(node);
        auto* button = node->AddComponent<UI::Button>();
        button->onClick.AddListener([&presses] { presses.push_back(Engine::Instance().TimeF()); });
        auto* view = node->AddComponent<Widgets::UsableElementWidgetView>();
        view->ID = id;
        view->Button = button;
        return node->AddComponent<HoldAttack>();
    }
    static Widgets::UsableElementWidgetView* View(HoldAttack* cell) {
        return cell->GetNode()->GetComponent<Widgets::UsableElementWidgetView>();
    }

    std::shared_ptr<Entites::EntityVisualizer> hero, enemy;
    std::vector<Scene::Node*> nodes;
};

TEST_F(HoldAttackTest, OnlyTheBasicAttackRepeatsWhileHeldAndOnlyWhileTheHeroStands) {
    std::vector<float> attack, other;
    HoldAttack* basic = Cell(5, attack);
    HoldAttack* skill = Cell(7, other);
    UI::PointerEventData pointer;
    basic->OnPointerDown(pointer);
    skill->OnPointerDown(pointer);
    Run(1);
    // A press every 0.2 s.
    EXPECT_GE(attack.size(), 4u);
    EXPECT_LE(attack.size(), 5u);
    for (std::size_t i = 1; i < attack.size(); ++i) EXPECT_GE(attack[i] - attack[i - 1], 0.2f - 0.001f);
    EXPECT_TRUE(other.empty());
    // Not during an attack, nor once let go.
    attack.clear();
    Play(hero, "Attack");
    Run(0.5f);
    EXPECT_TRUE(attack.empty());
    Play(hero, "Idle");
    basic->OnPointerUp(pointer);
    Run(0.5f);
    EXPECT_TRUE(attack.empty());
}

TEST_F(HoldAttackTest, AutomaticPressesKeepTheirSpacingAndWaitForReadyCells) {
    HoldAttack::autoOn = true;
    std::vector<float> first, second;
    HoldAttack* a = Cell(1, first);
    HoldAttack* b = Cell(2, second);
    a->tmMax = b->tmMax = 0.5f;
    Run(1.5f);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::vector<float> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i] - all[i - 1], a->dlt - 0.001f);
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_GE(first[i] - first[i - 1], a->tmMax - 0.001f);

    struct Case {
        const char* name;
        std::function<void()> set;
        bool pressed;
    };
    Definitions::Skill row;
    HoldAttack::autoOn = true;
    const std::vector<Case> cases{
        {"a cell in cooldown",
         [&] {
             auto* view = View(a);
             view->CooldownImage = a->GetNode()->AddComponent<UI::Image>();
             view->CooldownStartTime = Engine::Instance().TimeF();
             view->cooldownEndTime = view->CooldownStartTime + 5;
         },
         false},
        {"the start countdown", [] { Widgets::UsableElementWidgetView::WaitingForSrart = true; }, false},
        // Stunned: a run with no server move behind it turns back into a
        // stand under the joystick at rest.
        {"a hero that is not standing", [&] { Play(hero, "Stun"); }, false},
        {"a skill with an enemy", [&] { View(a)->overSkill = &row; }, true},
        {"a skill out of battle",
         [&] {
             View(a)->overSkill = &row;
             Widgets::UsableElementWidgetView::OutOfBattle = true;
         },
         false},
        // Last: the pool's sweeper takes a hidden figure off the list.
        {"no enemy left for a skill", [&] { View(a)->overSkill = &row; enemy->Root->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->SetEnabled(false);
        c.set();
        first.clear();
        Run(1);
        EXPECT_EQ(!first.empty(), c.pressed);
        Widgets::UsableElementWidgetView::WaitingForSrart = false;
        Widgets::UsableElementWidgetView::OutOfBattle = false;
        View(a)->overSkill = nullptr;
        View(a)->CooldownStartTime = View(a)->cooldownEndTime = 0;
        if (auto* image = View(a)->CooldownImage.Get()) image->fillAmount = 0;
        Play(hero, "Idle");
    }
}

TEST_F(HoldAttackTest, ConsumablesWaitForTheirCondition) {
    HoldAttack::autoOn = true;
    std::vector<float> presses;
    HoldAttack* cell = Cell(3, presses);
    cell->isBanka = true;
    Definitions::Skill row;
    auto* view = View(cell);
    view->overSkill = &row;
    auto* heroHp = hero->BillboardController->CurrentHP.Get();
    auto* enemyHp = enemy->BillboardController->CurrentHP.Get();
    ASSERT_NE(heroHp, nullptr);
    ASSERT_NE(enemyHp, nullptr);
    auto* sfx = enemy->SfxController.Get();
    ASSERT_NE(sfx, nullptr);
    using Fx = VisualCodes::ParticleEffects;
    auto group = [sfx](Fx effect, bool present) {
        std::erase_if(sfx->SfxGroups, [effect](const SfxController::SfxGroup& g) { return g.Effect == effect; });
        if (present) sfx->SfxGroups.push_back({effect, {}});
    };
    struct Case {
        const char* name;
        int skill;
        std::function<void()> set;
        bool pressed;
    };
    const std::vector<Case> cases{
        {"a potion at full health", 6, [&] { heroHp->fillAmount = 1; }, false},
        {"a potion at 0.4", 6, [&] { heroHp->fillAmount = 0.4f; }, true},
        {"skill 29 at half", 29, [&] { heroHp->fillAmount = 0.5f; }, false},
        {"skill 67 on a sound enemy", 67, [&] { enemyHp->fillAmount = 0.9f; }, false},
        {"skill 67 on a hurt enemy", 67, [&] { enemyHp->fillAmount = 0.3f; }, true},
        {"skill 66 on a stunned enemy", 66, [&] { Play(enemy, "Stun"); }, false},
        {"skill 66 on a standing enemy", 66, [&] { Play(enemy, "Idle"); }, true},
        {"skill 11 without bleeding", 11, [&] { group(Fx::Bleeding, false); }, false},
        {"skill 11 with a hidden bleeding group", 11, [&] { group(Fx::Bleeding, true); }, true},
        {"skill 9 without burning", 9, [&] { group(Fx::Burning, false); }, false},
        {"skill 10 with frozen", 10, [&] { group(Fx::Frozen, true); }, true},
        {"any other skill", 40, [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->over = c.skill;
        c.set();
        presses.clear();
        Run(1);
        EXPECT_EQ(!presses.empty(), c.pressed);
    }
}

}  // namespace
