/*
 * Builds characters, monsters, room objects and fixed figures from the sample definitions and
 * checks which attachments, child nodes and panels they end up with. Class and gender, or a
 * monster's skin, choose the prefab; a look, the monster's row or a SetEquipment component then
 * dresses the skeleton's slots. Results are read from the skeleton itself or from the text line
 * dumped for a node, where " (inactive)" marks a hidden one. The pooling tests depend on order: an
 * object has to go back to the pool before the next monster is made, so that this one takes the
 * same node.
 */
#include "client/battle/unit_visualizer.h"

#include "client/battle/hud_widgets.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pool_control.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/set_equipment.h"
#include "client/shell/gui.h"
#include "client/shell/namero.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Slots = std::map<std::string, std::string>;

class UnitVisualizerTest : public BattleSceneFixture {
protected:
    // The slots the dump lists as changed from the setup pose.
    static Slots Changed(const Entites::EntityVisualizer& figure) {
        // A dump holding "slots={a=x,b=}" gives the map a to "x" and b to "". An emptied slot is
        // therefore still listed, with an empty value.
        const std::string line = Line(figure.Root.Get(), "Player");
        Slots out;
        const auto start = line.find("slots={");
        // A line without a slots section gives an empty map, which the knight test reads as an
        // untouched setup pose.
        if (start == std::string::npos) return out;
        // The 7 is the length of "slots={", taken off both the start and the length. In the
        // example above the brace closes at 13, so 13 - 0 - 7 = 6 characters remain: "a=x,b=".
        const std::string list = line.substr(start + 7, line.find('}', start) - start - 7);
        std::size_t at = 0;
        while (at < list.size()) {
            // The last pair has no comma after it; min turns npos into the end of the list, and
            // the step past it then ends the loop.
            const auto comma = std::min(list.find(',', at), list.size());
            const std::string pair = list.substr(at, comma - at);
            out[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            at = comma + 1;
        }
        return out;
    }
    static std::string Slot(const Entites::EntityVisualizer& figure, const std::string& slot) {
        return figure.GetAttachment(slot);
    }
};

}  // namespace

TEST_F(UnitVisualizerTest, ACharacterIsBuiltFromItsClassAndGender) {
    // The capture has to exist before the figure is made, because the lines looked for below are
    // logged while it is being built.
    Log::Capture log;
    // Unit ID 4, class 11, gender 1: the last two choose the female warlock prefab, and the ID
    // becomes the name of the root node.
    auto figure = Character(4, 11, 1, 2, false, false, 0);
    Step();
    ASSERT_TRUE(figure->Root);
    EXPECT_EQ(figure->playerPrefabPath, "Battle/Units/Female/warlock");
    EXPECT_EQ(figure->Root->Name(), "4");
    EXPECT_EQ(figure->Root->Parent(), root->UnitsRoot.Get());
    EXPECT_TRUE(log.Contains("warlockFemale"));
    EXPECT_TRUE(log.Contains("FLIPS_a: 4"));
    EXPECT_EQ(figure->mockState, VisualCodes::MockSkillState::Final);
    EXPECT_EQ(figure->Root->GetComponent<Namero>()->nm, "warlockFemale");
    // This prefab has no floor skeleton of its own, so both fields refer to the same one; the crab
    // in the officer test is the opposite case.
    EXPECT_EQ(figure->VisualEffects, figure->FloorVisualEffects);
    EXPECT_FALSE(figure->VisualEffects->GetNode()->ActiveSelf());
    EXPECT_EQ(figure->idleCount, 3);
    // The own unit's visual and panel go to the low-health overlay.
    auto* overlay = App::GUI()->BloodWidget->View.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->uv, figure.get());
    EXPECT_EQ(overlay->bc.Get(), figure->BillboardController.Get());
    // Dropping the figure has to clear the overlay's reference to it as well, or the overlay would
    // keep pointing at a destroyed visualizer.
    figure.reset();
    EXPECT_EQ(overlay->uv, nullptr);
    // A class without a row leaves the unit without a figure.
    EXPECT_FALSE(Character(5, 99)->Root);
}

TEST_F(UnitVisualizerTest, TheLookDressesTheSlotsFromItsNumbers) {
    struct Case {
        const char* name;
        Entites::UnitViewSettings look;
        Slots expected;
    };
    // Every look starts with hair type 1 and gets the case's change on top, so a case spells out
    // only the numbers it is about.
    auto look = [](auto change) {
        Entites::UnitViewSettings s;
        s.HairType = 1;
        change(s);
        return s;
    };
    // Numbers outside the range are drawn to its nearest end: glove set 0 becomes 01 and 9 becomes
    // 04, hair 12 with colour 7 becomes hair08_05. Hair type 0 is the exception and empties the
    // slot. The male eyebrow takes the hair colour, 03, while the female one takes the face
    // colour, 05. The female shape goes to the head slot, and her face slot stays at face_h1_01.
    const std::vector<Case> cases{
        {"gloves at set 0", look([](auto& s) { s.HandsSet = 0; }), {{"r_glove", "body/r_glove01"}, {"l_glove", "body/l_glove01"}}},
        {"gloves at set 9", look([](auto& s) { s.HandsSet = 9; }), {{"r_glove", "body/r_glove04"}, {"l_glove", "body/l_glove04"}}},
        {"mantles", look([](auto& s) { s.BodySet = 2; }), {{"b_mantle", "body/mantle2_02"}, {"t_mantle", "body/mantle02"}}},
        {"no hair", look([](auto& s) { s.HairType = 0; }), {{"hair", ""}}},
        {"hair 12 colour 7", look([](auto& s) { s.HairType = 12, s.HairColor = 7; }), {{"hair", "hair/hair08_05"}}},
        {"male face", look([](auto& s) { s.FaceType = 2, s.FaceColor = 5, s.HairColor = 3; }),
         {{"face", "face/face_h2_05"}, {"eyelid", "face/eyelid_h2_05"}, {"eyebrow", "hair/eyebrow_h2_03"},
          {"jaw3", "face/jaw_t"}, {"jaw4", "face/jaw_b"}}},
        {"female face", look([](auto& s) { s.Gender = 1, s.FaceType = 2, s.FaceColor = 5, s.HairColor = 3; }),
         {{"neck", "face/neck_05"}, {"head", "face/face_h2_05"}, {"eyelid", "face/eyelid_h2_05"},
          {"eyebrow", "face/eyebrow_h2_05"}, {"face", "face/face_h1_01"}}},
    };
    // Each figure gets an ID of its own, since the room tells its units apart by it; the counter
    // runs on to the glowing figure after the loop.
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gender is passed here as well as in the look, because the prefab is chosen when the
        // figure is built, before SetView is called.
        auto figure = Character(id++, 10, c.look.Gender);
        Step();
        figure->SetView(c.look);
        for (const auto& [slot, attachment] : c.expected) EXPECT_EQ(Slot(*figure, slot), attachment) << slot;
        EXPECT_EQ(figure->savedWeaponLeft, c.look.LeftSet);
    }
    // The frost glow follows the weapon's tier unless the look skips it.
    auto glowing = Character(id++);
    Step();
    Entites::UnitViewSettings frost;
    frost.WeaponImprovmentType = Entites::ImprovmentType::Frost;
    // Tier 27 lights the node of the ten below it, 20.
    frost.WeaponImprovmentTier = 27;
    glowing->SetView(frost);
    EXPECT_TRUE(glowing->Root->Find("Player/Weapon/Frost/20")->ActiveSelf());
    // A showGlow of 1 keeps the glow off, whatever the name suggests. Tier 45 would otherwise
    // light node 30, so that is the one looked at.
    frost.showGlow = 1;
    frost.WeaponImprovmentTier = 45;
    glowing->SetView(frost);
    EXPECT_FALSE(glowing->Root->Find("Player/Weapon/Frost/30")->ActiveSelf());
}

TEST_F(UnitVisualizerTest, AMonsterSkinWithABlankLoadsWithoutItAndPoolsWithIt) {
    Log::Capture log;
    // The sample's monster 3 is a "Fire Bat".
    ASSERT_EQ(MonsterRow(3)->Skin, "Fire Bat");
    auto bat = Monster(8, 3);
    Step();
    ASSERT_TRUE(bat->Root);
    // The blank is dropped from the prefab path only; the Namero component and the pool go on
    // using "Fire Bat".
    EXPECT_EQ(bat->playerPrefabPath, "Battle/Monsters/FireBat");
    EXPECT_TRUE(log.Contains("Battle/Monsters/FireBat-xxx"));
    EXPECT_EQ(bat->Root->Name(), "8");
    EXPECT_EQ(bat->Root->GetComponent<Namero>()->nm, "Fire Bat");
    // Back in the pool it is found by the skin with its blank.
    PoolControl::Instance->ReturnToPool(bat->Root.Get());
    // Going back to the pool renames the node from the unit ID "8" to the skin, which is the key
    // it is found by later.
    Scene::Node* object = bat->Root.Get();
    EXPECT_EQ(object->Name(), "Fire Bat");
    // Both the unit ID and the definition row differ from the first bat's, yet the same node comes
    // back, so neither of them is part of the pool key.
    auto again = Monster(9, 13);
    EXPECT_EQ(again->Root.Get(), object);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->Parent(), root->UnitsRoot.Get());
    // A pooled object keeps its pool key as name.
    EXPECT_EQ(object->Name(), "Fire Bat");
}

TEST_F(UnitVisualizerTest, APooledOfficerObjectReturnsToItsSize) {
    // Monster 7 is an officer "Jungle Mother", 17 a plain one.
    ASSERT_EQ(MonsterRow(7)->Type, "officer");
    ASSERT_EQ(MonsterRow(17)->Type, "soldier");
    auto officer = Monster(1, 7);
    Step();
    Scene::Node* object = officer->Root.Get();
    // The officer's size is put on the first child, not on the root. If it were not undone on
    // reuse, the plain monster below would stay a fifth too large.
    EXPECT_FLOAT_EQ(object->Child(0)->LocalScale().x, 1.2f);
    EXPECT_EQ(Line(officer->BillboardObject.Get(), "Tiers"), "Tiers");
    EXPECT_EQ(Line(officer->BillboardObject.Get(), "officer"), "officer");
    PoolControl::Instance->ReturnToPool(object);
    auto plain = Monster(2, 17);
    // This stops the test if another node was handed out, as the size and panel checks below mean
    // something only for a reused one.
    ASSERT_EQ(plain->Root.Get(), object);
    EXPECT_FLOAT_EQ(object->Child(0)->LocalScale().x, 1.0f);
    Step();
    EXPECT_EQ(Line(plain->BillboardObject.Get(), "Tiers"), "Tiers (inactive)");
    // The old panel went; one panel hangs under the bone follower's root.
    EXPECT_EQ(object->Find("BillboardRoot")->ChildCount(), 1u);
    // A monster with its own floor skeleton uses it.
    auto crab = Monster(3, 2);
    EXPECT_EQ(crab->FloorVisualEffects->GetNode()->Name(), "FloorEffects");
    EXPECT_NE(crab->FloorVisualEffects, crab->VisualEffects);
}

TEST_F(UnitVisualizerTest, KnightSkinsAreDressedFromTheirTierAndFace) {
    // Monster 8: "Knight", tier 4, face 2; 29: "KnightFemale", tier 5, face 2.
    auto knight = Monster(1, 8);
    // Tier 4 numbers the weapon and the mantle. Face 2 is used twice for the male knight, once for
    // the shape and once for the colour: face_h2_02.
    EXPECT_EQ(Slot(*knight, "r_weapon"), "body/r_weapon04");
    EXPECT_EQ(Slot(*knight, "b_mantle"), "body/mantle2_04");
    EXPECT_EQ(Slot(*knight, "face"), "face/face_h2_02");
    auto lady = Monster(2, 29);
    // Tier 5 is drawn down to 04, the highest set. On the female skin face 2 changes only the
    // colour ending, and the head keeps shape h1.
    EXPECT_EQ(Slot(*lady, "l_boots"), "body/l_boot04");
    EXPECT_EQ(Slot(*lady, "neck"), "face/neck_02");
    EXPECT_EQ(Slot(*lady, "head"), "face/face_h1_02");
    // Other skins keep their setup pose.
    auto rat = Monster(3, 1);
    EXPECT_TRUE(Changed(*rat).empty());
}

TEST_F(UnitVisualizerTest, RoomObjectsShowFilledEmptyingAndEmpty) {
    struct Case {
        int row;  // of the sample's MapRoomObjects
        std::vector<std::pair<bool, bool>> states;
        std::vector<std::string> lines;  // Filled, Empty, End as dumped
    };
    // Each pair is filled, then animating. Not filled but animating shows the emptying stage,
    // "Empty". Not filled and not animating goes straight to "End" on a skeleton, while the
    // picture object has no such node and rests on "Empty". A blank line stands for a node that
    // does not exist.
    const std::vector<Case> cases{
        // "RipGrave": a skeleton.
        {3, {{true, false}}, {"Filled", "Empty (inactive)", "End (inactive)"}},
        {3, {{true, false}, {false, true}}, {"Filled (inactive)", "Empty", "End (inactive)"}},
        {3, {{false, false}}, {"Filled (inactive)", "Empty (inactive)", "End"}},
        // "HealingBush": pictures.
        {1, {{true, false}}, {"Filled", "Empty (inactive)", ""}},
        {1, {{true, false}, {false, true}}, {"Filled (inactive)", "Empty", ""}},
        {1, {{false, false}}, {"Filled (inactive)", "Empty", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto* definition = App::Definitions()->MapRoomObjects.Get(c.row);
        ASSERT_NE(definition, nullptr);
        Entites::RoomObjectVisualizer object(*definition);
        ASSERT_TRUE(object.Prefab);
        // Depth is derived from height: a PosY of 250 would give a z of 2.5.
        EXPECT_EQ(object.Prefab->Position(), (Scene::Vec3{definition->PosX, definition->PosY, definition->PosY / 100.0f}));
        // The states are applied one after another to the same object and only the last is
        // checked, so a pair of states tests the change from full to emptying.
        for (const auto& [filled, animating] : c.states) object.SetState(filled, animating);
        const char* names[] = {"Filled", "Empty", "End"};
        for (int i = 0; i < 3; ++i) {
            const std::string line = Line(object.Prefab.Get(), names[i]);
            // Only the name and the inactive mark are compared, so the dump is cut at " skeleton"
            // and then at " sprite". Where neither occurs, find gives npos and the line stays
            // whole.
            EXPECT_EQ(line.substr(0, line.find(" skeleton")).substr(0, line.find(" sprite")), c.lines[i]) << line;
        }
        // Several cases use the same row, so each removes its object before the next one builds
        // another.
        Scene::DestroyImmediate(object.Prefab.Get());
    }
}

TEST_F(UnitVisualizerTest, FixedFiguresAreDressedByTheirKind) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*set)(SetEquipment&);
        Slots expected;
    };
    // A flag for a kind decides the whole outfit; without one, style and subStyle do, and an
    // untouched component dresses as style 05. The crown flag depends on the kind: the commander
    // and the bandit warlock wear it, but the captain's helmet slot stays empty and the pyromancer
    // keeps the fire helmet. An unknown sub-style such as "monk" still gets the style's body
    // parts, while its face and helmet are left alone.
    const std::vector<Case> cases{
        {"pyromancer", [](SetEquipment& e) { e.isPyromancer = true, e.useCrown = true; },
         {{"helmet", "body/helmet_fire"}, {"face", "face/face_h1_06"}, {"r_weapon", "body/r_weapon_fire"},
          {"l_boots", "body/l_boot_fire"}, {"hair", ""}, {"eyebrow", ""}, {"jaw3", "face/jaw_t"}}},
        {"black knight", [](SetEquipment& e) { e.isBlackKnight = true; },
         {{"face", "face/face_knight"}, {"t_mantle", "body/mantle_knight"}, {"b_mantle", "body/mantle2_knight"},
          {"jaw3", ""}, {"jaw4", "face/jaw_b"}, {"hair", "hair/hair01_01"}}},
        {"rat catcher", [](SetEquipment& e) { e.isRatcatcher = true; },
         {{"armor", "body/armor_rat"}, {"pants", "body/pants_rat"}, {"eyelid", ""}}},
        {"captain", [](SetEquipment& e) { e.isCaptain = true, e.useCrown = true; },
         {{"r_weapon", "body/r_weapon03"}, {"l_weapon", "body/l_weapon05"}, {"face", "face/face_commander2"},
          {"helmet", ""}, {"hair", ""}, {"jaw4", "jaw_b_commander"}}},
        {"commander with crown", [](SetEquipment& e) { e.isCommander = true, e.useCrown = true; },
         {{"face", "face/face_commander"}, {"helmet", "body/crown"}, {"hair", "hair/hair01_01"}}},
        {"style 05", [](SetEquipment&) {},
         {{"r_glove", "body/r_glove05"}, {"helmet", "body/helmet"}, {"face", "face/face_h2_05"}, {"hair", "hair/hair01_01"}}},
        {"bandit warrior", [](SetEquipment& e) { e.style = "06"; },
         {{"armor", "body/armor06"}, {"hair", "hair/hair04_03"}, {"helmet", "body/bandit_mask"}}},
        {"bandit warlock with crown", [](SetEquipment& e) { e.style = "06", e.subStyle = "warlock", e.useCrown = true; },
         {{"face", "face/face_h3_06"}, {"hair", "hair/hair05_03"}, {"helmet", "body/crown"}}},
        {"other sub-style", [](SetEquipment& e) { e.style = "06", e.subStyle = "monk"; },
         {{"l_shoulder", "body/l_shoulder06"}, {"face", "face/face_h1_01"}, {"helmet", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::Node* figure = Scene::Resources::Instance().Load("Battle/Units/Male/Knight");
        ASSERT_NE(figure, nullptr);
        // The component is added to a copy, since each case loads the same figure again and must
        // not find the equipment of the one before.
        Scene::Node* copy = Scene::Instantiate(figure);
        // The fields are filled in before the first Step, after which the dressing is expected to
        // be complete.
        c.set(*copy->AddComponent<SetEquipment>());
        Step();
        auto* skeleton = copy->Find("Player")->GetComponent<Media::SkeletonAnimation>();
        for (const auto& [slot, attachment] : c.expected) {
            EXPECT_EQ(skeleton->skeleton.FindSlot(slot)->attachment, attachment) << slot;
        }
        Scene::DestroyImmediate(copy);
    }
}
