// What the client does when a unit event arrives: the unit's visual, its
// bars and its figure in the scene.

#include "battle/messages/scene_events.h"
#include "battle/messages/show_unit_events.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/tint_helpers.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "tests/support/battle_events_client.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using BattleEventsClientTest = BattleEventsClientFixture;

TEST_F(BattleEventsClientTest, ACharacterIsShownOnceWithItsLook) {
    ShowUnitEvent event;
    event.UnitID = 5;
    event.Name = "Ser";
    event.Class = 10;
    event.Gender = 1;
    event.PosX = 2;
    event.DefaultPosX = 3;
    event.Health = 400;
    event.Damage = 20;
    event.Relation = 2;
    event.faceColor = 4;
    event.rightSet = 9;
    event.weaponImprovmentType = Entites::ImprovmentType::Frost;
    event.weaponImprovmentTier = 6;
    event.Execute();
    // GetUnit hands back the general visual, so the cast also proves that a character visual was
    // made. The pointer is kept to compare identity after the second Execute.
    auto* unit = dynamic_cast<Entites::UnitVisualizer*>(visuals->GetUnit(5));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Relation, 2);
    EXPECT_EQ(unit->Name, "Ser");
    EXPECT_EQ(unit->Gender, 1);
    // Starts from default settings and changes just the fields the event was given, so the
    // comparison also catches a look field that was filled without being asked for.
    Entites::UnitViewSettings look;
    look.Gender = 1;
    look.FaceColor = 4;
    look.RightSet = 9;
    look.WeaponImprovmentType = Entites::ImprovmentType::Frost;
    look.WeaponImprovmentTier = 6;
    EXPECT_EQ(unit->View, look);
    // A unit that has a visual is left alone: neither a second visual nor
    // the new look.
    event.Name = "Other";
    event.faceColor = 7;
    event.Execute();
    EXPECT_EQ(visuals->Units.size(), 1u);
    // The same pointer means the first visual was kept, not replaced by an equal one.
    EXPECT_EQ(visuals->GetUnit(5), unit);
    EXPECT_EQ(unit->Name, "Ser");
    EXPECT_EQ(unit->View, look);
}

TEST_F(BattleEventsClientTest, ANameChangeReachesOnlyAKnownUnit) {
    // No unit 9 exists, so this event has to pass without effect; the test would stop here if it
    // touched a missing visual.
    ShowNameChangeEvent(9, "Nobody").Execute();
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    ShowNameChangeEvent(4, "Bob").Execute();
    EXPECT_EQ(visuals->GetUnit(4)->Name, "Bob");
}

TEST_F(BattleEventsClientTest, AHighlightGoesToTheBarOfItsKind) {
    // Each bar holds a cell of the same id; only the one of the event's kind
    // shows the range mark.
    std::vector<Widgets::UsableElementWidgetController*> cells{gui->BattleSkillsWidget->elements.at(0).get(),
                                                              gui->BattleItemsWidget->elements.at(0).get(),
                                                              gui->BattleRoomSkillsWidget->elements.at(0).get()};
    for (auto* cell : cells) cell->SetSkill(12, "", true, true);
    struct Case {
        std::int16_t skillType;
        std::size_t bar;  // into cells
    };
    // Type 0 goes to the skills, 1 to the items and 2 to the room skills. Type -1 lands on the
    // room skills too, so it must not be used as an index.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{-1, 2}}) {
        SCOPED_TRACE(c.skillType);
        // Cleared before each row, or a mark left by the previous row would count as this one's.
        for (auto* cell : cells) cell->View->rangeSkl->SetActive(false);
        SkillHighlightEvent(4, 12, c.skillType, 3, c.skillType == 0).Execute();
        // The event's last argument is true only for type 0. inUsing is shared state, so the
        // second row also proves that it is switched back to false.
        EXPECT_EQ(HoldAttack::inUsing, c.skillType == 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i]->View->rangeSkl->ActiveSelf(), i == c.bar) << "bar " << i;
    }
}

TEST_F(BattleEventsClientTest, ADamageBoxIsDrawnOnlyForAUnitWithAVisual) {
    // Gives back a factory, not a node. The name is captured as a plain pointer, which works
    // because string literals live as long as the program.
    auto box = [](const char* name) {
        return [name] {
            auto node = Scene::Node::CreateDetached(name);
            node->AddComponent<Scene::SpriteRenderer>();
            return node;
        };
    };
    Scene::Resources::Instance().RegisterTemplate("Effects/hiter2", box("hiter2"));
    Scene::Resources::Instance().RegisterTemplate("Effects/hiter1", box("hiter1"));
    // Looks for sprite renderers in the whole world, so its count equals the number of boxes only
    // while the test creates no other sprite. The figure added further down has none for that
    // reason.
    auto spawned = [] { return Scene::World::Instance().FindObjectsOfType<Scene::SpriteRenderer>(); };
    ShowDmgAreaEvent(1, true, 4, 0, 0, 2, 2).Execute();
    EXPECT_TRUE(spawned().empty());
    visuals->Units.push_back(std::make_shared<Entites::EntityVisualizer>(4));
    struct Case {
        std::int16_t num;
        bool state;
        Scene::Vec3 position, scale;
        Scene::Color colour;
        int framesAlive;
    };
    // Each row passes the numbers 1, 2, 3, 4, but the two kinds read them differently. Kind 2
    // takes a position (1, 2) and a size (3, 4). Kind 1 fits a rectangle with corners (1, 2) and
    // (3, 4): its centre is ((1+3)/2, (2+4)/2) = (2, 3) and its size (3-1, 4-2) = (2, 2). For kind
    // 1 the state picks white or red.
    const std::vector<Case> cases{
        {2, false, {1, 2, 0}, {3, 4, 1}, {0, 1, 0, 0.7f}, 100},
        {1, true, {2, 3, 0}, {2, 2, 1}, {1, 1, 1, 0.7f}, 20},
        {1, false, {2, 3, 0}, {2, 2, 1}, {1, 0, 0, 0.7f}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        if (c.num == 2)
            ShowDmgAreaEvent(2, c.state, 4, 1, 2, 3, 4).Execute();
        else
            ShowDmgAreaEvent(1, c.state, 4, 1, 2, 3, 4).Execute();
        auto shown = spawned();
        ASSERT_EQ(shown.size(), 1u);
        auto* node = shown[0]->GetNode();
        EXPECT_EQ(node->Position().x, c.position.x);
        EXPECT_EQ(node->Position().y, c.position.y);
        EXPECT_EQ(node->LocalScale().x, c.scale.x);
        EXPECT_EQ(node->LocalScale().y, c.scale.y);
        const Scene::Color colour = shown[0]->material()->color();
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
        EXPECT_EQ(colour.a, c.colour.a);
        // Leaves one frame of slack on each side: a box with a life of 20 must be there after 19
        // frames and gone after 21. It also empties the world for the next row.
        Frames(c.framesAlive - 1);
        EXPECT_EQ(spawned().size(), 1u);
        Frames(2);
        EXPECT_TRUE(spawned().empty());
    }
    // No template, nothing drawn.
    ShowDmgAreaEvent(7, true, 4, 0, 0, 1, 1).Execute();
    EXPECT_TRUE(spawned().empty());

    // A held area's box rides with its unit at the offset it was drawn at,
    // and goes when the unit's figure is hidden.
    auto figure = Scene::Node::Create("figure");
    figure->SetPosition({5, 1, 0});
    // The test gives unit 4 a figure only now, so the boxes above had none to follow.
    visuals->Units.back()->Root = figure;
    ShowDmgAreaEvent(2, false, 4, 1, 2, 3, 4).Execute();
    ASSERT_EQ(spawned().size(), 1u);
    Frames(1);
    figure->SetPosition({7, 0, 0});
    Frames(1);
    ASSERT_EQ(spawned().size(), 1u);
    // The box was drawn at (1, 2) with the figure at (5, 1), an offset of (-4, 1). With the figure
    // at (7, 0) that gives (7-4, 0+1) = (3, 1).
    EXPECT_EQ(spawned()[0]->GetNode()->Position().x, 3.0f);
    EXPECT_EQ(spawned()[0]->GetNode()->Position().y, 1.0f);
    // Only a few of this kind's 100 frames have passed, so the box disappears because the figure
    // is hidden and not because its time ran out.
    figure->SetActive(false);
    Frames(2);
    EXPECT_TRUE(spawned().empty());
}

class BattleEventsSceneTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        sceneFrames = true;
    }
};

// Each unit event changes the scene: its figure, or the battle's box; the
// kinds of box that are not shown and the game over change nothing.
TEST_F(BattleEventsSceneTest, EachUnitEventChangesTheScene) {
    visuals->ShowCharacter(4, {-1, 0, 0}, {-1, 0, 0}, 10, 0, false, 100, 0, "Ann", 2, false, false);
    Run(0.5f);
    // Taken after half a second of frames, once the figure exists. The checks in the rows below
    // capture this pointer, so the events must keep working on this same node.
    Scene::Node* root = visuals->GetUnit(4)->Root.Get();
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* name;
        std::shared_ptr<IEvent> event;
        float seconds;
        // Parts of the changed lines of the dump, in order ("=" first: the
        // whole line); none: nothing changed.
        std::vector<std::string> seen;
        // What the dump does not show.
        std::function<bool()> also;
    };
    // The rows build on one another and cannot be reordered freely. The spine skin removes the
    // "skin=monster" left by the transform, the explosion needs the placed box, the death happens
    // at (1.5, -2) where the dash ended, and death comes last because it hides the figure.
    const std::vector<Case> cases{
        {"game over", std::make_shared<ShowGameoverEvent>(), 0.1f, {}, {}},
        {"box of another kind", std::make_shared<BoxCreationEvent>(2), 0.1f, {}, {}},
        {"skin", std::make_shared<ShowChangeSkinEvent>("armor", "body/armor06", true, 4), 0.1f,
         {"armor=body/armor06"}, [&] { return root->LocalScale().x < 1; }},
        {"tier", std::make_shared<ShowTierEvent>(4, 1, 2, 3, 4, 12), 0.1f, {"t_mantle=body/mantle06"}, {}},
        {"transform", std::make_shared<ShowSkinTransformEvent>(4), 0.1f, {"skin=monster"}, {}},
        {"spine skin", std::make_shared<ShowChangeSpineSkinEvent>("default", 4), 0.1f, {"Player skeleton=body3"},
         [&] { return Line(root, "Player").find("skin=monster") == std::string::npos; }},
        {"phoenix", std::make_shared<ShowPhoenixDeathEvent>(4), 0.1f, {"=PhoenixDeath pos=(-1,0) sprite=phoenix"}, {}},
        {"transparent", std::make_shared<TransparentUnitEvent>(4, 0.75f), 0.1f, {},
         [&] { return root->GetComponent<PostTint>() != nullptr; }},
        {"interruption", std::make_shared<ShowUnitInterruptionEvent>(4, 2, 90), 0.1f, {"Ранение!"}, {}},
        // The dash ends on its target, not past it.
        {"shadow", std::make_shared<ShowShadowMoveEvent>(4, 1.5f, -2.0f), 1.0f, {"=Units/4 pos=(1.5,-2)"}, {}},
        {"box placed", std::make_shared<BoxCreationEvent>(0), 0.1f, {"=Box sprite=box"}, {}},
        {"box explodes", std::make_shared<BoxCreationEvent>(1), 0.1f, {"=Box/Burst"}, {}},
        {"death", std::make_shared<ShowUnitDeathEvent>(4), 0.3f, {"=Units/Death pos=(1.5,-2)"},
         [&] { return !root->ActiveSelf(); }},
    };
    // The starting point is taken once the figure stands, and each row then replaces it with its
    // own result, so a row sees only the lines it changed itself.
    std::string last = SceneDump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.event->Execute();
        Run(c.seconds);
        const std::string now = SceneDump();
        const auto seen = Added(last, now);
        last = now;
        std::string lines;
        for (const auto& line : seen) lines += "  " + line + "\n";
        // The "transparent" row also lists no lines: its tint does not appear in the dump, which
        // is why it checks for the PostTint component instead.
        if (c.seen.empty()) {
            EXPECT_TRUE(seen.empty()) << lines;
        }
        // The position only moves forward, so the parts must turn up in the listed order, with
        // other changed lines allowed in between. "=Box/Burst" needs a line equal to "Box/Burst",
        // while "armor=body/armor06" may sit anywhere in a line. The step after a match keeps one
        // line from serving two parts; if nothing matches, the position reaches the end and the
        // expectation fails.
        std::size_t at = 0;
        for (const auto& part : c.seen) {
            const bool whole = part[0] == '=';
            while (at < seen.size() && (whole ? seen[at] != part.substr(1) : seen[at].find(part) == std::string::npos))
                ++at;
            EXPECT_LT(at, seen.size()) << part << " among\n" << lines;
            ++at;
        }
        if (c.also) {
            EXPECT_TRUE(c.also());
        }
    }
}

// A monster is shown with its row's figure and name where the stream puts
// it, and takes no character look.
TEST_F(BattleEventsSceneTest, AMonsterIsShownWithItsRowsFigureAndTakesNoLook) {
    ShowMonsterEvent monster;
    monster.UnitID = 6;
    monster.Monster = 1;
    monster.PosX = 2.5f;
    monster.Health = 200;
    monster.Damage = 50;
    monster.Execute();
    Step();
    auto* unit = dynamic_cast<Entites::MonsterVisualizer*>(visuals->GetUnit(6));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->Root.Get(), nullptr);
    EXPECT_FLOAT_EQ(unit->Root->Position().x, 2.5f);
    // Damage is what the monster has already taken, so the label shows 200 - 50 = 150 of 200.
    EXPECT_EQ(unit->BillboardController->Name->text, MonsterRow(1)->GameName + " 150/200");
    // Capturing starts after the monster is shown, so the message can only come from the call
    // below. It is logged although unit 6 exists, because that unit is a monster and not a
    // character; the equal dumps show that nothing was applied.
    Log::Capture log;
    const std::string before = Dump(*unit);
    visuals->SetCharacterView(6, Entites::UnitViewSettings());
    EXPECT_TRUE(log.Contains("Character with same id is not created!"));
    EXPECT_EQ(Dump(*unit), before);
}

}  // namespace
