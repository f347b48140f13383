// The story cut-scenes in a battle room and the portrait dressing, on the
// stand-in battle art and the sample game data, at 30 frames per second.

#include "client/battle/billboard.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/media/skeleton.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

namespace {

class CutscenesTest : public BattleSceneFixture {
protected:
    // Goes from map room 10 to the row of the object placed in it, and gives null if the sample
    // has no such room.
    static const Definitions::RoomObject* BushObject() {
        const auto* row = App::Definitions()->MapRooms.Get(10);
        return row ? App::Definitions()->MapRoomObjects.Get(row->Object) : nullptr;
    }
    static float BodyAlpha(Scene::Node* root) {
        auto* renderer = root->GetComponentInChildren<Scene::Renderer>(true);
        // No alpha can be -1, so a missing renderer fails the comparisons below and is not taken
        // for an invisible body with alpha 0.
        return renderer ? renderer->material()->color().a : -1;
    }

    // A portrait: two UI skeletons with every slot, each slot holding
    // "old" and the attachments the looks below ask for.
    Scene::Node* Avatar() {
        // Both portraits are built from this one data object, but each has its own skeleton, so
        // dressing one leaves the slots of the other alone.
        auto data = std::make_shared<Media::SkeletonData>();
        data->name = "avatar";
        // A slot can take only the attachments listed for it. A new expected look therefore needs
        // its name added here, or the slot will simply keep "old".
        const std::vector<std::pair<std::string, std::vector<std::string>>> slots{
            {"face", {"face/face_h3_01", "face/face_h1_07"}},
            {"neck", {"face/neck_07"}},
            {"head", {"face/face_h1_07"}},
            {"r_glove", {"body/r_glove01"}},
            {"l_glove", {"body/l_glove01"}},
            {"t_mantle", {"body/mantle04"}},
            {"b_mantle", {"body/mantle2_04"}},
            {"armor", {"body/armor04"}},
            {"r_weapon", {"body/r_weapon02"}},
            {"hair", {"hair/hair08_05", "hair/hair01_01"}},
            {"eyelid", {"face/eyelid_h3_01", "face/eyelid_h1_07"}},
            {"eyebrow", {"hair/eyebrow_h3_05", "face/eyebrow_h1_07", "hair/eyebrow_h1_01"}},
        };
        for (const auto& [slot, attachments] : slots) {
            data->Slot(slot, "root", "old");
            data->Attachment("default", slot, "old");
            for (const auto& a : attachments) data->Attachment("default", slot, a);
        }
        Scene::Node* avatar = Scene::Node::Create("Aver");
        // The order matters: the child's index is the gender number, 0 for male and 1 for female.
        for (const char* name : {"Male", "Female"}) {
            Scene::Node* portrait = Scene::Node::Create(name, avatar);
            auto* graphic = portrait->AddComponent<Media::SkeletonGraphic>();
            graphic->skeletonData = data;
            // The data has to be assigned before this call, which sets up the skeleton from it.
            graphic->Initialize(name);
            Scene::Node::Create("power", portrait)->AddComponent<UI::Text>();
            Scene::Node::Create("level", portrait)->AddComponent<UI::Text>();
        }
        return avatar;
    }
    static std::string Slot(Scene::Node* portrait, const char* slot) {
        auto* s = portrait->GetComponent<Media::SkeletonGraphic>()->skeleton.FindSlot(slot);
        return s ? s->attachment : "<none>";
    }
};

}  // namespace

TEST_F(CutscenesTest, APortraitIsDressedFromTheLookWithEveryValueClamped) {
    // Most of these numbers lie outside their range: face type 5 becomes 3, face colour 0 becomes
    // 1, hands 0 become 01, body 9 becomes 04, hair type 9 becomes 08 and hair colour 7 becomes
    // 05. The right-hand set 2 is within range and stays.
    Entites::UnitViewSettings male;
    male.Gender = 0;
    male.FaceType = 5;
    male.FaceColor = 0;
    male.HandsSet = 0;
    male.BodySet = 9;
    male.RightSet = 2;
    male.HairType = 9;
    male.HairColor = 7;
    male.level = 12;
    male.power = 450;
    // Face colour 7 is still valid and is kept. Hair type 0 empties the slot instead of being
    // raised to 1, and hair colour 3 appears nowhere, because the female eyebrow follows the face
    // colour.
    Entites::UnitViewSettings female;
    female.Gender = 1;
    female.FaceType = 1;
    female.FaceColor = 7;
    female.HairType = 0;
    female.HairColor = 3;
    female.HandsSet = 1;
    struct Case {
        const char* name;
        Entites::UnitViewSettings look;
        // The index of the portrait that should be visible; the other one is 1 minus this.
        int shown;
        std::vector<std::pair<const char*, std::string>> slots;
    };
    // The two genders use different slots for the same numbers. The male look goes to the face
    // slot and leaves the neck alone; the female look goes to neck and head and leaves the face
    // slot at "old".
    const std::vector<Case> cases{
        {"male",
         male,
         0,
         {{"face", "face/face_h3_01"},
          {"r_glove", "body/r_glove01"},
          {"l_glove", "body/l_glove01"},
          {"t_mantle", "body/mantle04"},
          {"b_mantle", "body/mantle2_04"},
          {"armor", "body/armor04"},
          {"r_weapon", "body/r_weapon02"},
          {"hair", "hair/hair08_05"},
          {"eyelid", "face/eyelid_h3_01"},
          {"eyebrow", "hair/eyebrow_h3_05"},
          {"neck", "old"},
          // No such attachment: the slot keeps what it had.
          {"head", "old"}}},
        {"female",
         female,
         1,
         {{"neck", "face/neck_07"},
          {"head", "face/face_h1_07"},
          {"face", "old"},
          {"hair", ""},
          {"eyelid", "face/eyelid_h1_07"},
          {"eyebrow", "face/eyebrow_h1_07"},
          {"r_glove", "body/r_glove01"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::Node* avatar = Avatar();
        Managers::Visualizers::SetCharacterAvatarView(avatar, c.look);
        Scene::Node* portrait = avatar->Child(c.shown);
        EXPECT_TRUE(portrait->ActiveSelf());
        EXPECT_FALSE(avatar->Child(1 - c.shown)->ActiveSelf());
        for (const auto& [slot, expected] : c.slots) EXPECT_EQ(Slot(portrait, slot), expected) << slot;
        EXPECT_EQ(portrait->Find("power")->GetComponent<UI::Text>()->text, std::to_string(c.look.power));
        EXPECT_EQ(portrait->Find("level")->GetComponent<UI::Text>()->text, std::to_string(c.look.level));
    }
    // Any other gender dresses nothing.
    Scene::Node* avatar = Avatar();
    // Everything but the gender comes from the male look, which is known to dress a portrait, so
    // the gender alone is the reason that nothing changes. Even the choice of the visible portrait
    // is left out, and both stay active.
    Entites::UnitViewSettings other = male;
    other.Gender = 2;
    Managers::Visualizers::SetCharacterAvatarView(avatar, other);
    EXPECT_EQ(Slot(avatar->Child(0), "face"), "old");
    EXPECT_TRUE(avatar->Child(0)->ActiveSelf() && avatar->Child(1)->ActiveSelf());
    // A missing skeleton or slot is skipped.
    Managers::Visualizers::SetAttachment(nullptr, "face", "x", true);
    // Nothing is compared after these two calls; they pass by returning.
    Managers::Visualizers::SetAttachment(avatar->Child(0)->GetComponent<Media::SkeletonGraphic>(), "nope", "", false);
}

TEST_F(CutscenesTest, AFadeFindsAShownMonsterByItsRowAndFadesItOverOneSecond) {
    // Units 5 and 6 are both made from monster row 1. The fade is given that row and not a unit
    // ID, so it has two candidates, and the first one shown is the one hidden below.
    visuals->ShowMonster(5, {2, 0, 0}, {2, 0, 0}, 1, true, 200, 50, 2, false, 0);
    visuals->ShowMonster(6, {3, 0, 0}, {3, 0, 0}, 1, true, 200, 50, 2, false, 0);
    Step();
    Scene::Node* hidden = visuals->GetUnit(5)->Root.Get();
    Scene::Node* shown = visuals->GetUnit(6)->Root.Get();
    ASSERT_TRUE(hidden && shown);
    hidden->SetActive(false);
    // No monster of this row is in the room, so the call must pass without effect and leave the
    // next fade free to run.
    visuals->CutsceneFade(99999);
    visuals->CutsceneFade(1);
    Run(0.5f);
    const float half = BodyAlpha(shown);
    // The tolerance of 0.07 allows for about two frames, each worth 1/30 of the fade.
    EXPECT_NEAR(half, 0.5f, 0.07f);
    auto* panel = shown->GetComponentInChildren<Billboard>(true);
    // The panel is optional here; where there is one, it has to fade in step with the body.
    if (panel && panel->cg) {
        EXPECT_NEAR(panel->cg->alpha, half, 1e-4);
    }
    // This brings the total to 1.1 s, just past the end of the fade.
    Run(0.6f);
    EXPECT_EQ(BodyAlpha(shown), 0.0f);
    EXPECT_TRUE(shown->ActiveSelf()) << "stays in the scene, invisible";
    EXPECT_NE(visuals->GetUnit(6), nullptr);
    // Showing the monster again before reading it proves that its material was left alone, not
    // merely out of sight.
    hidden->SetActive(true);
    EXPECT_EQ(BodyAlpha(hidden), 1.0f) << "a hidden monster is not faded";
}

TEST_F(CutscenesTest, MaraWalksToLayTheBouquetAndComesBack) {
    // The name "Mara" is not what the cut-scene looks for: the first call below does nothing until
    // isMara is set on the unit's SfxController.
    visuals->ShowCharacter(1, {-3, 0, 0}, {-3, 0, 0}, 10, 0, false, 100, 0, "Mara", 0, false, false);
    Step();
    auto* mara = visuals->GetUnit(1);
    ASSERT_NE(mara, nullptr);
    // Without her the cut-scene shows nothing.
    visuals->CutsceneFlowers();
    EXPECT_FALSE(visuals->inCutscene);
    mara->SfxController->isMara = true;
    Scene::Node* root = mara->Root.Get();
    // The bouquet hand is a child node that starts hidden. It hangs under the body if the figure
    // has one, otherwise under the root.
    Scene::Node* hand = Scene::Node::Create("FlowerHand", root->Child(0) ? root->Child(0) : root);
    hand->SetActive(false);
    // The sign of the x scale is the facing direction. It is kept to check that she turns round
    // for the way back and faces as before at the end.
    const float scale = root->LocalScale().x;
    visuals->CutsceneFlowers();
    EXPECT_TRUE(visuals->inCutscene);
    EXPECT_TRUE(hand->ActiveSelf());
    // 3 units at 4.5 a second.
    Run(0.5f);
    // After 0.5 s she has gone 2.25 of the 3 units and stands near -0.75. She arrives after about
    // 0.67 s, so by 0.9 s the bouquet is down and she has turned.
    EXPECT_LT(root->Position().x, 0);
    Run(0.4f);
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(root->LocalScale().x, -scale);
    EXPECT_TRUE(visuals->inCutscene);
    Run(1);
    EXPECT_FALSE(visuals->inCutscene);
    EXPECT_EQ(root->LocalScale().x, scale);
    EXPECT_NEAR(root->Position().x, -3, 0.11f);
    // Back at rest: any of the body's idles, as the shared random number picks.
    const std::string body = Body(*mara);
    EXPECT_TRUE(body == "Idle loop" || body == "Idle2 loop" || body == "Idle3 loop") << body;
}

TEST_F(CutscenesTest, SimetraPlaysVilkesSpearAfterItsOwnLine) {
    for (bool simetra : {false, true}) {
        SCOPED_TRACE(simetra);
        // The second round shows unit 1 again and once more expects nothing without a room object,
        // so both the unit and the object of the first round have to go.
        visuals->RemoveAll();
        visuals->ShowCharacter(1, {-2, 0, 0}, {-2, 0, 0}, 10, 0, false, 100, 0, "Hero", 0, false, false);
        // Without a room object nothing is shown.
        Log::Capture log;
        visuals->CutsceneDeadVilke();
        EXPECT_FALSE(log.Contains("DEAD VILKE"));
        // The spear scene needs the object of the room, so the prefab is checked before going on.
        visuals->SetRoomObject(BushObject(), true, "", nullptr, nullptr);
        ASSERT_TRUE(visuals->RoomObjectVisualizer && visuals->RoomObjectVisualizer->Prefab);
        Step();
        // Forgets what was logged up to here, so that the lines compared below come from the
        // cut-scene alone.
        log.Clear();
        simetra ? visuals->CutsceneDeadSimetra() : visuals->CutsceneDeadVilke();
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.find("DEAD") != std::string::npos) lines.push_back(line);
        // Simetra's scene writes its own line and then goes through Vilke's. Comparing whole lists
        // checks the order and that neither line is repeated.
        const std::vector<std::string> expected =
            simetra ? std::vector<std::string>{"DEAD SIMMETRA", "DEAD VILKE"} : std::vector<std::string>{"DEAD VILKE"};
        EXPECT_EQ(lines, expected);
        auto* hero = visuals->GetUnit(1);
        EXPECT_EQ(Body(*hero), "SpearOfLight");
        Run(2.4f);
        // An rfind limited to position 0 tests for a prefix, so anything the track text adds after
        // the name does not matter. The spear still plays at 2.4 s and has given way to the idle
        // by 3.0 s.
        EXPECT_EQ(Body(*hero).rfind("SpearOfLight", 0), 0u) << Body(*hero);
        Run(0.6f);
        EXPECT_EQ(Body(*hero), "Idle loop") << "the spear has struck";
    }
}

TEST_F(CutscenesTest, ASkillDemonstrationRunsUpStrikesAndComesBack) {
    using State = VisualCodes::MockSkillState;
    visuals->ShowCharacter(1, {-6, 0, 0}, {-6, 0, 0}, 10, 0, false, 100, 0, "Hero", 0, false, false);
    visuals->ShowCharacter(2, {2, 0, 0}, {2, 0, 0}, 10, 0, false, 100, 0, "Foe", 0, false, false);
    Step();
    // The demonstration state and the current skill are read through UnitVisualizer, while GetUnit
    // gives a more general type. The cast gives null for any other kind of unit.
    auto* hero = dynamic_cast<Entites::UnitVisualizer*>(visuals->GetUnit(1));
    ASSERT_NE(hero, nullptr);
    auto* skills = App::GUI()->BattleSkillsWidget.get();
    // A cooldown is put in beforehand to make two changes visible: the list is emptied by the time
    // of the strike and holds only the demonstrated skill, 17, at the end.
    skills->cds = {3};
    Log::Capture log;
    // The demonstration goes through Running, SkillAnim, Comeback and Final, and the checks below
    // catch it once in each of them.
    visuals->MockSeaOfSwords(1, 2);
    EXPECT_EQ(hero->mockState, State::Running);
    EXPECT_EQ(hero->currentSkill, 17);
    Step();
    EXPECT_EQ(Body(*hero), "Run loop");
    // The same skill again changes nothing; chains wait for the strike's end.
    visuals->MockSeaOfSwords(1, 2);
    visuals->MockLightSkill(1, 2);
    // 4.5 units at 2.5 a second to come within 3.5.
    Run(1.9f);
    EXPECT_TRUE(log.Contains("skills: mock sea"));
    EXPECT_TRUE(log.Contains("skills: set anim sea"));
    EXPECT_EQ(hero->mockState, State::SkillAnim);
    EXPECT_TRUE(skills->cds.empty());
    EXPECT_EQ(Body(*hero).rfind("SeaOfSwords", 0), 0u) << Body(*hero);
    Run(1.6f);
    EXPECT_EQ(hero->mockState, State::Comeback);
    EXPECT_EQ(Body(*hero), "Run loop");
    Run(1.5f);
    EXPECT_EQ(hero->mockState, State::Final);
    EXPECT_EQ(Body(*hero).rfind("Idle", 0), 0u) << Body(*hero);
    // The skill number moves from currentSkill to the cooldown list when the demonstration is
    // over, and currentSkill goes back to 0.
    EXPECT_EQ(skills->cds, std::vector<int>{17});
    EXPECT_EQ(hero->currentSkill, 0);
    EXPECT_NEAR(hero->Root->Position().x, -6, 0.11f);
    // No chain was drawn from the hero.
    auto chainPoints = [&] {
        auto* sfx = hero->SfxController.Get();
        auto* line = sfx ? sfx->ChainLineRenderer.Get() : nullptr;
        return line ? line->positionCount() : -1;
    };
    // The chain asked for during the run was dropped, not kept for later: even with the hero back
    // at rest the line has no points.
    EXPECT_EQ(chainPoints(), 0);
    // Once the strike has ended a chain demonstration shows its chain.
    hero->mockState = State::Ended;
    visuals->MockFrostChainSkill(1, 2);
    EXPECT_EQ(Body(*hero).rfind("ChainsOfPain", 0), 0u);
    // The plain chain reaches out once its 0.3 s wind-up has passed.
    Run(0.4f);
    // The 0.4 s lie just beyond the wind-up. Two points make one straight line.
    EXPECT_EQ(chainPoints(), 2);
}
