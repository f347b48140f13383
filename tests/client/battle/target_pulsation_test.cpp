// The target marker's colours and following, and the pulsing HUD marker,
// stepped at 30 frames a second.

#include "client/battle/room_controller.h"
#include "client/battle/target_pulsation.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "tests/support/battle_hud.h"

#include <cmath>

namespace {

class BattleMarkersTest : public BattleHudFixture {};

TEST_F(BattleMarkersTest, TheMarkerTakesTheSidesColourFollowsItsUnitAndParksWhenUnset) {
    auto* room = RoomController::Instance;
    ASSERT_NE(room, nullptr);
    Targetino& target = room->target;
    Scene::Node* marker = Scene::World::Instance().FindWithTag("Target");
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(target.marker.Get(), marker);
    auto* sprite = marker->GetComponent<Scene::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    const Scene::Vec3 parked{10000, 10000, 10000};
    EXPECT_EQ(marker->Position(), parked);

    auto hero = Unit(1, 0, -4);
    auto ally = Unit(2, 1, -2);
    auto enemy = Unit(3, 2, 3);
    struct Case {
        const char* name;
        std::shared_ptr<Entites::EntityVisualizer> unit;
        Scene::Color colour;
    };
    const std::vector<Case> cases{
        {"an enemy", enemy, target.enemyColor},
        {"an ally", ally, target.allyColor},
        {"the own hero", hero, target.selectColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.Set(c.unit->ID, c.unit->Root.Get(), c.unit->Relation);
        EXPECT_EQ(sprite->color, c.colour);
        Step();
        ASSERT_GT(c.unit->Root->ChildCount(), 0u);
        EXPECT_EQ(marker->Position(), c.unit->Root->Child(0)->Position());
    }
    EXPECT_NE(target.enemyColor, target.allyColor);
    EXPECT_NE(target.allyColor, target.selectColor);

    // It keeps under a unit that walks.
    target.Set(enemy->ID, enemy->Root.Get(), 2);
    enemy->Root->SetPosition({5, -1, 0});
    Step();
    EXPECT_EQ(marker->Position(), enemy->Root->Child(0)->Position());

    // Another unit's change of side leaves it alone; its own unit's recolours.
    target.UpdateTargetRelation(ally->Root.Get(), 2);
    EXPECT_EQ(sprite->color, target.enemyColor);
    target.UpdateTargetRelation(enemy->Root.Get(), 1);
    EXPECT_EQ(sprite->color, target.allyColor);

    // Unset parks it and keeps who and follow; it no longer follows.
    target.Unset();
    EXPECT_EQ(marker->Position(), parked);
    EXPECT_EQ(target.who, enemy->ID);
    EXPECT_EQ(target.follow.Get(), enemy->Root.Get());
    enemy->Root->SetPosition({1, 0, 0});
    Step();
    EXPECT_EQ(marker->Position(), parked);
}

TEST_F(BattleMarkersTest, ThePulseDriftsAndGrowsForItsTimeThenGoesBack) {
    Scene::Node* node = Scene::Node::Create("Pulse");
    UI::RectTransform::Ensure(node)->SetSizeDelta({100, 50});
    auto* pulse = node->AddComponent<TargetPulsation>();
    pulse->dir = {0, 30, 0};
    pulse->sclStep = {10, 20};
    std::vector<float> ys;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        ys.push_back(node->LocalPosition().y);
    }
    EXPECT_EQ(pulse->startSz, (Scene::Vec2{100, 50}));
    // Up for the first second, down for the next: one turn only.
    int turns = 0;
    float peak = 0;
    for (std::size_t i = 1; i < ys.size(); ++i) {
        peak = std::max(peak, ys[i]);
        if (i >= 2 && (ys[i] - ys[i - 1]) * (ys[i - 1] - ys[i - 2]) < 0) ++turns;
    }
    EXPECT_EQ(turns, 1);
    EXPECT_NEAR(peak, 30, 1.1f);
    EXPECT_NEAR(ys.back(), 0, 2.1f);
    // The size follows the same swing, written to the rectangle.
    const auto size = UI::RectTransform::Of(node)->SizeDelta();
    EXPECT_EQ(size, pulse->curSz);
    EXPECT_NEAR(size.x, 100, 0.7f);
    EXPECT_NEAR(size.y, 50, 1.4f);
    Scene::DestroyImmediate(node);
}

}  // namespace
