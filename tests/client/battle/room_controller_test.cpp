// The room view of the "Battle" scene: backgrounds and their seam layers,
// and the move to the next room with its unit runs.

#include "client/battle/room_controller.h"
#include "client/battle/visualizers.h"
#include "client/widgets/battle_controls.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

namespace {

class RoomControllerTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        sceneFrames = true;
        room = RoomController::Instance;
        ASSERT_NE(room, nullptr);
    }
    void TearDown() override {
        RoomController::StartBackground.clear();
        Widgets::UsableElementWidgetView::WaitingForSrart = false;
        BattleSceneFixture::TearDown();
    }
    // What a layer of a stage draws, "" when hidden.
    std::string Layer(const Scene::Ref<Scene::Node>& stage, const char* child) const {
        Scene::Node* layer = child ? stage->Find(child) : stage.Get();
        if (!layer->ActiveSelf()) return "";
        auto* drawer = layer->GetComponent<Scene::SpriteRenderer>();
        return drawer && drawer->sprite ? drawer->sprite->name : "?";
    }
    RoomController* room = nullptr;
};

}  // namespace

TEST_F(RoomControllerTest, TheCurrentBackgroundTakesTheFirstNameAndItsLayers) {
    struct Case {
        std::string bg, base, front, seam, kind;
    };
    const Case cases[] = {
        {"", "battle_01", "battle_front", "battle_btw", "battle"},
        {"jungle_02, boat_01", "jungle_02", "jungle_front", "jungle_btw", "jungle"},
        {"Ruin_03", "Ruin_03", "Ruin_front", "", "Ruin"},
        {"necropolis_02", "necropolis_02", "necropolis_front", "", "necropolis"},
        // No sprite of that name: the first background.
        {"swamp_01", "battle_01", "", "", "swamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bg);
        room->SetCurrentBackground(c.bg);
        EXPECT_EQ(Layer(room->Room1, nullptr), c.base);
        EXPECT_EQ(Layer(room->Room1, "Front"), c.front);
        EXPECT_EQ(Layer(room->Room1, "Between"), c.seam);
        EXPECT_EQ(RoomController::lastBG, c.kind);
    }
}

TEST_F(RoomControllerTest, TheSeamOfTheCurrentStageFollowsWhereTheRoomsLead) {
    struct Case {
        std::string from, to, seam;
    };
    const Case cases[] = {
        {"boat_01", "jungle_02", "boat_btw"},  // left as the boat drew it
        {"jungle_02", "boat_01", "boat_btw"},
        {"jungle_02", "beach_01", ""},
        {"Ruin_01", "Ruin_03", "Ruin_btw"},
        {"Ruin_03", "Ruin_01", "Ruin_btw"},
        {"necropolis_02", "Ruin_01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        room->SetCurrentBackground(c.from);
        room->SetNextBackground(c.to, 0);
        EXPECT_EQ(Layer(room->Room1, "Between"), c.seam);
        EXPECT_EQ(Layer(room->Room2, nullptr), c.to);
        EXPECT_EQ(RoomController::lastBGfull, c.to);
    }
    // bgnum picks from the list.
    for (int i = 0; i < 5; ++i) {
        room->SetNextBackground("forest_01, forest_02", 1);
        EXPECT_EQ(Layer(room->Room2, nullptr), "forest_02");
    }
}

TEST_F(RoomControllerTest, TheNextRoomSlidesInWhileEveryUnitRunsAndFinishesOnce) {
    for (std::int16_t id = 1; id <= 3; ++id)
        visuals->ShowCharacter(id, {-2.0f - id, 0, 0}, {-2.0f - id, 0, 0}, 10, 0, false, 100, 0, "Hero", 1, false,
                               false);
    room->SetNextBackground("forest_03", 0);
    int finished = 0, dropped = 0;
    room->Next([&finished] { ++finished; });
    Step(2);
    ASSERT_TRUE(room->locked);
    EXPECT_TRUE(Widgets::UsableElementWidgetView::WaitingForSrart);
    room->Next([&dropped] { ++dropped; });
    Run(room->AnimationTime + 0.2f);
    EXPECT_FALSE(room->locked);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(Widgets::UsableElementWidgetView::WaitingForSrart);
    EXPECT_EQ(Layer(room->Room1, nullptr), "forest_03");
    EXPECT_FLOAT_EQ(room->Room1->LocalPosition().x, 0);
    for (std::int16_t id = 1; id <= 3; ++id) {
        EXPECT_FLOAT_EQ(visuals->GetUnit(id)->Root->Position().x, -7.6f);
        EXPECT_EQ(Body(*visuals->GetUnit(id)), "Idle loop");
    }
}
